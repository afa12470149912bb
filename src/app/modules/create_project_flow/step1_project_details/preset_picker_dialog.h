#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"
#include "app/data/providers/preset_store.h"

#include <functional>

namespace vantelo {

// "Start from a preset": the saved presets as rows, newest name order, and
// "Open file…" for a preset kept elsewhere. Picking closes the sheet.
class PresetPickerDialog : public ModalSheet
{
    Q_OBJECT

public:
    PresetPickerDialog(QWidget *window, const QList<PresetEntry> &presets,
                       std::function<void(const PresetEntry &)> onPicked, std::function<void()> onOpenFile);
};

} // namespace vantelo
