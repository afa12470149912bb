/*
 * Writes the reusable part of a project configuration as a JSON preset, and reads such a preset
 * back into a configuration plus a list of messages on what was left out. Reading runs from the
 * size and depth limits through the parser to PresetReader, which hands each key to a handler from
 * its table. A document that is too large, too deep or not a JSON object raises an exception,
 * while a setting that cannot be used costs only that setting or one entry of it. A caller with a
 * release catalogue then runs checkSdk, and applyTo merges the result into a project while keeping
 * that project's identity.
 */
#include "app/data/models/preset.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/models/selected_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace vantelo {

namespace {

// A preset nests two levels (the document, a list or map in it); this leaves room
// for hand edits and none for a file built to exhaust the parser.
constexpr int kMaximumDepth = 8;
// A hostile file can hold thousands of unknown keys; people read the first few.
constexpr qsizetype kMaximumSkippedLines = 20;

// Keys a ProjectConfig document has that describe one project only.
const QStringList &projectOnlyKeys()
{
    // Used in both directions: toJson leaves these keys out, and the reader reports them instead
    // of applying them.
    static const QStringList keys = {QStringLiteral("projectName"), QStringLiteral("projectPath"),
                                     QStringLiteral("packageName"), QStringLiteral("appLogoPath")};
    return keys;
}

// A value quoted in a message: short, on one line.
QString shown(const QString &text)
{
    // The cut counts UTF-16 units, so a 50-unit text becomes its first 40 plus the ellipsis. Line
    // breaks and other control or format characters then turn into spaces, which keeps one message
    // on one line.
    constexpr qsizetype kShownLength = 40;
    QString line = text.size() > kShownLength ? text.left(kShownLength) + QStringLiteral("…") : text;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    return line;
}

// A string is shown without its JSON quotes; another kind appears as its compact JSON text.
QString shown(const nlohmann::json &value)
{
    return shown(value.is_string() ? QString::fromStdString(value.get<std::string>())
                                   : QString::fromStdString(value.dump()));
}

// The JSON kinds a preset setting may have, and how a message names them.
enum class Kind { text, list, map, flag };

// Looks at the outer kind only. The items of a list or map are left to the configuration's reader,
// which convert() calls.
bool hasKind(const nlohmann::json &value, Kind kind)
{
    switch (kind) {
    case Kind::text: return value.is_string();
    case Kind::list: return value.is_array();
    case Kind::map: return value.is_object();
    case Kind::flag: return value.is_boolean();
    }
    return false;
}

QString kindWords(Kind kind)
{
    switch (kind) {
    case Kind::text: return textOf(QStringLiteral("preset_kind_text"));
    case Kind::list: return textOf(QStringLiteral("preset_kind_list"));
    case Kind::map: return textOf(QStringLiteral("preset_kind_map"));
    case Kind::flag: return textOf(QStringLiteral("preset_kind_flag"));
    }
    return {};
}

// Reads one document into a PresetLoad, noting what it leaves out.
class PresetReader
{
public:
    explicit PresetReader(const nlohmann::json &document)
        : m_document(document)
    {
    }

    PresetLoad read()
    {
        // nlohmann::json keeps object keys sorted, so settings are taken and messages listed in
        // key order, not in the order of the file. The handlers must therefore not depend on one
        // another.
        for (const auto &[key, value] : m_document.items()) {
            const QString name = QString::fromStdString(key);
            if (value.is_null() || key == "format" || key == "features")
                continue; // nothing said, the format mark, and a list with no values yet
            // Tested before the table lookup, since these keys have no row there and would
            // otherwise be reported as unknown.
            if (projectOnlyKeys().contains(name)) {
                skip(textOf(QStringLiteral("preset_skipped_project_only")).arg(name));
                continue;
            }
            const Setting *setting = find(name);
            if (!setting) {
                skip(textOf(QStringLiteral("preset_skipped_unknown")).arg(shown(name)));
                continue;
            }
            // The handlers rely on this test: several call get<std::string>() directly, which
            // throws nlohmann's own type error on another kind, and convert() does not catch that.
            if (!hasKind(value, setting->kind)) {
                skip(textOf(QStringLiteral("preset_skipped_kind")).arg(name, kindWords(setting->kind)));
                continue;
            }
            setting->take(name, value);
        }
        // The surplus is counted before the list is cut. With 25 messages, more is 5, the first 20
        // stay and one closing line stands for the rest, 21 in all.
        if (m_skipped.size() > kMaximumSkippedLines) {
            const qsizetype more = m_skipped.size() - kMaximumSkippedLines;
            m_skipped.resize(kMaximumSkippedLines);
            m_skipped << textOf(QStringLiteral("preset_skipped_more")).arg(more);
        }
        m_load.skipped = m_skipped;
        return m_load;
    }

private:
    // One row of the table: the JSON key, the kind its value must have, and the handler that
    // stores the value in m_load or reports why it was skipped.
    struct Setting {
        const char *key;
        Kind kind;
        std::function<void(const QString &, const nlohmann::json &)> take;
    };

