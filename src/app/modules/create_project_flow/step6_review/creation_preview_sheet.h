#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"
#include "app/data/services/generator/creation_plan.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantelo {

class AppText;
class CodeViewerWidget;
class ProjectGeneratorService;

// "Preview" on the review step: what the creation would do, worked out by
// the generator without running or writing anything. A spinner while the
// plan is made (the event loop keeps running), then the file tree beside the
// code viewer, the commands with their folders, and the package versions; or
// the reason the plan could not be made.
class CreationPreviewSheet : public ModalSheet
{
    Q_OBJECT

public:
    CreationPreviewSheet(QWidget *window, std::shared_ptr<ProjectGeneratorService> generator);

    // Starts planning; the sheet fills itself when the plan is there.
    void start();
    const std::optional<CreationPlan> &plan() const { return m_plan; }

    // Shows one file of the plan in the viewer, as a click on the tree does.
    void showFile(const QString &path);

Q_SIGNALS:
    // The plan is shown, or its failure.
    void finished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<void> _plan(QPointer<CreationPreviewSheet> sheet,
                                   std::shared_ptr<ProjectGeneratorService> generator);
    void _showPlan(CreationPlan plan);
    void _showError(const QString &text);
    void _fillTree();
    void _fillCommands();
    void _fillPackages();
    void _fitHeight();

    std::shared_ptr<ProjectGeneratorService> m_generator;
    std::optional<CreationPlan> m_plan;
    QStackedWidget *m_pages = nullptr;
    AppText *m_error = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTreeWidget *m_tree = nullptr;
    AppText *m_fileTitle = nullptr;
    AppText *m_fileNote = nullptr;
    CodeViewerWidget *m_viewer = nullptr;
    QListWidget *m_commands = nullptr;
    QListWidget *m_packages = nullptr;
};

} // namespace vantelo
