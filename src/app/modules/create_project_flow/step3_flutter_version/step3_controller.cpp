/*
 * Runs the Flutter version step: it gathers the versions on offer, tracks which one is chosen and
 * checks the choice before step 4. Three sources load side by side: the release catalogue, the
 * installed versions and the SDK on PATH. Whichever finishes re-derives the catalogue source,
 * which decides the list and the offline notice. The choice itself lives in the generator's
 * configuration, while isCustomVersion, customVersionText and isVersionValid describe how it was
 * made and must change together with it.
 */
#include "app/modules/create_project_flow/step3_flutter_version/step3_controller.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step3_flutter_version/fvm_terminal.h"
#include "app/routes/app_routes.h"

#include <QPointer>
#include <QRegularExpression>

namespace vantelo {

Step3Controller::Step3Controller()
    : m_provider(ServiceRegistry::instance().find<FlutterVersionProvider>())
{
    // Coming back to this step with a stored choice counts as valid at once, before any list has
    // loaded.
    isVersionValid = !generator().config().flutterVersion.isEmpty() || generator().config().flutterOnPath;
    fetchFlutterVersions();
}

Step3Controller::~Step3Controller() = default;

// Derives the source from the current state instead of storing it. A catalogue together with an
// error means an old copy is on show; without a catalogue, installed versions win over the SDK on
// PATH. While loading, the answer is none even if an earlier catalogue is still held.
Step3Controller::CatalogueSource Step3Controller::catalogueSource() const
{
    if (isLoading)
        return CatalogueSource::none;
    if (flutterVersions)
        return errorMessage ? CatalogueSource::savedCopy : CatalogueSource::network;
    if (errorMessage && !InstalledFlutterVersions::asReleases(installedVersions).isEmpty())
        return CatalogueSource::installedOnly;
    if (errorMessage && pathSdk)
        return CatalogueSource::pathOnly;
    return CatalogueSource::none;
}

QString Step3Controller::offlineNotice() const
{
    switch (catalogueSource()) {
    case CatalogueSource::savedCopy: {
        const AppTranslations &translations = AppTranslations::instance();
        // The day is taken after converting to local time: 23:30 UTC on the 4th is already the 5th
        // at UTC+2.
        const QDate day = catalogueReadAt.value_or(QDateTime()).toLocalTime().date();
        return textOf(QStringLiteral("offline_releases_as_of"))
            .arg(translations.locale().toString(day, QStringLiteral("d MMM yyyy")));
    }
    case CatalogueSource::installedOnly:
        return textOf(QStringLiteral("offline_installed_only"));
    case CatalogueSource::pathOnly:
        return textOf(QStringLiteral("offline_path_only"));
    case CatalogueSource::none:
    case CatalogueSource::network:
        break;
    }
    return {};
}

bool Step3Controller::isInstalled(const Release &release) const
{
    return InstalledFlutterVersions::contains(installedVersions, release.version);
}

// Falls back to the installed versions only after a failed fetch with no catalogue. Before the
// first fetch ends the list is empty.
QList<Release> Step3Controller::stableReleases() const
{
    QList<Release> stable;
    if (!flutterVersions) {
        if (errorMessage)
            return InstalledFlutterVersions::asReleases(installedVersions);
        return stable;
    }
    for (const Release &release : flutterVersions->releases) {
        if (release.channel == QLatin1String("stable"))
            stable.append(release);
    }
    return stable;
}

std::optional<QString> Step3Controller::currentStableVersion() const
{
    if (!flutterVersions)
        return std::nullopt;
    return flutterVersions->currentRelease.stable;
}

bool Step3Controller::isRecommended(const Release &release) const
{
    const std::optional<QString> current = currentStableVersion();
    // Stops an empty current value from matching a release whose hash is empty too.
    if (!current || current->isEmpty())
        return false;
    // The catalogue's current value may name the release by version or by hash, so both are
    // compared.
    return release.version == *current || release.hash == *current;
}

bool Step3Controller::isSelected(const Release &release) const
{
    // A typed version or the SDK on PATH takes the mark away from the list, even if the stored
    // version equals this release.
    return !isCustomVersion && !generator().config().flutterOnPath && generator().config().flutterVersion == release.version;
}

bool Step3Controller::isPathSdkSelected() const
{
    return pathSdk && generator().config().flutterOnPath;
}

bool Step3Controller::nothingFound() const
{
    // Waits for all three lookups, so the empty state does not flash up while one could still
    // deliver.
    return !isLoading && !isProbingInstalled && !isProbingPath && catalogueSource() == CatalogueSource::none;
}

QCoro::Task<void> Step3Controller::fetchFlutterVersions()
{
    // The controller can be destroyed while the coroutine waits. The pointer then turns null and
    // is checked after the wait, before any member is touched.
    const QPointer<Step3Controller> self(this);
    // Held here so a screen closed mid-fetch does not pull it away.
    const std::shared_ptr<FlutterVersionProvider> provider = m_provider;
    isLoading = true;
    errorMessage.reset();
    update({kFlutterVersionList});
    // The probes run alongside the fetch and are not awaited. Each raises its flag before its
    // first wait, so fetching again meanwhile does not start a second one.
    if (!isProbingInstalled)
        probeInstalledVersions();
    if (!isProbingPath)
        probePathSdk();
    try {
        if (!provider)
            throw StateError(QStringLiteral("No release catalogue provider"));
        auto fetching = provider->getFlutterVersionsOrSaved();
        LoadedCatalogue loaded = co_await fetching;
        if (!self)
            co_return;
        flutterVersions = std::move(loaded.catalogue);
        // A save time means the network failed but a stored copy was read. The error text is kept
        // beside the catalogue because catalogueSource() tells the two cases apart by it.
        if (loaded.savedAt) {
            errorMessage = textOf(QStringLiteral("failed_load_versions")) + loaded.networkError;
            catalogueReadAt = loaded.savedAt;
        } else {
            errorMessage.reset();
            catalogueReadAt = QDateTime::currentDateTimeUtc();
        }
    } catch (...) {
        if (!self)
            co_return;
        // An earlier catalogue of this visit stays, now shown as offline.
        errorMessage = textOf(QStringLiteral("failed_load_versions")) + errorText(std::current_exception());
    }
    // Must be cleared before the next check, since catalogueSource() reports none while loading
    // and the custom test would be skipped.
    isLoading = false;
    if (catalogueSource() != CatalogueSource::none)
        _checkIfCustomVersion();
    update({kFlutterVersionList, kFlutterVersion, kFlutterVersionDropdown});
}

QCoro::Task<void> Step3Controller::probeInstalledVersions()
{
    const QPointer<Step3Controller> self(this);
    isProbingInstalled = true;
    auto probing = InstalledFlutterVersions::probe();
    QList<InstalledFlutterVersion> installed = co_await probing;
    if (!self)
        co_return;
    // Taken before the flag and the result change, because the new result can itself alter the
    // source.
    const CatalogueSource before = catalogueSource();
    isProbingInstalled = false;
    installedVersions = std::move(installed);
    _refreshAfterProbe(before);
}

// Picks the smallest redraw. If the source stays network, only the dropdown needs its installed
// marks renewed; if it goes from none to installedOnly, the whole list has changed and the stored
// version is matched against it again.
void Step3Controller::_refreshAfterProbe(CatalogueSource before)
{
    if (before == catalogueSource() && before != CatalogueSource::none) {
        update({kFlutterVersionDropdown});
        return;
    }
    // Offline, what the probe found becomes the list, or the failure now says what to install.
    if (catalogueSource() != CatalogueSource::none)
        _checkIfCustomVersion();
    update({kFlutterVersionList, kFlutterVersion, kFlutterVersionDropdown});
}

QCoro::Task<void> Step3Controller::probePathSdk()
{
    const QPointer<Step3Controller> self(this);
    isProbingPath = true;
    auto probing = PathFlutterSdk::probe();
    std::optional<PathFlutterSdk> found = co_await probing;
    if (!self)
        co_return;
    const CatalogueSource before = catalogueSource();
    isProbingPath = false;
    pathSdk = std::move(found);
    _refreshAfterProbe(before);
}

// Decides from the stored version whether the custom field is in use. With 3.22.0 stored and only
// 3.24.0 listed, the field is switched on and filled with 3.22.0. An empty stored version switches
// it off but leaves the typed text alone. Validity is not touched here.
void Step3Controller::_checkIfCustomVersion()
{
    const QString stored = generator().config().flutterVersion;
    if (stored.isEmpty()) {
        isCustomVersion = false;
        return;
    }
    const QList<Release> stable = stableReleases();
    const bool listed = std::any_of(stable.cbegin(), stable.cend(),
                                    [&](const Release &release) { return release.version == stored; });
    if (listed) {
        isCustomVersion = false;
        customVersionText.clear();
    } else {
        isCustomVersion = true;
        customVersionText = stored;
    }
}

void Step3Controller::updateFlutterVersion(const QString &version, const QString &dartSdkVersion)
{
    if (guarded(textOf(QStringLiteral("failed_update_version")), [&] {
            // Comes first, so if storing the version throws, the flags below still describe the
            // old choice.
            generator().updateFlutterVersion(version, dartSdkVersion);
            isCustomVersion = false;
            customVersionText.clear();
            isVersionValid = true;
        }))
        update({kFlutterVersion, kFlutterVersionDropdown});
}

void Step3Controller::usePathSdk()
{
    // The probe may have found nothing or not finished yet, and the Dart version below is read
    // from its result.
    if (!pathSdk)
        return;
    if (guarded(textOf(QStringLiteral("failed_update_version")), [&] {
            generator().useFlutterOnPath(pathSdk->dartSdkVersion);
            isCustomVersion = false;
            customVersionText.clear();
            isVersionValid = true;
        }))
        update({kFlutterVersion, kFlutterVersionDropdown});
}

// Stores what is typed only once it is valid. Blank or malformed text stores an empty version, so
// the configuration does not keep an earlier choice the field no longer shows. The raw text is
// kept for the field: " 3.24.0 " stays as typed while "3.24.0" is stored.
void Step3Controller::updateCustomFlutterVersion(const QString &text)
{
    if (guarded(textOf(QStringLiteral("failed_update_custom_version")), [&] {
            const QString trimmed = text.trimmed();
            customVersionText = text;
            if (trimmed.isEmpty()) {
                generator().updateFlutterVersion(QString(), QString());
                isCustomVersion = false;
                isVersionValid = false;
            } else if (validateFlutterVersion(text).isEmpty()) {
                generator().updateFlutterVersion(trimmed, _getDartSdkVersionForFlutter(trimmed));
                isCustomVersion = true;
                isVersionValid = true;
            } else {
                generator().updateFlutterVersion(QString(), QString());
                isCustomVersion = true;
                isVersionValid = false;
            }
        }))
        update({kFlutterVersion, kFlutterVersionDropdown});
}

// Returns the problem as text, or an empty string when there is none. Blank input also gives an
// empty string, so callers must test for it themselves, as updateCustomFlutterVersion() does.
QString Step3Controller::validateFlutterVersion(const QString &text) const
{
    try {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return {};
        static const QRegularExpression pattern(QStringLiteral(R"(^(\d+)\.(\d+)\.(\d+)(-[\w\d\.]+)?$)"),
                                                QRegularExpression::CaseInsensitiveOption);
        // Three numbers are required and a suffix is optional: "3.24" fails, while
        // "3.24.0-0.1.pre" fits the pattern.
        const QRegularExpressionMatch match = pattern.match(trimmed);
        // The version goes to FVM as an argument: it must also meet the catalogue's rule.
        if (!match.hasMatch() || !OutsideText::isReleaseVersion(trimmed))
            return textOf(QStringLiteral("invalid_version_format"));
        qint64 numbers[3] = {};
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            // The pattern sets no limit on digits, so a number too large for 64 bits fails here
            // and is reported through the catch below.
            numbers[i] = match.captured(i + 1).toLongLong(&ok);
            if (!ok)
                throw FormatException(QStringLiteral("Version number out of range"));
        }
        // The limits are inclusive: 10.100.100 passes, 11.0.0 and 3.101.0 do not.
        if (numbers[0] > 10 || numbers[1] > 100 || numbers[2] > 100)
            return textOf(QStringLiteral("unrealistic_version"));
        return {};
    } catch (...) {
        return textOf(QStringLiteral("validation_error")) + errorText(std::current_exception());
    }
}