    void skip(const QString &line) { m_skipped << line; }
    void skipBecause(const QString &key, const QString &reason)
    {
        skip(textOf(QStringLiteral("preset_skipped_reason")).arg(key, reason));
    }

    // The configuration's own reader converts the value, so a preset reads
    // each setting exactly as a saved configuration does.
    ProjectConfig converted(const QString &key, const nlohmann::json &value)
    {
        // The document holds just this key, so the other members of the result say nothing about
        // the preset. A caller may copy only the member that belongs to the key.
        nlohmann::json single = nlohmann::json::object();
        single[key.toStdString()] = value;
        return ProjectConfig::fromJson(single);
    }

    // Runs the conversion; a list item or map value of the wrong kind skips the setting.
    void convert(const QString &key, const nlohmann::json &value, Kind kind,
                 const std::function<void(const ProjectConfig &)> &take)
    {
        // The take callback runs only after the conversion has succeeded, so a value that fails it
        // leaves m_load as it was.
        try {
            take(converted(key, value));
        } catch (const FormatException &) {
            skip(textOf(QStringLiteral("preset_skipped_kind")).arg(key, kindWords(kind)));
        }
    }

    void takePlatforms(const QString &key, const nlohmann::json &value)
    {
        convert(key, value, Kind::list, [&](const ProjectConfig &read) {
            m_load.config.platforms = read.platforms;
            // The configuration's reader passes over names it does not know; a preset says so.
            for (const auto &item : value) {
                // Reading the item as a string without a test relies on the conversion above
                // having refused a list with items of another kind.
                const QString text = QString::fromStdString(item.get<std::string>());
                const bool known = std::any_of(std::begin(kAllPlatforms), std::end(kAllPlatforms),
                                               [&](PlatformType p) { return qualifiedName(p) == text; });
                if (!known)
                    skip(textOf(QStringLiteral("preset_skipped_value")).arg(key, shown(text)));
            }
        });
    }

    void takeArchitecture(const QString &key, const nlohmann::json &value)
    {
        convert(key, value, Kind::text, [&](const ProjectConfig &read) {
            // Unknown names read as `none`; only the exact name of none means it.
            if (qualifiedName(read.architecture) != QString::fromStdString(value.get<std::string>()))
                skip(textOf(QStringLiteral("preset_skipped_value")).arg(key, shown(value)));
            else
                m_load.config.architecture = read.architecture;
        });
    }

    void takeIdeOption(const QString &key, const nlohmann::json &value)
    {
        // The configuration document leaves the IDE out; presets keep it by its JSON name.
        const QString text = QString::fromStdString(value.get<std::string>());
        // The match is exact and uses enumName, the same form toJson writes. If none fits,
        // ideOption keeps its default.
        for (IDEOption option : kAllIdeOptions) {
            if (enumName(option) == text) {
                m_load.config.ideOption = option;
                return;
            }
        }
        skip(textOf(QStringLiteral("preset_skipped_value")).arg(key, shown(text)));
    }

