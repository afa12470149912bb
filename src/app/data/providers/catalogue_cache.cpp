#include "app/data/providers/catalogue_cache.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantelo {

namespace {

// The copy is this program's own file, yet it may be cut short or edited by hand.
constexpr qint64 kMaximumCopySize = 64 * 1024 * 1024;
constexpr int kFormat = 1;
// The copy nests four levels (copy, catalogue, releases, release).
constexpr int kMaximumDepth = 8;

} // namespace

CatalogueCache::CatalogueCache(QString folder, QString catalogueFile)
    : m_folder(std::move(folder))
    , m_catalogueFile(std::move(catalogueFile))
{
}

QString CatalogueCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString CatalogueCache::filePath() const
{
    return QDir(m_folder).filePath(m_catalogueFile);
}

void CatalogueCache::store(const FlutterVersion &catalogue, const QDateTime &savedAt) const
{
    nlohmann::ordered_json copy;
    copy["format"] = kFormat;
    copy["saved_at"] = formatIso8601DateTime(savedAt.toUTC()).toStdString();
    // Ahead of the catalogue, so a shell completion reads these and stops.
    nlohmann::ordered_json stable = nlohmann::ordered_json::array();
    for (const Release &release : catalogue.releases) {
        if (release.channel == QLatin1String("stable"))
            stable.push_back(release.version.toStdString());
    }
    copy["stable_versions"] = stable;
    copy["catalogue"] = catalogue.toJson();
    FileUtils::makePath(m_folder);
    FileUtils::writeText(filePath(), QString::fromStdString(copy.dump()));
}

std::optional<CachedCatalogue> CatalogueCache::load() const
{
    if (!QFileInfo(filePath()).exists() && !QFileInfo(filePath()).isSymLink())
        return std::nullopt;
    try {
        // A regular file only (a FIFO would block, /dev/zero never ends), and never
        // more than the limit, whatever size it claimed.
        const QByteArray text = FileUtils::readRegularFile(filePath(), kMaximumCopySize);
        if (jsonNestsDeeperThan(text.constData(), std::size_t(text.size()), kMaximumDepth))
            throw FormatException(QStringLiteral("nested too deeply"));
        const nlohmann::json copy = nlohmann::json::parse(text.begin(), text.end());
        if (!copy.is_object() || copy.value("format", 0) != kFormat)
            throw FormatException(QStringLiteral("not a saved catalogue"));
        const auto &savedAt = copy.at("saved_at");
        if (!savedAt.is_string())
            throw FormatException(QStringLiteral("saved_at is not text"));
        CachedCatalogue cached;
        cached.savedAt = parseIso8601DateTime(QString::fromStdString(savedAt.get<std::string>())).toUTC();
        cached.catalogue = FlutterVersion::fromJson(copy.at("catalogue"));
        return cached;
    } catch (const std::exception &error) {
        qCWarning(lcCatalogue).noquote() << "Ignoring the saved catalogue" << QDir::toNativeSeparators(filePath())
                                         << QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

namespace {

// Walks a saved copy ({"format", "saved_at", "stable_versions", "catalogue":
// {"releases": [...]}}) event by event. The list "stable_versions" comes
// first and ends the walk; a copy saved before it existed is read to the end,
// keeping the version of each release whose channel is "stable". Nothing else
// is stored, so a large copy costs at most one pass.
class StableVersionReader : public nlohmann::json_sax<nlohmann::json>
{
public:
    QStringList versions;
    bool formatSeen = false;
    bool listed = false; // read from "stable_versions"; the walk stopped there

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t number) override { return integer(number); }
    bool number_unsigned(number_unsigned_t number) override { return integer(number_integer_t(number)); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool binary(binary_t &) override { return value(); }
    bool string(string_t &text) override
    {
        if (m_frames.size() == 2 && m_frames[0].key == "stable_versions" && !m_frames[1].isObject)
            m_listed.append(QString::fromStdString(text));
        else if (inRelease() && m_frames.back().key == "channel")
            m_channel = text;
        else if (inRelease() && m_frames.back().key == "version")
            m_version = text;
        return value();
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool key(string_t &name) override
    {
        m_frames.back().key = name;
        if (m_frames.size() == 1 && name == "catalogue" && m_sawList) {
            versions = std::move(m_listed);
            listed = true;
            return false; // all that is needed
        }
        return true;
    }
    bool end_object() override
    {
        if (inRelease() && m_channel == "stable")
            versions.append(QString::fromStdString(m_version));
        return close();
    }
    bool end_array() override
    {
        if (m_frames.size() == 2 && m_frames[0].key == "stable_versions")
            m_sawList = true;
        return close();
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    struct Frame {
        bool isObject = false;
        std::string key; // the member being read, in an object
    };

    // In one release object: root › "catalogue" › "releases" › [ { … } ].
    bool inRelease() const
    {
        return m_frames.size() == 4 && m_frames[0].key == "catalogue" && m_frames[1].isObject
            && m_frames[1].key == "releases" && !m_frames[2].isObject && m_frames[3].isObject;
    }
    bool integer(number_integer_t number)
    {
        if (m_frames.size() == 1 && m_frames[0].key == "format")
            formatSeen = number == kFormat;
        return value();
    }
    bool value() { return true; }
    bool open(bool isObject)
    {
        if (m_frames.size() == 3) { // a release starts afresh
            m_channel.clear();
            m_version.clear();
        }
        m_frames.push_back({isObject, {}});
        return m_frames.size() <= kMaximumDepth;
    }
    bool close()
    {
        m_frames.pop_back();
        return true;
    }

    std::vector<Frame> m_frames;
    std::string m_channel;
    std::string m_version;
    QStringList m_listed;
    bool m_sawList = false;
};

} // namespace

QStringList CatalogueCache::loadStableVersions() const
{
    QString reason;
    const std::optional<QByteArray> text = FileUtils::tryReadRegularFile(filePath(), kMaximumCopySize, reason);
    if (!text)
        return {};
    StableVersionReader reader;
    const bool read = nlohmann::json::sax_parse(text->begin(), text->end(), &reader) || reader.listed;
    if (!read || !reader.formatSeen) {
        qCWarning(lcCatalogue).noquote() << "Ignoring the saved catalogue" << QDir::toNativeSeparators(filePath());
        return {};
    }
    return reader.versions;
}

} // namespace vantelo
