#include "app/data/providers/preset_store.h"

#include "app/core/utils/exceptions.h"
#include "app/core/values/localization/app_translations.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace vantelo {

namespace {

const QString kSuffix = QStringLiteral(".json");

bool isForbidden(QChar c)
{
    // Windows refuses these in any file name; the separators would leave the folder.
    static const QString reserved = QStringLiteral("/\\<>:\"|?*");
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format: // also the bidirectional overrides that disguise a name
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return reserved.contains(c);
    }
}

// Windows opens a device for these, whatever the extension.
bool isDeviceName(const QString &name)
{
    static const QSet<QString> devices = [] {
        QSet<QString> names = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                               QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        for (int i = 0; i <= 9; ++i) {
            names << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        }
        return names;
    }();
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    return devices.contains(base);
}

// Windows drops trailing dots and spaces; leading dots hide a file or climb out of the folder.
QString trimDotsAndSpaces(QString name)
{
    const auto isTrimmed = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (!name.isEmpty() && isTrimmed(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && isTrimmed(name.back()))
        name.chop(1);
    return name;
}

} // namespace

PresetStore::PresetStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString PresetStore::defaultFolder()
{
    // Named after the desktop app rather than taken from the running program,
    // so that vantelo-cli finds the presets the app saved.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Vantelo/presets"));
}

QString PresetStore::sanitizeName(const QString &name)
{
    // Through UTF-8 and back: an unpaired surrogate, which no file system name can hold, is dropped.
    QString cleaned = QString::fromUtf8(name.toUtf8());
    for (QChar &c : cleaned) {
        if (isForbidden(c))
            c = QLatin1Char(' ');
    }
    cleaned = trimDotsAndSpaces(cleaned.simplified());
    if (cleaned.size() > kMaximumNameLength) {
        qsizetype cut = kMaximumNameLength;
        if (cleaned.at(cut - 1).isHighSurrogate())
            --cut;
        cleaned = trimDotsAndSpaces(cleaned.left(cut));
    }
    if (!cleaned.isEmpty() && isDeviceName(cleaned))
        cleaned.prepend(QLatin1Char('_'));
    return cleaned;
}

QList<PresetEntry> PresetStore::list() const
{
    QList<PresetEntry> entries;
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files | QDir::Readable, QDir::NoSort);
    for (const QFileInfo &file : files)
        entries.append({file.fileName().chopped(kSuffix.size()), file.absoluteFilePath(), file.lastModified()});
    std::sort(entries.begin(), entries.end(), [](const PresetEntry &a, const PresetEntry &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

QString PresetStore::filePathFor(const QString &name) const
{
    const QString fileName = sanitizeName(name);
    return fileName.isEmpty() ? QString() : QDir(m_folder).filePath(fileName + kSuffix);
}

bool PresetStore::contains(const QString &name) const
{
    const QString path = filePathFor(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString PresetStore::save(const QString &name, const ProjectConfig &config) const
{
    const QString path = filePathFor(name);
    if (path.isEmpty())
        throw Exception(textOf(QStringLiteral("preset_name_required")));
    Preset::save(path, config);
    return sanitizeName(name);
}

PresetLoad PresetStore::load(const QString &name) const
{
    const QString path = filePathFor(name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw Exception(textOf(QStringLiteral("preset_not_found")).arg(name));
    return Preset::load(path);
}

} // namespace vantelo