    // Offline the catalogue cannot vouch for the version, and it is handed to FVM as an argument.
    void takeFlutterVersion(const QString &key, const nlohmann::json &value)
    {
        const QString version = QString::fromStdString(value.get<std::string>());
        // The marker for the SDK on the path is tested first, because it is not stored as a
        // version: it sets the flag and leaves flutterVersion alone. An empty text is accepted and
        // means that no version was chosen.
        if (version == QLatin1String(Preset::kFlutterOnPath))
            m_load.config.flutterOnPath = true;
        else if (!version.isEmpty() && !OutsideText::isReleaseVersion(version))
            skip(textOf(QStringLiteral("preset_skipped_not_version")).arg(key, shown(version)));
        else
            m_load.config.flutterVersion = version;
    }

    void takePackagePrefix(const QString &key, const nlohmann::json &value)
    {
        const QString prefix = QString::fromStdString(value.get<std::string>());
        // A prefix is only part of a package name, so it is tested with a sample last segment:
        // "com.example" is checked as "com.example.app". An empty prefix passes and later leaves
        // the project's package name unchanged.
        if (!prefix.isEmpty() && !ProjectConfig::_isValidPackageName(prefix + QStringLiteral(".app")))
            skip(textOf(QStringLiteral("preset_skipped_prefix")).arg(key, shown(prefix)));
        else
            m_load.packagePrefix = prefix;
    }

    void takeCustomPackages(const QString &key, const nlohmann::json &value)
    {
        convert(key, value, Kind::list, [&](const ProjectConfig &read) {
            QStringList kept;
            for (const QString &entry : read.customPackages) {
                // Splits at the first colon: "http: ^1.2.0" gives the name "http" and the
                // constraint "^1.2.0". Without a colon the index is -1, for which left() returns
                // the whole entry, and the constraint is empty.
                const qsizetype colon = entry.indexOf(QLatin1Char(':'));
                const QString name = entry.left(colon).trimmed();
                const QString constraint = colon < 0 ? QString() : entry.mid(colon + 1).trimmed();
                const QString problem = SelectedPackage::dependencyProblem(name, constraint);
                // A refused entry drops out alone and the others stay. Kept entries are rebuilt,
                // so the spacing around the colon becomes uniform.
                if (!problem.isEmpty())
                    skipBecause(key + QStringLiteral(" › ") + shown(entry), problem);
                else
                    kept << name + QStringLiteral(": ") + constraint;
            }
            m_load.config.customPackages = kept;
        });
    }

    void takeArchitectureVersions(const QString &key, const nlohmann::json &value)
    {
        convert(key, value, Kind::map, [&](const ProjectConfig &read) {
            QMap<QString, QString> kept;
            // Checked pair by pair with the same rule as the custom packages, so one bad version
            // does not cost the whole map.
            for (auto it = read.architecturePackageVersions.cbegin(); it != read.architecturePackageVersions.cend(); ++it) {
                const QString problem = SelectedPackage::dependencyProblem(it.key(), it.value());
                if (!problem.isEmpty())
                    skipBecause(key + QStringLiteral(" › ") + shown(it.key()), problem);
                else
                    kept.insert(it.key(), it.value());
            }
            m_load.config.architecturePackageVersions = kept;
        });
    }

    void takeFlavorNames(const QString &key, const nlohmann::json &value)
    {
        convert(key, value, Kind::list, [&](const ProjectConfig &read) {
            // The names are judged as one list, so a single problem drops the whole setting and
            // the default flavors remain.
            if (const auto problem = ProjectConfig::_flavorNamesProblem(read.flavorNames))
                skipBecause(key, *problem);
            else
                m_load.config.flavorNames = read.flavorNames;
        });
    }

    const Setting *find(const QString &key) const
    {
        // The returned pointer refers into m_settings, which is const and lives as long as the
        // reader. Null means the key is unknown.
        for (const Setting &setting : m_settings) {
            if (key == QLatin1String(setting.key))
                return &setting;
        }
        return nullptr;
    }

    // A plain setting: converted by the configuration's reader and copied.
    Setting plain(const char *key, Kind kind, std::function<void(ProjectConfig &, const ProjectConfig &)> copy)
    {
        // The handler captures this, so it writes to the reader that built the table. A copied
        // reader would carry handlers still bound to the first one.
        return {key, kind, [this, kind, copy = std::move(copy)](const QString &name, const nlohmann::json &value) {
                    convert(name, value, kind, [&](const ProjectConfig &read) { copy(m_load.config, read); });
                }};
    }

