#include "app/data/models/pub_package_score.h"

namespace vantelo {

namespace {
std::optional<qint64> count(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_unsigned())
        return std::nullopt;
    const auto value = it->get<std::uint64_t>();
    if (value > std::uint64_t(INT64_MAX))
        return std::nullopt;
    return qint64(value);
}
} // namespace

PubPackageScore PubPackageScore::fromJson(const nlohmann::json &json)
{
    PubPackageScore score;
    if (!json.is_object())
        return score;
    score.grantedPoints = count(json, "grantedPoints");
    score.maxPoints = count(json, "maxPoints");
    score.likeCount = count(json, "likeCount");
    return score;
}

} // namespace vantelo
