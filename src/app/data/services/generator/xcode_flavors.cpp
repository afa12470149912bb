#include "app/data/services/generator/xcode_flavors.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/app_id_editor.h"
#include "app/data/services/generator/pbxproj.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace vantelo::XcodeFlavors {

namespace {

using Pbxproj::Node;

const QString kBaseConfigurations[] = {QStringLiteral("Debug"), QStringLiteral("Profile"), QStringLiteral("Release")};

// One change of the text: `length` characters at `at` become `text`.
struct Edit {
    qsizetype at = 0;
    qsizetype length = 0;
    QString text;
};

// The characters from..to of `text` with the edits (which lie inside that
// span and do not overlap) made; edits at the same place keep their order.
QString applyEdits(const QString &text, qsizetype from, qsizetype to, QList<Edit> edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
    QString result;
    qsizetype copied = from;
    for (const Edit &edit : std::as_const(edits)) {
        result += QStringView(text).mid(copied, edit.at - copied);
        result += edit.text;
        copied = edit.at + edit.length;
    }
    result += QStringView(text).mid(copied, to - copied);
    return result;
}

bool onlyBlanks(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

qsizetype lineStart(const QString &text, qsizetype at)
{
    return at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
}

qsizetype nextLineStart(const QString &text, qsizetype at)
{
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), at);
    return lineFeed < 0 ? text.size() : lineFeed + 1;
}

// Where an entry's own lines begin and end, when it stands on lines of its
// own as Xcode writes it; else the entry itself.
struct Span {
    qsizetype from = 0;
    qsizetype to = 0;
    bool wholeLines = false;
};

Span entrySpan(const QString &text, const Node &entry)
{
    const qsizetype from = lineStart(text, entry.entryStart);
    const qsizetype to = nextLineStart(text, entry.entryEnd);
    if (onlyBlanks(QStringView(text).mid(from, entry.entryStart - from))
        && QStringView(text).mid(entry.entryEnd, to - entry.entryEnd).trimmed().isEmpty())
        return {from, to, true};
    return {entry.entryStart, entry.entryEnd, false};
}

// The edit that makes `key` = `value` in a buildSettings dictionary, keeping
// its keys in Xcode's alphabetical order.
Edit settingEdit(const QString &text, const Node &settings, const QString &key, const QString &value)
{
    const QString written = Pbxproj::quoted(value);
    for (const Node &setting : settings.children) {
        if (setting.key == key)
            return {setting.start, setting.end - setting.start, written};
    }
    const QString entry = key + QStringLiteral(" = ") + written + QLatin1Char(';');
    const auto next = std::find_if(settings.children.cbegin(), settings.children.cend(),
                                   [&key](const Node &setting) { return setting.key > key; });
    if (next != settings.children.cend()) {
        const Span span = entrySpan(text, *next);
        if (!span.wholeLines)
            return {next->entryStart, 0, entry + QLatin1Char(' ')};
        return {span.from, 0, text.mid(span.from, next->entryStart - span.from) + entry + QLatin1Char('\n')};
    }
    if (!settings.children.empty()) {
        const Node &last = settings.children.back();
        const Span span = entrySpan(text, last);
        if (!span.wholeLines)
            return {last.entryEnd, 0, QLatin1Char(' ') + entry};
        return {span.to, 0, text.mid(span.from, last.entryStart - span.from) + entry + QLatin1Char('\n')};
    }
    const qsizetype closing = settings.end - 1;
    const qsizetype from = lineStart(text, closing);
    if (!onlyBlanks(QStringView(text).mid(from, closing - from)))
        return {closing, 0, entry};
    return {from, 0, text.mid(from, closing - from) + QLatin1Char('\t') + entry + QLatin1Char('\n')};
}

// A new object id: 24 hexadecimal digits from the flavor and the copied
// object's id, unlike any id or text already in the project.
QString derivedId(const QString &flavor, const QString &originalId, const QString &text, QSet<QString> &taken)
{
    for (int attempt = 0;; ++attempt) {
        QByteArray seed = (flavor + QLatin1Char('/') + originalId).toUtf8();
        if (attempt > 0)
            seed += '/' + QByteArray::number(attempt);
        const QString id = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(24))
                                   .toUpper();
        if (!taken.contains(id) && !text.contains(id)) {
            taken.insert(id);
            return id;
        }
    }
}