    // Held by reference: the parsed document must outlive the reader, as the local variable in
    // Preset::read does.
    const nlohmann::json &m_document;
    PresetLoad m_load;
    QStringList m_skipped;
    using Take = void (PresetReader::*)(const QString &, const nlohmann::json &);
    Setting bound(const char *key, Kind kind, Take take)
    {
        return {key, kind, [this, take](const QString &name, const nlohmann::json &value) { (this->*take)(name, value); }};
    }
    // The keys a preset may set. toJson copies whatever ProjectConfig::toJson writes apart from
    // the excluded keys, so a new configuration key needs a row here too, or a saved preset would
    // report it as unknown when read back. The order of the rows has no effect, because read()
    // follows the document.
    const QList<Setting> m_settings = {
            bound("packagePrefix", Kind::text, &PresetReader::takePackagePrefix),
            bound("platforms", Kind::list, &PresetReader::takePlatforms),
            bound("flutterVersion", Kind::text, &PresetReader::takeFlutterVersion),
            plain("dartSdkVersion", Kind::text, [](ProjectConfig &to, const ProjectConfig &from) {
                to.dartSdkVersion = from.dartSdkVersion;
            }),
            bound("architecture", Kind::text, &PresetReader::takeArchitecture),
            plain("selectedFeatureIds", Kind::list, [](ProjectConfig &to, const ProjectConfig &from) {
                to.selectedFeatureIds = from.selectedFeatureIds;
            }),
            plain("featureVersions", Kind::map, [](ProjectConfig &to, const ProjectConfig &from) {
                to.featureVersions = from.featureVersions;
            }),
            bound("customPackages", Kind::list, &PresetReader::takeCustomPackages),
            bound("architecturePackageVersions", Kind::map, &PresetReader::takeArchitectureVersions),
            plain("useGetXTemplate", Kind::flag, [](ProjectConfig &to, const ProjectConfig &from) {
                to.useGetXTemplate = from.useGetXTemplate;
            }),
            plain("useFlavors", Kind::flag, [](ProjectConfig &to, const ProjectConfig &from) {
                to.useFlavors = from.useFlavors;
            }),
            bound("flavorNames", Kind::list, &PresetReader::takeFlavorNames),
            bound("ideOption", Kind::text, &PresetReader::takeIdeOption),
    };
};

} // namespace

QByteArray Preset::toJson(const ProjectConfig &config)
{
    nlohmann::ordered_json document;
    // The ordered document keeps insertion order, so the format mark and the prefix come first in
    // the file.
    document["format"] = kFormat;
    document["packagePrefix"] = packagePrefixOf(config.packageName).toStdString();
    const nlohmann::ordered_json whole = config.toJson();
    for (const auto &[key, value] : whole.items()) {
        if (key != "features" && !projectOnlyKeys().contains(QString::fromStdString(key)))
            document[key] = value;
    }
    document["ideOption"] = enumName(config.ideOption).toStdString();
    // Must follow the copy loop, which would otherwise put the configuration's own versions back
    // over these two values.
    if (config.flutterOnPath) {
        document["flutterVersion"] = kFlutterOnPath;
        document["dartSdkVersion"] = ""; // whatever that SDK brings when the preset is used
    }
    return QByteArray::fromStdString(document.dump(2)) + '\n';
}

PresetLoad Preset::read(const QByteArray &json)
{
    // A document of exactly kMaximumSize bytes is accepted. Size and nesting are checked on the
    // raw bytes, before the parser builds a tree from them.
    if (json.size() > kMaximumSize)
        throw FormatException(textOf(QStringLiteral("preset_too_large")).arg(kMaximumSize / 1024));
    if (jsonNestsDeeperThan(json.constData(), std::size_t(json.size()), kMaximumDepth))
        throw FormatException(textOf(QStringLiteral("preset_too_deep")));
    nlohmann::json document;
    // The parser's exceptions become FormatException, the one type load() catches. Empty input
    // ends here as well, since it is not a JSON value.
    try {
        document = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::exception &error) {
        throw FormatException(textOf(QStringLiteral("preset_not_json")).arg(QString::fromUtf8(error.what())));
    }
    // Valid JSON may also be a bare list, text or number, which has no keys to read.
    if (!document.is_object())
        throw FormatException(textOf(QStringLiteral("preset_not_object")));
    return PresetReader(document).read();
}

