#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <span>

namespace vantelo {

// Target platform groups, in display order.
enum class PlatformType { mobile, desktop, web };

// State-management and folder-layout presets, in display order.
enum class ArchitectureType { none, getx, bloc, provider, riverpod, cleanArchitecture };

// Where to open the project once it is created.
enum class IDEOption { autoDetect, vscode, androidStudio, cursor, fileExplorer, none };

// Optional features; nothing creates one yet, so `features` stays empty.
enum class FeatureType {};

inline constexpr PlatformType kAllPlatforms[] = {PlatformType::mobile, PlatformType::desktop,
                                                 PlatformType::web};
inline constexpr ArchitectureType kAllArchitectures[] = {
    ArchitectureType::none,     ArchitectureType::getx,     ArchitectureType::bloc,
    ArchitectureType::provider, ArchitectureType::riverpod, ArchitectureType::cleanArchitecture};
inline constexpr IDEOption kAllIdeOptions[] = {IDEOption::autoDetect,    IDEOption::vscode,
                                               IDEOption::androidStudio, IDEOption::cursor,
                                               IDEOption::fileExplorer,  IDEOption::none};

// Value name as written in JSON after the enumeration's name ("mobile", "getx").
QString enumName(PlatformType value);
QString enumName(ArchitectureType value);
QString enumName(IDEOption value);
// "PlatformType.mobile", "ArchitectureType.getx".
QString qualifiedName(PlatformType value);
QString qualifiedName(ArchitectureType value);

// Key of the label in the text tables.
QString labelKey(PlatformType value);
QString labelKey(ArchitectureType value);
QString labelKey(IDEOption value);
QString descriptionKey(IDEOption value);

// The platforms handed to `flutter create` for a group: "android,ios".
QString flutterPlatforms(PlatformType value);

// Manifest dependency lines of an architecture, in order ("get: ^4.6.6").
QStringList dependencies(ArchitectureType value);
// Registry packages the packages step marks as required for an architecture.
QStringList requiredPackageNames(ArchitectureType value);

// The one record that describes the project to generate.
struct ProjectConfig {
    QString projectName;
    QString packageName;
    QString projectPath;
    QList<PlatformType> platforms; // a set kept in the order of adding
    QString flutterVersion;
    QString dartSdkVersion;
    // The user chose the Flutter on PATH: no version is pinned (flutterVersion
    // stays empty) and the creation runs plain `flutter`. Presets keep the
    // choice; the configuration document leaves it out, like the IDE.
    bool flutterOnPath = false;
    ArchitectureType architecture = ArchitectureType::none;
    QList<FeatureType> features;
    QStringList selectedFeatureIds;
    QMap<QString, QString> featureVersions;
    QStringList customPackages; // "name: constraint"
    QMap<QString, QString> architecturePackageVersions;
    bool useGetXTemplate = false;
    bool useFlavors = false;
    QStringList flavorNames{QStringLiteral("dev"), QStringLiteral("staging"),
                            QStringLiteral("prod")};
    IDEOption ideOption = IDEOption::autoDetect;
    QString appLogoPath;

    bool isValid() const;

    // Sixteen keys in field order; the IDE choice is not written.
    nlohmann::ordered_json toJson() const;
    // Missing keys keep their defaults; a value of the wrong kind raises FormatException.
    static ProjectConfig fromJson(const nlohmann::json &json);

    static bool _isValidProjectName(const QString &text);
    static bool _isValidPackageName(const QString &text);
    // The first segment of a package that is a Java or Kotlin keyword, which no
    // `package` line can hold (com.acme.in, com.example.new).
    static std::optional<QString> _packageKeywordSegment(const QString &text);
    // Names `flutter create` refuses although they fit the pattern: Dart keywords and the
    // names of packages every project depends on.
    static bool _isReservedProjectName(const QString &text);

    // More flavors than this are refused.
    static constexpr int kMaximumFlavors = 20;
    // The localized message of the first rule the flavor names break, none when they are
    // fine. Each name becomes a Dart enum value, an entry file name and an Android product
    // flavor, so it must suit all three. An empty list is fine: nothing is generated.
    static std::optional<QString> _flavorNamesProblem(const QStringList &names);
};

} // namespace vantelo