enum class Role { project, runner, tests, other };

// The objects of a parsed project that the edits look at.
struct Project {
    Node root;
    const Node *objects = nullptr;
    QHash<QString, const Node *> byId; // object entries
    QList<const Node *> configurationLists;
    QHash<QString, Role> roleOfList;
    QString runnerTargetId;
    QString projectListId;

    const Node *object(const QString &id) const { return byId.value(id); }
};

Project readProject(const QString &text)
{
    Project project;
    project.root = Pbxproj::parse(text);
    project.objects = project.root.find(u"objects");
    if (!project.objects || project.objects->kind != Node::Kind::dictionary)
        throw FormatException(QStringLiteral("Not a readable Xcode project: it has no objects"));
    for (const Node &entry : project.objects->children) {
        if (entry.kind != Node::Kind::dictionary)
            continue;
        project.byId.insert(entry.key, &entry);
        const QString isa = entry.text(u"isa");
        if (isa == QLatin1String("XCConfigurationList")) {
            project.configurationLists.append(&entry);
        } else if (isa == QLatin1String("PBXNativeTarget")) {
            const QString name = entry.text(u"name");
            if (name == QLatin1String("Runner")) {
                project.runnerTargetId = entry.key;
                project.roleOfList.insert(entry.text(u"buildConfigurationList"), Role::runner);
            } else if (name == QLatin1String("RunnerTests")) {
                project.roleOfList.insert(entry.text(u"buildConfigurationList"), Role::tests);
            }
        } else if (isa == QLatin1String("PBXProject")) {
            project.projectListId = entry.text(u"buildConfigurationList");
            project.roleOfList.insert(project.projectListId, Role::project);
        }
    }
    if (project.configurationLists.isEmpty())
        throw FormatException(QStringLiteral("The Xcode project has no build configuration lists"));
    if (project.runnerTargetId.isEmpty())
        throw FormatException(QStringLiteral("The Xcode project has no Runner target"));
    return project;
}

// The ids a configuration list names, in its order.
QStringList configurationIds(const Node &list)
{
    QStringList ids;
    const Node *configurations = list.find(u"buildConfigurations");
    if (configurations && configurations->kind == Node::Kind::array) {
        for (const Node &item : configurations->children)
            ids << item.value;
    }
    return ids;
}

QString listOwner(const Node &list)
{
    return QStringLiteral("the configuration list %1").arg(list.key);
}

const Node *settingsOf(const Node &configuration)
{
    const Node *settings = configuration.find(u"buildSettings");
    if (!settings || settings->kind != Node::Kind::dictionary)
        throw FormatException(QStringLiteral("The build configuration %1 has no build settings").arg(configuration.key));
    return settings;
}

struct FlavorSettings {
    QString bundleId;
    QString displayName; // empty: not set
};

FlavorSettings settingsFor(Role role, const Flavor &flavor)
{
    if (role == Role::runner)
        return {flavor.bundleId, flavor.displayName};
    if (role == Role::tests)
        return {flavor.bundleId + QStringLiteral(".RunnerTests"), {}};
    return {};
}

