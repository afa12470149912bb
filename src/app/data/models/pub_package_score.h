#pragma once

#include <nlohmann/json.hpp>

#include <QtGlobal>

#include <optional>

namespace vantelo {

// The registry's score of one package (GET /packages/<name>/score).
struct PubPackageScore {
    std::optional<qint64> grantedPoints;
    std::optional<qint64> maxPoints;
    std::optional<qint64> likeCount;

    // Lenient: a member that is missing or not a non-negative integer stays
    // absent, so an odd answer only costs the card a figure.
    static PubPackageScore fromJson(const nlohmann::json &json);

    bool operator==(const PubPackageScore &) const = default;
};

} // namespace vantelo
