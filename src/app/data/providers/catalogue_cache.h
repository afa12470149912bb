#pragma once

#include "app/data/models/flutter_version_model.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantelo {

// A catalogue as it was last read, and when.
struct CachedCatalogue {
    FlutterVersion catalogue;
    QDateTime savedAt; // UTC
};

// The last release catalogue read successfully, kept in one file of the
// user's cache folder so the version step still has a list without a network.
class CatalogueCache
{
public:
    // `catalogueFile` names the document it copies (releases_linux.json, …).
    CatalogueCache(QString folder, QString catalogueFile);

    // The program's cache folder (QStandardPaths::CacheLocation).
    static QString defaultFolder();

    QString filePath() const;

    // Replaces the copy atomically; raises Exception when it cannot be written.
    void store(const FlutterVersion &catalogue, const QDateTime &savedAt = QDateTime::currentDateTimeUtc()) const;
    // Nothing when there is no copy or it cannot be read (a broken copy is as good as none).
    std::optional<CachedCatalogue> load() const;
    // Only the versions of the copy's stable releases, in order: what a shell
    // completion needs on every Tab, read without building the whole catalogue.
    // Empty when there is no copy or it cannot be read.
    QStringList loadStableVersions() const;

private:
    QString m_folder;
    QString m_catalogueFile;
};

} // namespace vantelo
