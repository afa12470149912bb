#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace vantelo {

// One package as the registry lists it in a search result.
struct PubPackage {
    QString package;
    std::optional<QString> description;
    std::optional<QString> version; // "latest"."version"
    std::optional<qint64> likes;
    std::optional<qint64> popularity;
    std::optional<qint64> grantedPoints;
    std::optional<qint64> maxPoints;

    // FormatException when "package" is not a text or a field has the wrong type.
    static PubPackage fromJson(const nlohmann::json &json);

    bool operator==(const PubPackage &) const = default;
};

// One page of search results.
struct PubPackageSearchResult {
    QList<PubPackage> packages;
    std::optional<QString> next; // address of the next page

    static PubPackageSearchResult fromJson(const nlohmann::json &json);
};

// The details of one package.
struct PubPackageDetails {
    std::optional<QString> version;     // "latest"."version"
    std::optional<QString> description; // "latest"."pubspec"."description"
    QStringList versions;               // in the registry's order

    static PubPackageDetails fromJson(const nlohmann::json &json);

    // All versions, newest first; `versions` keeps the registry's order.
    QStringList sortedVersions() const;
};

// A registry answer's body as JSON; null when it is not JSON (an error page,
// a body cut off at its size limit) or nests deeper than kJsonNestingLimit.
nlohmann::json decodeRegistryAnswer(const QByteArray &body);

// Semantic-version precedence: negative, zero or positive as a is older than,
// equal to or newer than b. Missing numbers count as 0 (3 == 3.0.0), a
// pre-release comes before its release, build metadata never decides.
int compareVersions(const QString &a, const QString &b);

} // namespace vantelo