PresetLoad Preset::read(const QByteArray &json, const QList<Release> &catalogue)
{
    PresetLoad preset = read(json);
    checkSdk(preset, catalogue);
    return preset;
}

// Accepts a version only if the catalogue has it on the stable channel, and then takes the Dart
// version from that release, whatever the preset said. Without a match both versions are cleared,
// so an empty catalogue clears any named version.
void Preset::checkSdk(PresetLoad &preset, const QList<Release> &catalogue)
{
    ProjectConfig &config = preset.config;
    if (config.flutterVersion.isEmpty())
        return;
    for (const Release &release : catalogue) {
        if (release.channel == QLatin1String("stable") && release.version == config.flutterVersion) {
            config.dartSdkVersion = release.dartSdkVersion;
            return;
        }
    }
    // The message must be built before the version is cleared. It is added after the reader has
    // capped its list, so it is still shown when that list is full.
    preset.skipped << textOf(QStringLiteral("preset_skipped_not_stable"))
                              .arg(QStringLiteral("flutterVersion"), shown(config.flutterVersion));
    config.flutterVersion.clear();
    config.dartSdkVersion.clear();
}

// Reports each failure it handles as an Exception that names the file. It does not consult a
// catalogue, so a version read here has passed only the format test until checkSdk runs.
PresetLoad Preset::load(const QString &filePath)
{
    const auto fail = [&filePath](const QString &reason) {
        return Exception(textOf(QStringLiteral("preset_cannot_read")).arg(QDir::toNativeSeparators(filePath), reason));
    };
    // A regular file only, and never past the cap: a FIFO or /dev/zero must not
    // hang or fill memory. One byte more than the cap, for read() to refuse.
    QString reason;
    const std::unique_ptr<QFile> file = FileUtils::tryOpenRegularFile(filePath, reason);
    if (!file)
        throw fail(reason);
    const QByteArray text = file->read(kMaximumSize + 1);
    // A failed read can also return empty or partial bytes, so the error state is checked before
    // the text is parsed.
    if (file->error() != QFileDevice::NoError)
        throw fail(file->errorString());
    try {
        return read(text);
    } catch (const FormatException &error) {
        throw fail(error.message());
    }
}

void Preset::save(const QString &filePath, const ProjectConfig &config)
{
    // The parent folder is made first, so a preset can be saved into a folder that does not exist
    // yet.
    FileUtils::makePath(QFileInfo(filePath).absolutePath());
    FileUtils::writeText(filePath, QString::fromUtf8(toJson(config)));
}

void Preset::applyTo(ProjectConfig &target, const PresetLoad &preset)
{
    // Starts from the preset's configuration, not the project's, so a setting the preset left out
    // falls back to its default instead of keeping the project's value. Only the four members
    // below are carried over.
    ProjectConfig applied = preset.config;
    applied.projectName = target.projectName;
    applied.projectPath = target.projectPath;
    applied.appLogoPath = target.appLogoPath;
    applied.packageName = target.packageName;
    // The package name is rebuilt only when both parts are known: "com.example" and "shop" give
    // "com.example.shop". Otherwise the project's current name stays.
    if (!preset.packagePrefix.isEmpty() && !target.projectName.isEmpty())
        applied.packageName = packageNameFor(preset.packagePrefix, target.projectName);
    target = applied;
}

QString Preset::packagePrefixOf(const QString &packageName)
{
    // Cuts at the last dot: "com.example.shop" gives "com.example". A name without a dot (-1) or
    // with its only dot in front (0) has no prefix and gives an empty string.
    const qsizetype dot = packageName.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : packageName.left(dot);
}

QString Preset::packageNameFor(const QString &prefix, const QString &projectName)
{
    // An empty part would leave a leading or trailing dot, so the result is empty instead.
    if (prefix.isEmpty() || projectName.isEmpty())
        return {};
    return prefix + QLatin1Char('.') + projectName;
}

} // namespace vantelo
