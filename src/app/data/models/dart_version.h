#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <compare>
#include <optional>

namespace vantelo {

// A package or SDK version as pub reads it: major.minor.patch, an optional
// pre-release ("-dev.1", "-216.1.beta") and an optional build ("+1").
class DartVersion
{
public:
    DartVersion(quint64 major, quint64 minor, quint64 patch);

    // The whole text must be one version; numbers beyond a 64-bit signed
    // integer are refused, as pub refuses them.
    static std::optional<DartVersion> parse(QStringView text);
    // The version at the start of text; *length receives how much it took.
    static std::optional<DartVersion> parsePrefix(QStringView text, qsizetype *length);

    quint64 major() const { return m_major; }
    quint64 minor() const { return m_minor; }
    quint64 patch() const { return m_patch; }
    bool isPreRelease() const { return !m_preRelease.isEmpty(); }
    bool hasBuild() const { return !m_build.isEmpty(); }

    // The lowest version of this release: major.minor.patch-0.
    DartVersion firstPreRelease() const;
    // Same major, minor and patch, whatever the pre-release and build.
    bool isSameRelease(const DartVersion &other) const;

    // Canonical text: numbers without leading zeros.
    QString toString() const;

    // Pub's order: a pre-release sorts before its release; identifiers compare
    // as numbers when numeric, else as ASCII, numbers first; a shorter list
    // that is a prefix of a longer one sorts first. A build sorts after no
    // build and is ordered the same way.
    friend std::strong_ordering operator<=>(const DartVersion &a, const DartVersion &b);
    friend bool operator==(const DartVersion &a, const DartVersion &b) { return (a <=> b) == 0; }

private:
    quint64 m_major = 0;
    quint64 m_minor = 0;
    quint64 m_patch = 0;
    QStringList m_preRelease;
    QStringList m_build;
};

// A set of versions written as pub writes it: "any", "1.2.3", "^1.2.3" or
// comparisons such as ">=2.12.0 <3.0.0".
class VersionConstraint
{
public:
    // Nothing for text pub would refuse. Quotes around the text are dropped.
    // Bounds that contradict each other give a constraint that allows nothing.
    static std::optional<VersionConstraint> parse(QStringView text);

    // A manifest's environment.sdk, read as pub reads it for a package:
    // - no upper bound and a lower bound below 2.0.0 (or none) means <2.0.0;
    // - a null-safe lower bound (language 2.12 or later) with the upper bound
    //   <3.0.0 means <4.0.0, so such packages resolve on Dart 3;
    // - a lower bound before 2.12 never admits Dart 3, which only runs
    //   null-safe code.
    static std::optional<VersionConstraint> parseSdkConstraint(QStringView text);

    static VersionConstraint any() { return {}; }

    bool allows(const DartVersion &version) const;
    bool isEmpty() const { return m_empty; }

private:
    VersionConstraint() = default;
    // A range; an exclusive maximum that is a release keeps out that
    // release's pre-releases unless the minimum is one of them.
    static VersionConstraint range(std::optional<DartVersion> min, bool includeMin,
                                   std::optional<DartVersion> max, bool includeMax);
    static VersionConstraint empty();

    std::optional<DartVersion> m_min;
    std::optional<DartVersion> m_max;
    bool m_includeMin = false;
    bool m_includeMax = false;
    bool m_empty = false;
};

// The newest version in a registry package document (GET /api/packages/<name>)
// that is a release, not retracted, and whose environment.sdk admits dartSdk;
// the version text as the registry lists it. Nothing when none fits or the
// document has another shape; entries of another shape are passed over.
std::optional<QString> newestFittingVersion(const nlohmann::json &packageDocument, const DartVersion &dartSdk);

// The Dart SDK version in `flutter --version` or `dart --version` output, or in
// a catalogue text ("3.5.3", "3.6.0 (build 3.6.0-216.1.beta)"). A build in
// parentheses is the exact SDK and wins over the short version before it.
std::optional<DartVersion> dartSdkVersionFrom(const QString &text);

} // namespace vantelo
