/*
 * Turns the project record and its enumerations into text and back, and holds the rules its names
 * must meet. Switches map each enumeration value to a short name, a label key, a platform list or
 * dependency lines. toJson() writes qualified names built on enumName(), and fromJson() compares
 * against the same names, so changing one of those strings stops saved documents from matching.
 * The name rules build on each other: package names are checked for shape, then for keywords, and
 * flavor names reuse the project name shape. Loading checks only structure and value kinds;
 * isValid() is a separate step for the caller. Patterns and word lists are function-local
 * constants built on first use.
 */
#include "app/data/models/project_config.h"

#include "app/core/utils/exceptions.h"
#include "app/core/values/localization/app_translations.h"

#include <QRegularExpression>
#include <QSet>

namespace vantelo {

namespace {

// Works backwards from the values: it builds the qualified name of each candidate and compares it
// with the text, so there is no second table to keep in step with enumName(). With typeName
// "ArchitectureType", the text "ArchitectureType.bloc" gives bloc; "bloc" alone or another letter
// case gives the fallback.
template<class Enum, std::size_t N>
Enum enumFromQualified(const QString &text, const Enum (&values)[N], const QString &typeName,
                       Enum fallback)
{
    for (Enum value : values) {
        if (text == typeName + QLatin1Char('.') + enumName(value))
            return value;
    }
    // Unknown text is not an error here, so a document naming a value this program lacks still
    // loads.
    return fallback;
}

// get<std::string>() throws a nlohmann type error when the value is not a string. The helpers
// below rely on that, and fromJson() turns it into a FormatException.
QString toQString(const nlohmann::json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

// Keeps the order and any duplicates of the document. One element that is not a string throws and
// abandons the whole list.
QStringList toStringList(const nlohmann::json &value)
{
    QStringList list;
    for (const auto &item : value)
        list << toQString(item);
    return list;
}

// QMap sorts by key, so the order of the entries in the document is not kept.
QMap<QString, QString> toStringMap(const nlohmann::json &value)
{
    QMap<QString, QString> map;
    for (const auto &[key, item] : value.items())
        map.insert(QString::fromStdString(key), toQString(item));
    return map;
}

nlohmann::ordered_json fromStringList(const QStringList &list)
{
    // Starting from an explicit array makes an empty list come out as [] rather than null, which
    // fromJson() would treat as a missing key and replace by the default.
    auto array = nlohmann::ordered_json::array();
    for (const QString &item : list)
        array.push_back(item.toStdString());
    return array;
}

nlohmann::ordered_json fromStringMap(const QMap<QString, QString> &map)
{
    // An explicit object for the same reason: an empty map is written as {} and not as null.
    // Entries are added in ascending key order, so equal maps give equal text.
    auto object = nlohmann::ordered_json::object();
    for (auto it = map.begin(); it != map.end(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return object;
}

} // namespace

// These names are part of the saved format through qualifiedName(), and labelKey() reuses them, so
// renaming one affects both stored documents and text lookups.
QString enumName(PlatformType value)
{
    switch (value) {
    case PlatformType::mobile: return QStringLiteral("mobile");
    case PlatformType::desktop: return QStringLiteral("desktop");
    case PlatformType::web: return QStringLiteral("web");
    }
    // Reached only by a number cast to the enumeration that matches no value. The switch has no
    // default label, which lets the compiler warn when a new value is left out.
    return {};
}

QString enumName(ArchitectureType value)
{
    switch (value) {
    case ArchitectureType::none: return QStringLiteral("none");
    case ArchitectureType::getx: return QStringLiteral("getx");
    case ArchitectureType::bloc: return QStringLiteral("bloc");
    case ArchitectureType::provider: return QStringLiteral("provider");
    case ArchitectureType::riverpod: return QStringLiteral("riverpod");
    case ArchitectureType::cleanArchitecture: return QStringLiteral("cleanArchitecture");
    }
    return {};
}

// The text for autoDetect is "auto", not the enumerator's own name, so these strings cannot be
// derived from the source identifiers.
QString enumName(IDEOption value)
{
    switch (value) {
    case IDEOption::autoDetect: return QStringLiteral("auto");
    case IDEOption::vscode: return QStringLiteral("vscode");
    case IDEOption::androidStudio: return QStringLiteral("androidStudio");
    case IDEOption::cursor: return QStringLiteral("cursor");
    case IDEOption::fileExplorer: return QStringLiteral("fileExplorer");
    case IDEOption::none: return QStringLiteral("none");
    }
    return {};
}

QString qualifiedName(PlatformType value)
{
    return QStringLiteral("PlatformType.") + enumName(value);
}

// The prefix must stay equal to the type name that fromJson() passes to enumFromQualified(); if
// they differ, each saved architecture would load as none.
QString qualifiedName(ArchitectureType value)
{
    return QStringLiteral("ArchitectureType.") + enumName(value);
}

QString labelKey(PlatformType value)
{
    return enumName(value);
}

// Only cleanArchitecture needs its own key: the JSON name is "cleanArchitecture" while the text
// key is "clean_architecture". The other values use one word for both.
QString labelKey(ArchitectureType value)
{
    return value == ArchitectureType::cleanArchitecture ? QStringLiteral("clean_architecture")
                                                        : enumName(value);
}

QString labelKey(IDEOption value)
{
    switch (value) {
    case IDEOption::autoDetect: return QStringLiteral("ide_auto_detect");
    case IDEOption::vscode: return QStringLiteral("ide_vscode");
    case IDEOption::androidStudio: return QStringLiteral("ide_android_studio");
    case IDEOption::cursor: return QStringLiteral("ide_cursor");
    case IDEOption::fileExplorer: return QStringLiteral("ide_file_explorer");
    case IDEOption::none: return QStringLiteral("ide_none");
    }
    return {};
}

// Derived from the label key, so cursor gives "ide_cursor_desc". A new option therefore needs two
// texts, the label and the one with the suffix.
QString descriptionKey(IDEOption value)
{
    return labelKey(value) + QStringLiteral("_desc");
}

// One group can stand for several Flutter platforms. The names are joined by commas without
// spaces, so the result can be passed as a single command-line value.
QString flutterPlatforms(PlatformType value)
{
    switch (value) {
    case PlatformType::mobile: return QStringLiteral("android,ios");
    case PlatformType::desktop: return QStringLiteral("windows,macos,linux");
    case PlatformType::web: return QStringLiteral("web");
    }
    return {};
}

QStringList dependencies(ArchitectureType value)
{
    switch (value) {
    case ArchitectureType::none: return {};
    case ArchitectureType::getx: return {QStringLiteral("get: ^4.6.6")};
    case ArchitectureType::bloc:
        return {QStringLiteral("flutter_bloc: ^8.1.3"), QStringLiteral("bloc: ^8.1.2")};
    case ArchitectureType::provider: return {QStringLiteral("provider: ^6.1.1")};
    case ArchitectureType::riverpod: return {QStringLiteral("flutter_riverpod: ^2.4.9")};
    case ArchitectureType::cleanArchitecture:
        return {QStringLiteral("get_it: ^7.6.4"), QStringLiteral("dartz: ^0.10.1")};
    }
    return {};
}

// Bare names without constraints, for matching against registry packages; the constraints are in
// dependencies(). A new architecture needs an entry in both switches.
QStringList requiredPackageNames(ArchitectureType value)
{
    switch (value) {
    case ArchitectureType::none: return {};
    case ArchitectureType::getx: return {QStringLiteral("get")};
    case ArchitectureType::bloc: return {QStringLiteral("bloc"), QStringLiteral("flutter_bloc")};
    case ArchitectureType::provider: return {QStringLiteral("provider")};
    case ArchitectureType::riverpod: return {QStringLiteral("riverpod")};
    case ArchitectureType::cleanArchitecture:
        return {QStringLiteral("get_it"), QStringLiteral("dartz")};
    }
    return {};
}

// Requires a lower-case ASCII letter first, then letters, digits or underscores: "my_app2" passes,
// while "2app", "MyApp", "my-app" and an empty text fail. It looks at shape only, so a word such
// as "class" passes here and is caught by _isReservedProjectName().
bool ProjectConfig::_isValidProjectName(const QString &text)
{
    // Anchored to the very end: "$" alone would also accept a trailing line feed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]*")));
    return pattern.match(text).hasMatch();
}

// The repeated group needs at least one dot, so "com.example" passes and "example" does not. Each
// segment must start with a letter, which also rules out empty segments as in "com..app".
// "com.example.new" has the right shape but is refused by the keyword check.
bool ProjectConfig::_isValidPackageName(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+")));
    return pattern.match(text).hasMatch() && !_packageKeywordSegment(text);
}

// Returns the offending segment rather than a yes or no, so a caller can name it in a message. It
// does not check the shape of the text; _isValidPackageName() does that first.
std::optional<QString> ProjectConfig::_packageKeywordSegment(const QString &text)
{
    // Java's and Kotlin's hard keywords in lower case: MainActivity's `package`
    // line names every segment, and neither language accepts a keyword there.
    static const QSet<QString> keywords = {
            QStringLiteral("abstract"),   QStringLiteral("as"),         QStringLiteral("assert"),
            QStringLiteral("boolean"),    QStringLiteral("break"),      QStringLiteral("byte"),
            QStringLiteral("case"),       QStringLiteral("catch"),      QStringLiteral("char"),
            QStringLiteral("class"),      QStringLiteral("const"),      QStringLiteral("continue"),
            QStringLiteral("default"),    QStringLiteral("do"),         QStringLiteral("double"),
            QStringLiteral("else"),       QStringLiteral("enum"),       QStringLiteral("extends"),
            QStringLiteral("false"),      QStringLiteral("final"),      QStringLiteral("finally"),
            QStringLiteral("float"),      QStringLiteral("for"),        QStringLiteral("fun"),
            QStringLiteral("goto"),       QStringLiteral("if"),         QStringLiteral("implements"),
            QStringLiteral("import"),     QStringLiteral("in"),         QStringLiteral("instanceof"),
            QStringLiteral("int"),        QStringLiteral("interface"),  QStringLiteral("is"),
            QStringLiteral("long"),       QStringLiteral("native"),     QStringLiteral("new"),
            QStringLiteral("null"),       QStringLiteral("object"),     QStringLiteral("package"),
            QStringLiteral("private"),    QStringLiteral("protected"),  QStringLiteral("public"),
            QStringLiteral("return"),     QStringLiteral("short"),      QStringLiteral("static"),
            QStringLiteral("strictfp"),   QStringLiteral("super"),      QStringLiteral("switch"),
            QStringLiteral("synchronized"), QStringLiteral("this"),     QStringLiteral("throw"),
            QStringLiteral("throws"),     QStringLiteral("transient"),  QStringLiteral("true"),
            QStringLiteral("try"),        QStringLiteral("typealias"),  QStringLiteral("typeof"),
            QStringLiteral("val"),        QStringLiteral("var"),        QStringLiteral("void"),
            QStringLiteral("volatile"),   QStringLiteral("when"),       QStringLiteral("while"),
    };
    // Whole segments are compared, from left to right: "com.new.int" gives "new", while
    // "com.newapp" gives nothing because "newapp" is not a keyword.
    for (const QString &segment : text.split(QLatin1Char('.'))) {
        if (keywords.contains(segment))
            return segment;
    }
    return std::nullopt;
}

// An exact, case-sensitive lookup kept apart from the shape check. isValid() does not call it, so
// a caller that is going to create a project has to ask for it separately.
bool ProjectConfig::_isReservedProjectName(const QString &text)
{
    // The Flutter tool's own two lists: Dart keywords, contextual ones included, and the
    // packages a new project depends on.
    static const QSet<QString> reserved = {
            QStringLiteral("abstract"),  QStringLiteral("as"),        QStringLiteral("assert"),
            QStringLiteral("async"),     QStringLiteral("await"),     QStringLiteral("break"),
            QStringLiteral("case"),      QStringLiteral("catch"),     QStringLiteral("class"),
            QStringLiteral("const"),     QStringLiteral("continue"),  QStringLiteral("covariant"),
            QStringLiteral("default"),   QStringLiteral("deferred"),  QStringLiteral("do"),
            QStringLiteral("dynamic"),   QStringLiteral("else"),      QStringLiteral("enum"),
            QStringLiteral("export"),    QStringLiteral("extends"),   QStringLiteral("extension"),
            QStringLiteral("external"),  QStringLiteral("factory"),   QStringLiteral("false"),
            QStringLiteral("final"),     QStringLiteral("finally"),   QStringLiteral("for"),
            QStringLiteral("function"),  QStringLiteral("get"),       QStringLiteral("hide"),
            QStringLiteral("if"),        QStringLiteral("implements"), QStringLiteral("import"),
            QStringLiteral("in"),        QStringLiteral("inout"),     QStringLiteral("interface"),
            QStringLiteral("is"),        QStringLiteral("late"),      QStringLiteral("library"),
            QStringLiteral("mixin"),     QStringLiteral("native"),    QStringLiteral("new"),
            QStringLiteral("null"),      QStringLiteral("of"),        QStringLiteral("on"),
            QStringLiteral("operator"),  QStringLiteral("out"),       QStringLiteral("part"),
            QStringLiteral("patch"),     QStringLiteral("required"),  QStringLiteral("rethrow"),
            QStringLiteral("return"),    QStringLiteral("set"),       QStringLiteral("show"),
            QStringLiteral("source"),    QStringLiteral("static"),    QStringLiteral("super"),
            QStringLiteral("switch"),    QStringLiteral("sync"),      QStringLiteral("this"),
            QStringLiteral("throw"),     QStringLiteral("true"),      QStringLiteral("try"),
            QStringLiteral("typedef"),   QStringLiteral("var"),       QStringLiteral("void"),
            QStringLiteral("while"),     QStringLiteral("with"),      QStringLiteral("yield"),
            QStringLiteral("collection"), QStringLiteral("flutter"),  QStringLiteral("flutter_test"),
            QStringLiteral("meta"),
    };
    return reserved.contains(text);
}

namespace {

// Words a flavor cannot be as a value of `enum Flavor`: Dart's reserved words, and the two
// members every enum already has.
bool isReservedFlavorWord(const QString &name)
{
    // Shorter than the project name list on purpose of use: words such as "async" or "get" are
    // missing because Dart accepts them as identifiers, so they can be enum values.
    static const QSet<QString> words = {
            QStringLiteral("assert"),  QStringLiteral("break"),   QStringLiteral("case"),
            QStringLiteral("catch"),   QStringLiteral("class"),   QStringLiteral("const"),
            QStringLiteral("continue"), QStringLiteral("default"), QStringLiteral("do"),
            QStringLiteral("else"),    QStringLiteral("enum"),    QStringLiteral("extends"),
            QStringLiteral("false"),   QStringLiteral("final"),   QStringLiteral("finally"),
            QStringLiteral("for"),     QStringLiteral("if"),      QStringLiteral("in"),
            QStringLiteral("is"),      QStringLiteral("new"),     QStringLiteral("null"),
            QStringLiteral("rethrow"), QStringLiteral("return"),  QStringLiteral("super"),
            QStringLiteral("switch"),  QStringLiteral("this"),    QStringLiteral("throw"),
            QStringLiteral("true"),    QStringLiteral("try"),     QStringLiteral("var"),
            QStringLiteral("void"),    QStringLiteral("while"),   QStringLiteral("with"),
            QStringLiteral("index"),   QStringLiteral("values"),
    };
    return words.contains(name);
}

// Android refuses a product flavor named like a build type or the main source set;
// Flutter adds the profile build type.
bool isAndroidVariantName(const QString &name)
{
    return name == QLatin1String("main") || name == QLatin1String("debug") || name == QLatin1String("release")
           || name == QLatin1String("profile");
}

// A pasted line can be huge; a message quotes only its start.
QString quoted(const QString &name)
{
    // A name of exactly 40 characters is shown whole; one of 45 becomes its first 40 followed by
    // the ellipsis.
    constexpr qsizetype kShownLength = 40;
    return name.size() > kShownLength ? name.left(kShownLength) + QStringLiteral("…") : name;
}

} // namespace

// Rules run name by name and the first broken one ends the search, so the user gets one message at
// a time. For "dev", "testing", "dev" the answer concerns "testing", because the repeated "dev"
// comes later. The limit is inclusive: 20 names pass and 21 are refused.
std::optional<QString> ProjectConfig::_flavorNamesProblem(const QStringList &names)
{
    // Counted first, so a long pasted list is answered without looking at every line.
    if (names.size() > kMaximumFlavors)
        return textOf(QStringLiteral("too_many_flavors")).arg(kMaximumFlavors);

    // Holds the names that already passed every rule. Because the shape check refuses capitals,
    // two names differing only in case cannot both get here, and an exact comparison is enough to
    // find duplicates.
    QSet<QString> seen;
    for (const QString &name : names) {
        // The same shape as a project name: a Dart identifier and a file name on every system.
        if (!_isValidProjectName(name))
            return textOf(QStringLiteral("invalid_flavor_name")).arg(quoted(name));
        // The shape check has to come first: the word lists hold lower-case entries only, and a
        // name with capitals never reaches them. A match is one of the short listed words, so the
        // message can show it uncut.
        if (isReservedFlavorWord(name))
            return textOf(QStringLiteral("flavor_name_dart_keyword")).arg(name);
        // The Android Gradle plugin keeps the "test" prefix for its test source sets.
        if (name.startsWith(QLatin1String("test")))
            return textOf(QStringLiteral("flavor_name_starts_with_test")).arg(quoted(name));
        if (isAndroidVariantName(name))
            return textOf(QStringLiteral("flavor_name_android_reserved")).arg(name);
        if (seen.contains(name))
            return textOf(QStringLiteral("duplicate_flavor_name")).arg(quoted(name));
        seen.insert(name);
    }
    return std::nullopt;
}

// Tells whether the record has the minimum for a project: a well-formed name, some folder text and
// at least one platform. The package name may be empty, but if given it must be valid. The folder
// is not looked up on disk, and flavor names and reserved project names are not examined here.
bool ProjectConfig::isValid() const
{
    return !projectName.isEmpty() && !projectPath.isEmpty() && !platforms.isEmpty()
           && _isValidProjectName(projectName)
           && (packageName.isEmpty() || _isValidPackageName(packageName));
}

nlohmann::ordered_json ProjectConfig::toJson() const
{
    // Platforms are written in the order they were added, not in the order of the enumeration, and
    // fromJson() restores that order.
    auto platformList = nlohmann::ordered_json::array();
    for (PlatformType platform : platforms)
        platformList.push_back(qualifiedName(platform).toStdString());

    // ordered_json keeps keys in the order of assignment, whereas the plain json type sorts them,
    // so moving a line below changes the layout of the document. toStdString() gives UTF-8, which
    // the JSON library expects in its strings.
    nlohmann::ordered_json json;
    json["projectName"] = projectName.toStdString();
    json["packageName"] = packageName.toStdString();
    json["projectPath"] = projectPath.toStdString();
    json["platforms"] = platformList;
    json["flutterVersion"] = flutterVersion.toStdString();
    json["dartSdkVersion"] = dartSdkVersion.toStdString();
    json["architecture"] = qualifiedName(architecture).toStdString();
    json["features"] = nlohmann::ordered_json::array(); // FeatureType has no values yet
    json["selectedFeatureIds"] = fromStringList(selectedFeatureIds);
    json["featureVersions"] = fromStringMap(featureVersions);
    json["customPackages"] = fromStringList(customPackages);
    json["architecturePackageVersions"] = fromStringMap(architecturePackageVersions);
    json["useGetXTemplate"] = useGetXTemplate;
    json["useFlavors"] = useFlavors;
    json["flavorNames"] = fromStringList(flavorNames);
    json["appLogoPath"] = appLogoPath.toStdString();
    return json;
}

// Starts from a default record and overwrites only what the document gives. Keys it does not know
// are ignored. Names, versions and paths are taken as written, without applying the validity rules
// above.
ProjectConfig ProjectConfig::fromJson(const nlohmann::json &json)
{
    // Needed because find() on an array or a number simply finds nothing: without this check such
    // a document would load as a record full of defaults.
    if (!json.is_object())
        throw FormatException(QStringLiteral("A project configuration must be a JSON object"));

    ProjectConfig config;
    try {
        // Treats an explicit null like a missing key, so the default stays and the assigning
        // function never sees null. The other kinds are passed on, and the conversion inside that
        // function decides whether they fit.
        auto read = [&json](const char *key, auto assign) {
            if (auto it = json.find(key); it != json.end() && !it->is_null())
                assign(*it);
        };
        read("projectName", [&](const auto &v) { config.projectName = toQString(v); });
        read("packageName", [&](const auto &v) { config.packageName = toQString(v); });
        read("projectPath", [&](const auto &v) { config.projectPath = toQString(v); });
        // Unknown names are dropped and repeats are kept once. "PlatformType.web",
        // "PlatformType.mobile", "PlatformType.web" gives web, mobile: the outer loop follows the
        // document, which preserves its order.
        read("platforms", [&](const auto &v) {
            config.platforms.clear();
            for (const QString &name : toStringList(v)) {
                for (PlatformType platform : kAllPlatforms) {
                    if (name == qualifiedName(platform) && !config.platforms.contains(platform))
                        config.platforms << platform;
                }
            }
        });
        read("flutterVersion", [&](const auto &v) { config.flutterVersion = toQString(v); });
        read("dartSdkVersion", [&](const auto &v) { config.dartSdkVersion = toQString(v); });
        // An unknown name falls back to none, but a value that is not a string still raises.
        read("architecture", [&](const auto &v) {
            config.architecture = enumFromQualified(toQString(v), kAllArchitectures,
                                                    QStringLiteral("ArchitectureType"),
                                                    ArchitectureType::none);
        });
        read("selectedFeatureIds", [&](const auto &v) { config.selectedFeatureIds = toStringList(v); });
        read("featureVersions", [&](const auto &v) { config.featureVersions = toStringMap(v); });
        read("customPackages", [&](const auto &v) { config.customPackages = toStringList(v); });
        read("architecturePackageVersions",
             [&](const auto &v) { config.architecturePackageVersions = toStringMap(v); });
        // The parameter's type is deduced, so the template keyword is required for the compiler to
        // read get<bool> as a template call. Only true and false are accepted; 1 or "true" raises.
        read("useGetXTemplate", [&](const auto &v) { config.useGetXTemplate = v.template get<bool>(); });
        read("useFlavors", [&](const auto &v) { config.useFlavors = v.template get<bool>(); });
        // An empty list in the document replaces the three default flavors with none, while a
        // missing key or null keeps them.
        read("flavorNames", [&](const auto &v) { config.flavorNames = toStringList(v); });
        read("appLogoPath", [&](const auto &v) { config.appLogoPath = toQString(v); });
    } catch (const nlohmann::json::exception &error) {
        // Translates the JSON library's own exceptions, so callers handle one type for both a
        // wrong top level and a wrong value. The partly filled record is discarded with the
        // exception.
        throw FormatException(QStringLiteral("Malformed project configuration: %1")
                                  .arg(QString::fromUtf8(error.what())));
    }
    return config;
}

} // namespace vantelo