// The whole text of a copy of `original`, named `name`, with id `id`.
QString configurationCopy(const QString &text, const Node &original, const QString &id, const QString &name,
                          const FlavorSettings &settings)
{
    const Span span = entrySpan(text, original);
    QList<Edit> edits = {
            {original.entryStart, original.keyEnd - original.entryStart, id},
            {original.keyEnd, original.start - original.keyEnd, QStringLiteral(" /* %1 */ = ").arg(name)},
    };
    const Node *nameNode = original.find(u"name");
    if (!nameNode)
        throw FormatException(QStringLiteral("The build configuration %1 has no name").arg(original.key));
    edits.append({nameNode->start, nameNode->end - nameNode->start, Pbxproj::quoted(name)});
    const Node *buildSettings = settingsOf(original);
    if (!settings.bundleId.isEmpty())
        edits.append(settingEdit(text, *buildSettings, QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"), settings.bundleId));
    if (!settings.displayName.isEmpty())
        edits.append(settingEdit(text, *buildSettings, QLatin1String(kDisplayNameSetting), settings.displayName));
    QString copy = applyEdits(text, span.from, span.to, edits);
    if (!span.wholeLines)
        copy += QLatin1Char(' ');
    return copy;
}

struct NewObject {
    QString id;
    QString text;
};

} // namespace

QString folderName(ApplePlatform platform)
{
    return platform == ApplePlatform::ios ? QStringLiteral("ios") : QStringLiteral("macos");
}

QString displayName(ApplePlatform platform)
{
    return platform == ApplePlatform::ios ? QStringLiteral("iOS") : QStringLiteral("macOS");
}

QList<Flavor> flavorsFor(const QString &projectName, const QString &appleAppId, const QStringList &flavorNames)
{
    QList<Flavor> flavors;
    for (qsizetype i = 0; i < flavorNames.size(); ++i) {
        const QString &name = flavorNames.at(i);
        const bool last = i == flavorNames.size() - 1;
        const QString bundleId =
                last ? appleAppId : appleAppId + QLatin1Char('.') + AppIdEditor::appleBundleId(name);
        flavors.append({name, bundleId, CodeBase::flavorDisplayName(projectName, name)});
    }
    return flavors;
}

ProjectFacts readProjectFacts(const QString &pbxproj, ApplePlatform platform)
{
    const Project project = readProject(pbxproj);
    ProjectFacts facts{project.runnerTargetId, {}};
    const Node *list = project.object(project.projectListId);
    if (!list)
        return facts;
    const QString key = platform == ApplePlatform::ios ? QStringLiteral("IPHONEOS_DEPLOYMENT_TARGET")
                                                       : QStringLiteral("MACOSX_DEPLOYMENT_TARGET");
    // Release first: the configuration an App Store build uses.
    QStringList ids = configurationIds(*list);
    std::stable_sort(ids.begin(), ids.end(), [&project](const QString &a, const QString &b) {
        const auto isRelease = [&project](const QString &id) {
            const Node *configuration = project.object(id);
            return configuration && configuration->text(u"name") == QLatin1String("Release");
        };
        return isRelease(a) && !isRelease(b);
    });
    for (const QString &id : std::as_const(ids)) {
        const Node *configuration = project.object(id);
        const Node *settings = configuration ? configuration->find(u"buildSettings") : nullptr;
        if (settings && !settings->text(key).isEmpty()) {
            facts.deploymentTarget = settings->text(key);
            break;
        }
    }
    return facts;
}

QString addFlavorConfigurations(const QString &pbxproj, const QList<Flavor> &flavors, const QString &plainDisplayName)
{
    const Project project = readProject(pbxproj);
    QSet<QString> taken(project.byId.keyBegin(), project.byId.keyEnd());
    QList<Edit> edits;
    QList<NewObject> newObjects;
    QList<const Node *> configurations; // every XCBuildConfiguration, in file order

    for (const Node &entry : project.objects->children) {
        if (entry.kind == Node::Kind::dictionary && entry.text(u"isa") == QLatin1String("XCBuildConfiguration"))
            configurations.append(&entry);
    }

    for (const Node *list : std::as_const(project.configurationLists)) {
        const Role role = project.roleOfList.value(list->key, Role::other);
        const Node *items = list->find(u"buildConfigurations");
        if (!items || items->kind != Node::Kind::array || items->children.empty())
            throw FormatException(QStringLiteral("The Xcode project's %1 names no configurations").arg(listOwner(*list)));

        QHash<QString, const Node *> byName; // lower-case: Xcode and the Flutter tool ignore case
        for (const QString &id : configurationIds(*list)) {
            const Node *configuration = project.object(id);
            if (!configuration)
                throw FormatException(QStringLiteral("The Xcode project's %1 names the missing object %2")
                                              .arg(listOwner(*list), id));
            byName.insert(configuration->text(u"name").toLower(), configuration);
        }
        for (const QString &base : kBaseConfigurations) {
            if (!byName.contains(base.toLower()))
                throw FormatException(
                        QStringLiteral("The Xcode project's %1 has no %2 configuration").arg(listOwner(*list), base));
        }

        const Node &lastItem = items->children.back();
        const qsizetype itemLine = lineStart(pbxproj, lastItem.entryStart);
        const QString itemIndent = onlyBlanks(QStringView(pbxproj).mid(itemLine, lastItem.entryStart - itemLine))
                                           ? pbxproj.mid(itemLine, lastItem.entryStart - itemLine)
                                           : QString();
        QString listAddition;
        for (const Flavor &flavor : flavors) {
            for (const QString &base : kBaseConfigurations) {
                const QString name = base + QLatin1Char('-') + flavor.name;
                if (byName.contains(name.toLower()))
                    continue;
                const Node *original = byName.value(base.toLower());
                const QString id = derivedId(flavor.name, original->key, pbxproj, taken);
                newObjects.append({id, configurationCopy(pbxproj, *original, id, name, settingsFor(role, flavor))});
                listAddition += (itemIndent.isEmpty() ? QStringLiteral(" ") : QLatin1Char('\n') + itemIndent)
                                + QStringLiteral("%1 /* %2 */,").arg(id, name);
            }
        }
        if (!listAddition.isEmpty()) {
            // After the last item's ',' (one is added when it has none).
            const bool hasComma = pbxproj.at(lastItem.entryEnd - 1) == QLatin1Char(',');
            edits.append({lastItem.entryEnd, 0, (hasComma ? QString() : QStringLiteral(",")) + listAddition});
        }
        if (role == Role::runner) {
            for (const QString &base : kBaseConfigurations) {
                edits.append(settingEdit(pbxproj, *settingsOf(*byName.value(base.toLower())),
                                         QLatin1String(kDisplayNameSetting), plainDisplayName));
            }
        }
    }

    // Xcode keeps the objects of a section in the order of their ids.
    std::sort(newObjects.begin(), newObjects.end(), [](const NewObject &a, const NewObject &b) { return a.id < b.id; });
    for (const NewObject &object : std::as_const(newObjects)) {
        const auto next = std::find_if(configurations.cbegin(), configurations.cend(),
                                       [&object](const Node *configuration) { return configuration->key > object.id; });
        const qsizetype at = next != configurations.cend() ? entrySpan(pbxproj, **next).from
                                                           : entrySpan(pbxproj, *configurations.back()).to;
        edits.append({at, 0, object.text});
    }
    return applyEdits(pbxproj, 0, pbxproj.size(), edits);
}

QString describeConfigurations(ApplePlatform platform, const QList<Flavor> &flavors, const QString &plainDisplayName)
{
    QStringList names;
    for (const Flavor &flavor : flavors)
        names << flavor.name;
    const QString targets = textOf(platform == ApplePlatform::ios ? QStringLiteral("plan_xcode_targets_ios")
                                                                  : QStringLiteral("plan_xcode_targets_macos"));
    QStringList lines;
    lines << textOf(QStringLiteral("plan_xcode_configurations"))
                     .arg(OutsideText::leftToRight(names.join(QStringLiteral(", "))), targets);
    lines << QString() << textOf(QStringLiteral("plan_xcode_runner_sets"))
          << QStringLiteral("    %1 = %2;").arg(QLatin1String(kDisplayNameSetting), Pbxproj::quoted(plainDisplayName));
    for (const Flavor &flavor : flavors) {
        lines << QString()
              << textOf(QStringLiteral("plan_xcode_flavor_sets")).arg(flavor.name)
              << QStringLiteral("    %1 = %2;").arg(QLatin1String(kDisplayNameSetting), Pbxproj::quoted(flavor.displayName))
              << QStringLiteral("    PRODUCT_BUNDLE_IDENTIFIER = %1;").arg(Pbxproj::quoted(flavor.bundleId))
              << textOf(QStringLiteral("plan_xcode_tests_sets"))
              << QStringLiteral("    PRODUCT_BUNDLE_IDENTIFIER = %1;")
                         .arg(Pbxproj::quoted(flavor.bundleId + QStringLiteral(".RunnerTests")));
    }
    return lines.join(QLatin1Char('\n'));
}

QString plainDisplayName(ApplePlatform platform, const QString &projectName)
{
    return platform == ApplePlatform::ios ? CodeBase::appDisplayName(projectName) : QStringLiteral("$(PRODUCT_NAME)");
}

namespace {

void requireWellFormedXml(const QString &text, const QString &what)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        throw FormatException(QStringLiteral("Not a readable %1: %2 on line %3")
                                      .arg(what, reader.errorString())
                                      .arg(reader.lineNumber()));
    }
}

} // namespace

