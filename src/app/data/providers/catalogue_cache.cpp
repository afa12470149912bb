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

} // namespace vantelo
