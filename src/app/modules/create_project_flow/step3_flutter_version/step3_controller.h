#pragma once

#include "app/core/utils/platform_profile.h"
#include "app/data/models/flutter_version_model.h"
#include "app/data/providers/installed_flutter_versions.h"
#include "app/data/providers/path_flutter_sdk.h"
#include "app/modules/create_project_flow/step_controller.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantelo {

class FlutterVersionProvider;

// Step 3 of the wizard: the SDK version, picked from the catalogue's stable
// releases or typed by hand, stored with its Dart SDK version.
class Step3Controller : public StepController
{
    Q_OBJECT

public:
    // Region ids of the screen.
    static inline const QString kFlutterVersionList = QStringLiteral("flutter_version_list");
    static inline const QString kFlutterVersion = QStringLiteral("flutter_version");
    static inline const QString kFlutterVersionDropdown = QStringLiteral("flutter_version_dropdown");

    // Where the versions on offer come from.
    enum class CatalogueSource {
        none,          // nothing to offer (loading, or failed with nothing at hand)
        network,       // the catalogue just read
        savedCopy,     // the network failed; the catalogue as last read
        installedOnly, // the network failed and no copy exists; FVM's installed versions
        pathOnly,      // the network failed, no copy exists and FVM has none; the Flutter on PATH
    };

    Step3Controller();
    ~Step3Controller() override;

    // Content of the custom-version field.
    QString customVersionText;
    bool isCustomVersion = false;
    bool isVersionValid = false;
    std::optional<FlutterVersion> flutterVersions;
    bool isLoading = false;
    std::optional<QString> errorMessage;
    // When the catalogue shown was read; set while it is shown offline.
    std::optional<QDateTime> catalogueReadAt;
    // FVM's installed versions, once the probe has answered.
    QList<InstalledFlutterVersion> installedVersions;
    bool isProbingInstalled = false;
    // The Flutter on PATH, once `flutter --version` has answered; offered as a card of its own.
    std::optional<PathFlutterSdk> pathSdk;
    bool isProbingPath = false;

    CatalogueSource catalogueSource() const;
    // The line above the list while offline ("Offline — releases as of 12 Dec 2026"); empty online.
    QString offlineNotice() const;
    bool isInstalled(const Release &release) const;

    // The catalogue's stable releases in its order; offline without a
    // catalogue, FVM's installed versions; else empty.
    QList<Release> stableReleases() const;
    // The catalogue's current stable entry, or nothing without a catalogue.
    std::optional<QString> currentStableVersion() const;
    // The catalogue names the current stable release by its hash; older
    // documents by its version. Either marks the card.
    bool isRecommended(const Release &release) const;
    bool isSelected(const Release &release) const;
    bool isPathSdkSelected() const;
    // Offline with nothing to offer, once every probe has answered: the step
    // says how to install Flutter or FVM.
    bool nothingFound() const;

    QCoro::Task<void> fetchFlutterVersions();
    // Asks FVM which versions are installed, for the cards' marks.
    QCoro::Task<void> probeInstalledVersions();
    // Asks the Flutter on PATH for its version, for its card.
    QCoro::Task<void> probePathSdk();
    void updateFlutterVersion(const QString &version, const QString &dartSdkVersion);
    // Creates with the Flutter on PATH, without FVM.
    void usePathSdk();
    void updateCustomFlutterVersion(const QString &text);
    // Empty when valid, else the message.
    QString validateFlutterVersion(const QString &text) const;
    bool validateStep();
    void nextStep();
    void previousStep();
    void openTerminalWithFvmList();

    // The system rules used to open the terminal; tests script them.
    void setPlatformProfile(PlatformProfile profile) { m_profile = std::move(profile); }

    // "2024-07-01": year, two-digit month and day of the value as it is.
    static QString _formatDate(const QDateTime &date);

private:
    void _checkIfCustomVersion();
    // Shows what a probe changed: the cards' marks, or the whole step when its state changed.
    void _refreshAfterProbe(CatalogueSource before);
    QString _getDartSdkVersionForFlutter(const QString &version) const;

    std::shared_ptr<FlutterVersionProvider> m_provider;
    PlatformProfile m_profile = PlatformProfile::host();
};

} // namespace vantelo
