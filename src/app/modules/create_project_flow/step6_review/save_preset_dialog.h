#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"

#include <functional>

namespace vantelo {

class AppText;
class AppTextField;
class PresetStore;

// "Save as preset": asks for a name, says under which name the file is kept
// and whether it replaces one, and saves on "Save" or Enter. A failure shows
// under the field and the sheet stays open.
class SavePresetDialog : public ModalSheet
{
    Q_OBJECT

public:
    // `save` stores under the name and answers the name used; it raises on failure.
    SavePresetDialog(QWidget *window, std::function<QString(const QString &)> save,
                     std::function<bool(const QString &)> exists);

    AppTextField *nameField() const { return m_name; }

private:
    void updateNote();
    void fitHeight();
    void submit();

    std::function<QString(const QString &)> m_save;
    std::function<bool(const QString &)> m_exists;
    AppTextField *m_name = nullptr;
    AppText *m_note = nullptr;
    AppText *m_error = nullptr;
};

} // namespace vantelo
