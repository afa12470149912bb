#pragma once

#include "app/data/services/generator/creation_plan.h"
#include "app/data/services/generator/project_files.h"

#include <QByteArray>
#include <QMap>
#include <QSet>

namespace vantelo {

// The project's files as a creation would leave them, kept in memory and
// never written. Reads inside the project answer what was recorded; reads
// outside it (a template, the logo) read the disk. A file a tool made
// (madeByTool) exists but its content is unknown: it reads as empty, and an
// edit of it is recorded with its description.
class RecordingProjectFiles : public ProjectFiles
{
public:
    explicit RecordingProjectFiles(QString projectDirectory);

    bool exists(const QString &path) const override;
    bool isDir(const QString &path) const override;
    void makePath(const QString &path) override;
    void writeText(const QString &path, const QString &text) override;
    QString readText(const QString &path) const override;
    void copyFile(const QString &source, const QString &target) override;
    bool removeFile(const QString &path) override;
    bool editText(const QString &path, const std::function<std::optional<QString>(const QString &)> &edit,
                  const QString &change) override;
    void writeFrom(const QString &source, const QString &target, const std::function<QString(const QString &)> &make,
                   const QString &change) override;
    void madeByTool(const QString &directory, const QStringList &relativeFiles) override;

    // Every file and folder the creation would leave changed, sorted by path.
    QList<PlannedFile> plannedFiles() const;

private:
    enum class State {
        toolMade, // content unknown, unchanged
        edited,   // content unknown, changed as `changes` say
        known,    // content in `bytes`
        derived,  // written from a tool's file: content unknown, described by `changes`
        removed,
    };
    struct Entry {
        State state = State::known;
        PlannedFile::Kind kind = PlannedFile::Kind::written;
        QByteArray bytes;
        QStringList changes;
        QString source;
        bool replacesToolFile = false; // a removal then shows
        // A large copy, known by these instead of its bytes.
        qint64 size = -1;
        QByteArray sha256;
    };

    // The path relative to the project, or nothing when it lies outside.
    std::optional<QString> relativeInside(const QString &path) const;
    QString relativeOrThrow(const QString &path, const char *operation) const;
    bool holdsSomethingUnder(const QString &relative) const;
    void store(const QString &relative, Entry entry);

    QString m_root;
    QMap<QString, Entry> m_files;
    QSet<QString> m_madeFolders;   // as makePath was asked
    QSet<QString> m_folders;       // those and their parents
    bool m_rootMade = false;
};

} // namespace vantelo
