#pragma once

#include "app/data/models/pub_package.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace vantelo {

class AppText;
class LoadingSpinner;
class PackageListView;
class SelectedPackagesDialog;
class Step5Controller;
class VersionSelectionDialog;

// The body of step 5: the search field, the counters, and the package list
// or its loading and empty states. Follows the step's "features_list" region.
class EnhancedFeaturesWidget : public QWidget
{
    Q_OBJECT

public:
    // Longer search texts are cut: no registry query needs more, and pasted
    // pages of text must not reach the network or the layout.
    static constexpr int kMaxSearchLength = 256;

    explicit EnhancedFeaturesWidget(QWidget *parent = nullptr);
    ~EnhancedFeaturesWidget() override;

    PackageListView *list() const { return m_list; }

    // Opens the version dialog for the package, once its details are known.
    QCoro::Task<void> _showVersionsDialog(PubPackage package);
    void _showSelectedPackagesDialog();

private:
    void refresh();
    const PubPackage *displayedPackage(const QString &name) const;

    std::shared_ptr<Step5Controller> m_controller;
    QLineEdit *m_search = nullptr;
    QLabel *m_searchIcon = nullptr;
    LoadingSpinner *m_searchSpinner = nullptr;
    AppText *m_foundNote = nullptr;
    QWidget *m_selectedBar = nullptr;
    AppText *m_selectedCount = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_empty = nullptr;
    AppText *m_emptyMessage = nullptr;
    QWidget *m_blank = nullptr;
    PackageListView *m_list = nullptr;
    int m_shownGeneration = -1;
    bool m_shownCommon = true;
    QPointer<SelectedPackagesDialog> m_selectedDialog;
    // The version dialog open or loading for each package.
    QHash<QString, QPointer<VersionSelectionDialog>> m_versionDialogs;
};

} // namespace vantelo
