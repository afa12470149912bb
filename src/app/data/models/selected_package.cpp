#include "app/data/models/selected_package.h"

#include "app/core/utils/exceptions.h"
#include "app/data/models/dart_version.h"

#include <QRegularExpression>

namespace vantelo {

QString SelectedPackage::dependencyProblem(const QString &name, const QString &constraint)
{
    static const QRegularExpression packageName(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_][a-z0-9_]*")));
    if (!packageName.match(name).hasMatch())
        return QStringLiteral("\"%1\" is not a package name: use lower-case letters, digits and underscores")
                .arg(name.simplified());
    if (name == QLatin1String("flutter") || name == QLatin1String("flutter_test"))
        return QStringLiteral("\"%1\" is already a dependency of every Flutter project").arg(name);
    if (constraint.contains(QLatin1Char('\n')) || constraint.contains(QLatin1Char('\r'))
        || !VersionConstraint::parse(constraint))
        return QStringLiteral("\"%1\" is not a version constraint for %2, such as ^1.2.0 or any")
                .arg(constraint.simplified(), name);
    return {};
}

SelectedPackage SelectedPackage::copyWith(const QString &newVersion) const
{
    return SelectedPackage{packageName, newVersion, description, true};
}

nlohmann::ordered_json SelectedPackage::toJson() const
{
    nlohmann::ordered_json json;
    json["packageName"] = packageName.toStdString();
    json["version"] = version.toStdString();
    json["description"] = description ? nlohmann::ordered_json(description->toStdString())
                                      : nlohmann::ordered_json(nullptr);
    json["isCustomVersion"] = isCustomVersion;
    return json;
}

SelectedPackage SelectedPackage::fromJson(const nlohmann::json &json)
{
    try {
        SelectedPackage package;
        package.packageName = QString::fromStdString(json.at("packageName").get<std::string>());
        package.version = QString::fromStdString(json.at("version").get<std::string>());
        if (auto it = json.find("description"); it != json.end() && !it->is_null())
            package.description = QString::fromStdString(it->get<std::string>());
        package.isCustomVersion = json.value("isCustomVersion", false);
        return package;
    } catch (const nlohmann::json::exception &error) {
        throw FormatException(QStringLiteral("Malformed selected package: %1")
                                  .arg(QString::fromUtf8(error.what())));
    }
}

} // namespace vantelo
