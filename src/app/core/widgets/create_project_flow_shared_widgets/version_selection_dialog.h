#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"
#include "app/data/models/pub_package.h"

#include <functional>

class QListView;

namespace vantelo {

// Picks one version of a package, newest first. The list is drawn row by row
// as it scrolls, so packages with hundreds of releases open at once.
class VersionSelectionDialog : public ModalSheet
{
    Q_OBJECT

public:
    VersionSelectionDialog(QWidget *window, PubPackage package, PubPackageDetails details, QString currentVersion,
                           std::function<void(const QString &)> onVersionSelected);

    QListView *versionList() const { return m_list; }
    QString currentVersion() const { return m_currentVersion; }

private:
    PubPackage m_package;
    PubPackageDetails m_details;
    QString m_currentVersion;
    std::function<void(const QString &)> m_onVersionSelected;
    QListView *m_list = nullptr;
};

} // namespace vantelo