// A version missing from the current list gives an empty Dart version, so a custom version can be
// stored without one.
QString Step3Controller::_getDartSdkVersionForFlutter(const QString &version) const
{
    if (version.isEmpty())
        return {};
    for (const Release &release : stableReleases()) {
        if (release.version == version)
            return release.dartSdkVersion;
    }
    return {};
}

bool Step3Controller::validateStep()
{
    bool valid = false;
    guarded(textOf(QStringLiteral("validation_failed")), [&] {
        if (!isVersionValid) {
            _showError(textOf(QStringLiteral("choose_flutter_version")));
            return;
        }
        // The text is checked again because _checkIfCustomVersion() can fill it from the
        // configuration without validating it, and the constructor accepts any stored version that
        // is not empty.
        if (isCustomVersion) {
            if (const QString problem = validateFlutterVersion(customVersionText.trimmed()); !problem.isEmpty()) {
                _showError(problem);
                return;
            }
        }
        valid = true;
    });
    return valid;
}

void Step3Controller::nextStep()
{
    if (validateStep())
        _navigate(Routes::step4);
}

void Step3Controller::previousStep()
{
    _navigate(Routes::step2);
}

void Step3Controller::openTerminalWithFvmList()
{
    try {
        openFvmListTerminal(m_profile);
    } catch (...) {
        _showError(textOf(QStringLiteral("failed_open_terminal")) + errorText(std::current_exception()));
        // Leaves before the success message, so a failed start shows only the error.
        return;
    }
    Q_EMIT userMessage({.severity = MessageSeverity::info,
                        .title = textOf(QStringLiteral("terminal_opened")),
                        .text = textOf(QStringLiteral("running_fvm_list")).arg(OutsideText::leftToRight(QStringLiteral("fvm list"))),
                        .duration = std::chrono::seconds(2)});
}

// Pads month and day to two digits, as in 2024-03-07. The date is used in its own time zone, and
// an invalid one gives 0-00-00.
QString Step3Controller::_formatDate(const QDateTime &date)
{
    const QDate day = date.date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

} // namespace vantelo