QString useDisplayNameSetting(const QString &infoPlist, ApplePlatform platform)
{
    requireWellFormedXml(infoPlist, QStringLiteral("Info.plist"));
    const QString key = platform == ApplePlatform::ios ? QStringLiteral("CFBundleDisplayName")
                                                       : QStringLiteral("CFBundleName");
    const QString value = QStringLiteral("$(%1)").arg(QLatin1String(kDisplayNameSetting));
    const QRegularExpression entry(QStringLiteral("<key>%1</key>\\s*<string>([^<]*)</string>").arg(key));
    const QRegularExpressionMatch match = entry.match(infoPlist);
    QString result = infoPlist;
    if (match.hasMatch()) {
        result.replace(match.capturedStart(1), match.capturedLength(1), value);
        return result;
    }
    static const QRegularExpression dictionary(QStringLiteral("<dict>[ \\t]*\\n?"));
    const QRegularExpressionMatch opening = dictionary.match(infoPlist);
    if (!opening.hasMatch())
        throw FormatException(QStringLiteral("Info.plist has no dictionary"));
    result.insert(opening.capturedEnd(0),
                  QStringLiteral("\t<key>%1</key>\n\t<string>%2</string>\n").arg(key, value));
    return result;
}

QString flavorScheme(const QString &runnerScheme, const QString &flavor, const QString &runnerTargetId)
{
    requireWellFormedXml(runnerScheme, QStringLiteral("Xcode scheme"));
    static const QRegularExpression actionTag(
            QStringLiteral("<(LaunchAction|TestAction|AnalyzeAction|ProfileAction|ArchiveAction)\\b([^>]*)>"));
    static const QRegularExpression configurationAttribute(QStringLiteral("\\bbuildConfiguration\\s*=\\s*\"([^\"]*)\""));
    static const QRegularExpression referenceTag(QStringLiteral("<BuildableReference\\b[^>]*>"));
    static const QRegularExpression runnerName(QStringLiteral("\\bBlueprintName\\s*=\\s*\"Runner\""));
    static const QRegularExpression identifierAttribute(QStringLiteral("\\bBlueprintIdentifier\\s*=\\s*\"([^\"]*)\""));

    QList<Edit> edits;
    for (auto tags = actionTag.globalMatch(runnerScheme); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        const QString action = tag.captured(1);
        const QString base = action == QLatin1String("ProfileAction")   ? QStringLiteral("Profile")
                             : action == QLatin1String("ArchiveAction") ? QStringLiteral("Release")
                                                                        : QStringLiteral("Debug");
        const QString configuration = base + QLatin1Char('-') + flavor;
        const QRegularExpressionMatch attribute = configurationAttribute.match(tag.captured(2));
        if (attribute.hasMatch()) {
            edits.append({tag.capturedStart(2) + attribute.capturedStart(1), attribute.capturedLength(1), configuration});
        } else {
            edits.append({tag.capturedEnd(1), 0, QStringLiteral(" buildConfiguration = \"%1\"").arg(configuration)});
        }
    }
    if (edits.isEmpty())
        throw FormatException(QStringLiteral("The Xcode scheme has no actions"));
    bool referencesRunner = false;
    for (auto tags = referenceTag.globalMatch(runnerScheme); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        if (!runnerName.match(tag.captured(0)).hasMatch())
            continue;
        const QRegularExpressionMatch identifier = identifierAttribute.match(tag.captured(0));
        if (!identifier.hasMatch())
            continue;
        referencesRunner = true;
        edits.append({tag.capturedStart(0) + identifier.capturedStart(1), identifier.capturedLength(1), runnerTargetId});
    }
    if (!referencesRunner)
        throw FormatException(QStringLiteral("The Xcode scheme does not build the Runner target"));
    return applyEdits(runnerScheme, 0, runnerScheme.size(), edits);
}

