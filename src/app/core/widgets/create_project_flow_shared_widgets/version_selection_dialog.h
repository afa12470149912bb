#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"
#include "app/data/models/pub_package.h"

#include <functional>

class QListView;
class QModelIndex;

namespace vantelo {

class AppText;

// Picks one version of a package, newest first. It opens at once with a
// spinner and shows the versions when the package's details arrive. The list
// is drawn row by row as it scrolls, so packages with hundreds of releases
// open at once. Arrow keys move through it, Enter picks. A pick that could
// not go into a manifest as it is (a package name or version the registry
// should never have sent) shows why under the list and is not taken.
class VersionSelectionDialog : public ModalSheet
{
    Q_OBJECT

public:
    VersionSelectionDialog(QWidget *window, PubPackage package,
                           std::function<void(const QString &)> onVersionSelected);

    // Replaces the spinner with the versions, the current one marked.
    void showVersions(const PubPackageDetails &details, const QString &currentVersion);
    bool isLoading() const { return m_list == nullptr; }

    QListView *versionList() const { return m_list; }
    QString currentVersion() const { return m_currentVersion; }
    // The reason the last pick was refused; empty while nothing was refused.
    QString problem() const;

private:
    void pick(const QModelIndex &index);

    PubPackage m_package;
    QString m_currentVersion;
    std::function<void(const QString &)> m_onVersionSelected;
    QWidget *m_loading = nullptr;
    QListView *m_list = nullptr;
    AppText *m_problem = nullptr;
    bool m_picked = false;
};

} // namespace vantelo
