#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantelo {

// One program a creation would start.
struct PlannedCommand {
    enum class Kind {
        run,    // would run; not started by the plan
        probe,  // read-only question the plan did ask (`flutter --version`, `fvm list`)
        open,   // the project opened in an editor or file manager; `program` names it
    };
    Kind kind = Kind::run;
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the folder the app was started in

    // The command as a person would type it.
    QString displayText() const;
    bool operator==(const PlannedCommand &) const = default;
};

// One file or folder a creation would leave changed in the project.
struct PlannedFile {
    enum class Kind {
        written, // whole content known
        copied,  // from `source`, content known
        edited,  // a file `flutter create` makes, changed as `change` says
        folder,
        removed, // a file `flutter create` makes, deleted
    };
    QString path; // relative to the project folder, '/'-separated
    Kind kind = Kind::written;
    std::optional<QByteArray> content; // written and copied files
    QString change;                    // edited files: the change in words, with the text it inserts
    QString source;                    // copied files
    // A copied file larger than kMaximumKeptContent is given by its size and
    // SHA-256 (hex) instead of its content, which a plan would otherwise hold whole.
    qint64 size = -1;
    QByteArray sha256;

    static constexpr qint64 kMaximumKeptContent = 64 * 1024;
};

// A dependency as pubspec.yaml would name it.
struct PlannedPackage {
    // Where its entry comes from: the architecture (its manifest lines and the
    // versions chosen for it), the packages the user added, or the build tools.
    enum class Source { architecture, option, tool };
    QString name;
    QString version;
    bool dev = false;
    Source source = Source::architecture;
    bool operator==(const PlannedPackage &) const = default;
};

// What a creation would do, worked out without running or writing anything.
struct CreationPlan {
    QString projectDirectory;
    QList<PlannedCommand> commands;   // in the order they would run
    QList<PlannedFile> files;         // sorted by path
    QList<PlannedPackage> resolvedPackages;

    const PlannedFile *file(const QString &path) const;
};

// "written", "copied", "edited", "folder", "removed".
QString plannedFileKindName(PlannedFile::Kind kind);

// "48213 bytes, SHA-256 9f86d0…" for a file whose content is not shown as
// text (kept by digest, or not UTF-8, as an image); empty for a text file.
QString plannedFileDigestText(const PlannedFile &file);

// The files drawn as a tree under `rootName`, one line each, folders first:
//   shop_app/
//   ├── lib/
//   │   └── main.dart  (written)
//   └── pubspec.yaml  (written)
QStringList fileTreeLines(const QString &rootName, const QList<PlannedFile> &files);

// The whole plan as plain text: the commands with their folders, the file
// tree, the packages, then each file's content (or, for an edited file, the change).
QString renderCreationPlan(const CreationPlan &plan);

} // namespace vantelo