QString defaultDeploymentTarget(ApplePlatform platform)
{
    return platform == ApplePlatform::ios ? QStringLiteral("12.0") : QStringLiteral("10.14");
}

namespace {

// The Flutter tool's Podfiles (templates/cocoapods in flutter_tools, 3.24).
// %1 is the platform line, %2 the configuration mapping.
const char kIosPodfile[] = R"(# Uncomment this line to define a global platform for your project
%1

# CocoaPods analytics sends network stats synchronously affecting flutter build latency.
ENV['COCOAPODS_DISABLE_STATS'] = 'true'

project 'Runner', {
%2}

def flutter_root
  generated_xcode_build_settings_path = File.expand_path(File.join('..', 'Flutter', 'Generated.xcconfig'), __FILE__)
  unless File.exist?(generated_xcode_build_settings_path)
    raise "#{generated_xcode_build_settings_path} must exist. If you're running pod install manually, make sure flutter pub get is executed first"
  end

  File.foreach(generated_xcode_build_settings_path) do |line|
    matches = line.match(/FLUTTER_ROOT\=(.*)/)
    return matches[1].strip if matches
  end
  raise "FLUTTER_ROOT not found in #{generated_xcode_build_settings_path}. Try deleting Generated.xcconfig, then run flutter pub get"
end

require File.expand_path(File.join('packages', 'flutter_tools', 'bin', 'podhelper'), flutter_root)

flutter_ios_podfile_setup

target 'Runner' do
  use_frameworks!
  use_modular_headers!

