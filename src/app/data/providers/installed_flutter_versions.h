#pragma once

#include "app/data/models/flutter_version_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace vantelo {

// One SDK in FVM's cache.
struct InstalledFlutterVersion {
    QString name;              // as FVM names it: "3.24.0", "stable", "3.19.2@beta"
    QString flutterSdkVersion; // empty when FVM does not know it (a version not set up yet)
    QString dartSdkVersion;

    bool operator==(const InstalledFlutterVersion &) const = default;
};

// The SDK versions FVM has installed: `fvm api list` (JSON), or the table of
// `fvm list` from FVM versions without the JSON API.
class InstalledFlutterVersions
{
public:
    // `fvm` answers from its local cache, but may hang on a first-run prompt.
    static constexpr std::chrono::seconds kProbeTimeout{20};

    // Empty when FVM is missing, fails, or does not answer in time; never raises.
    static QCoro::Task<QList<InstalledFlutterVersion>> probe(std::chrono::milliseconds timeout = kProbeTimeout);

    // The "versions" of `fvm api list`; nothing when the text is not that shape.
    static std::optional<QList<InstalledFlutterVersion>> fromApiList(const QByteArray &json);
    // The first column of the table `fvm list` prints.
    static QList<InstalledFlutterVersion> fromListTable(const QString &text);

    // Whether the release is one of them, by name or by the SDK version FVM read.
    static bool contains(const QList<InstalledFlutterVersion> &installed, const QString &version);

    // The installed numbered versions as stable releases, newest first, for
    // when there is no catalogue at all (dates unknown).
    static QList<Release> asReleases(const QList<InstalledFlutterVersion> &installed);
};

} // namespace vantelo
