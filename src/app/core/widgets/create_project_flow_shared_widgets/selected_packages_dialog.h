#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"

#include <functional>
#include <memory>

class QVBoxLayout;

namespace vantelo {

class AppText;
class Step5Controller;

// Reviews the step-5 selection: the architecture's packages and the custom
// ones, each with its version, an edit and a delete button. Rebuilt with the
// step's "features" region.
class SelectedPackagesDialog : public ModalSheet
{
    Q_OBJECT

public:
    SelectedPackagesDialog(QWidget *window, std::shared_ptr<Step5Controller> controller,
                           std::function<void(const QString &)> onRemove,
                           std::function<void(const QString &)> onEditVersion);

private:
    void rebuild();
    QList<QWidget *> rowFrames() const;

    std::shared_ptr<Step5Controller> m_controller;
    std::function<void(const QString &)> m_onRemove;
    std::function<void(const QString &)> m_onEditVersion;
    AppText *m_title = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};

} // namespace vantelo