  flutter_install_all_ios_pods File.dirname(File.realpath(__FILE__))
  target 'RunnerTests' do
    inherit! :search_paths
  end
end

post_install do |installer|
  installer.pods_project.targets.each do |target|
    flutter_additional_ios_build_settings(target)
  end
end
)";

const char kMacosPodfile[] = R"(%1

# CocoaPods analytics sends network stats synchronously affecting flutter build latency.
ENV['COCOAPODS_DISABLE_STATS'] = 'true'

project 'Runner', {
%2}

def flutter_root
  generated_xcode_build_settings_path = File.expand_path(File.join('..', 'Flutter', 'ephemeral', 'Flutter-Generated.xcconfig'), __FILE__)
  unless File.exist?(generated_xcode_build_settings_path)
    raise "#{generated_xcode_build_settings_path} must exist. If you're running pod install manually, make sure \"flutter pub get\" is executed first"
  end

  File.foreach(generated_xcode_build_settings_path) do |line|
    matches = line.match(/FLUTTER_ROOT\=(.*)/)
    return matches[1].strip if matches
  end
  raise "FLUTTER_ROOT not found in #{generated_xcode_build_settings_path}. Try deleting Flutter-Generated.xcconfig, then run \"flutter pub get\""
end

require File.expand_path(File.join('packages', 'flutter_tools', 'bin', 'podhelper'), flutter_root)

flutter_macos_podfile_setup

target 'Runner' do
  use_frameworks!
  use_modular_headers!

  flutter_install_all_macos_pods File.dirname(File.realpath(__FILE__))
  target 'RunnerTests' do
    inherit! :search_paths
  end
end

post_install do |installer|
  installer.pods_project.targets.each do |target|
    flutter_additional_macos_build_settings(target)
  end
end
)";

} // namespace

QString podfile(ApplePlatform platform, const QString &deploymentTarget, const QStringList &flavorNames)
{
    static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+){0,2}$"));
    // The version comes from a file; only a plain version goes into Ruby code.
    const QString target = version.match(deploymentTarget).hasMatch() ? deploymentTarget
                                                                      : defaultDeploymentTarget(platform);
    QString mapping;
    const auto map = [&mapping](const QString &configuration, const char *mode) {
        mapping += QStringLiteral("  '%1' => :%2,\n").arg(configuration, QLatin1String(mode));
    };
    map(QStringLiteral("Debug"), "debug");
    map(QStringLiteral("Profile"), "release");
    map(QStringLiteral("Release"), "release");
    for (const QString &flavor : flavorNames) {
        map(QStringLiteral("Debug-") + flavor, "debug");
        map(QStringLiteral("Profile-") + flavor, "release");
        map(QStringLiteral("Release-") + flavor, "release");
    }
    if (platform == ApplePlatform::ios)
        return QString::fromUtf8(kIosPodfile).arg(QStringLiteral("platform :ios, '%1'").arg(target), mapping);
    return QString::fromUtf8(kMacosPodfile).arg(QStringLiteral("platform :osx, '%1'").arg(target), mapping);
}

} // namespace vantelo::XcodeFlavors
