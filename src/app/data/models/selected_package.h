#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace vantelo {

// A registry package chosen on the packages step.
struct SelectedPackage {
    QString packageName;
    QString version; // the constraint to write, such as ^1.2.3
    std::optional<QString> description;
    bool isCustomVersion = false;

    // Same name and description, the given version, chosen by the user.
    SelectedPackage copyWith(const QString &newVersion) const;

    nlohmann::ordered_json toJson() const;
    static SelectedPackage fromJson(const nlohmann::json &json);

    bool operator==(const SelectedPackage &) const = default;

    // Why a dependency cannot go into a manifest as typed, or empty: the name
    // must be a package name pub accepts and not one every project already
    // declares, and the constraint one pub can read, on one line.
    static QString dependencyProblem(const QString &name, const QString &constraint);
};

} // namespace vantelo
