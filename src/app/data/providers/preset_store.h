#pragma once

#include "app/data/models/preset.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vantelo {

// One saved preset: its name is its file name without ".json".
struct PresetEntry {
    QString name;
    QString filePath;
    QDateTime savedAt;
};

// The user's presets, one JSON file each in a folder of their config folder.
class PresetStore
{
public:
    explicit PresetStore(QString folder = defaultFolder());

    // The desktop app's config folder (QStandardPaths::AppConfigLocation) + "/presets";
    // the same folder for the command line, whose application name differs.
    static QString defaultFolder();

    QString folder() const { return m_folder; }

    // The name a user typed, made fit to be a file name on every system: no
    // path separators, no control or Windows-reserved characters, no leading
    // dots, no device names (CON, LPT1, …), at most kMaximumNameLength
    // characters. Empty when nothing usable is left.
    static QString sanitizeName(const QString &name);
    static constexpr qsizetype kMaximumNameLength = 80;

    // The presets in the folder, by name regardless of case; none without a folder.
    QList<PresetEntry> list() const;
    bool contains(const QString &name) const;
    // Where a preset of this name is kept; empty when the name is not usable.
    QString filePathFor(const QString &name) const;

    // Saves under the sanitised name, replacing a preset of that name; answers
    // the name used. Raises Exception when the name is not usable or the file
    // cannot be written.
    QString save(const QString &name, const ProjectConfig &config) const;
    // As Preset::load; raises Exception when there is no such preset.
    PresetLoad load(const QString &name) const;

private:
    QString m_folder;
};

} // namespace vantelo
