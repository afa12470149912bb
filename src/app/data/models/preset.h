#pragma once

#include "app/data/models/flutter_version_model.h"
#include "app/data/models/project_config.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantelo {

// What a preset document gave, and what it could not take.
struct PresetLoad {
    // The reusable part of a configuration; name, path, package name and logo stay empty.
    ProjectConfig config;
    // The organisation part of the package id ("com.example"); empty when the preset has none.
    QString packagePrefix;
    // One sentence for people per setting left out ("Skipped \"flutterVersion\": …").
    QStringList skipped;
};

// A configuration saved for reuse: a ProjectConfig as JSON without what
// belongs to one project (its name, folder, logo), the package id cut down
// to its organisation part. Reading is forgiving: a setting that is unknown,
// of the wrong kind or no longer valid is left out and named, the rest loads.
class Preset
{
public:
    // A preset is a few hundred bytes; anything near this is not one.
    static constexpr qint64 kMaximumSize = 1024 * 1024;
    // Written into every document, for readers of later formats.
    static constexpr int kFormat = 1;
    // The "flutterVersion" of a preset that uses the Flutter on PATH, whatever its version.
    static constexpr char kFlutterOnPath[] = "path";

    // The preset document of a configuration, indented for people who edit it.
    static QByteArray toJson(const ProjectConfig &config);

    // Reads a document. Raises FormatException when it is too large, nests too
    // deeply, is not JSON or is not an object; every other fault becomes a
    // line in `skipped`. Without a catalogue the SDK version is taken unchecked.
    static PresetLoad read(const QByteArray &json);
    static PresetLoad read(const QByteArray &json, const QList<Release> &catalogue);
    // Keeps the preset's Flutter version only when it is a stable release of
    // the catalogue, and takes its Dart version from there; else both are
    // dropped and the reason added to `skipped`. An empty version stays.
    static void checkSdk(PresetLoad &preset, const QList<Release> &catalogue);

    // Reads a file; raises Exception when it cannot be read, as read() otherwise.
    static PresetLoad load(const QString &filePath);
    // Writes the document atomically, making the folder; raises Exception on failure.
    static void save(const QString &filePath, const ProjectConfig &config);

    // Puts the preset's settings into the target. Its project name, folder and
    // logo stay; its package name becomes prefix.name when the preset has a
    // prefix and the target a name, and stays otherwise. Apply it before
    // options that should win over it.
    static void applyTo(ProjectConfig &target, const PresetLoad &preset);

    // "com.example" of "com.example.my_app"; empty when there is no organisation part.
    static QString packagePrefixOf(const QString &packageName);
    // "com.example.my_app"; empty when either part is empty.
    static QString packageNameFor(const QString &prefix, const QString &projectName);
};

} // namespace vantelo
