#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vantelo {

// Every file operation of the creation steps on the project goes through one
// of these, so the same steps can make a project on disk or only plan it.
// Paths are absolute; reading outside the project (a template, the logo)
// always reads the disk. Each operation raises Exception as FileUtils does.
class ProjectFiles
{
public:
    virtual ~ProjectFiles() = default;

    // A file or a folder.
    virtual bool exists(const QString &path) const = 0;
    virtual bool isDir(const QString &path) const = 0;
    virtual void makePath(const QString &path) = 0;
    virtual void writeText(const QString &path, const QString &text) = 0;
    virtual QString readText(const QString &path) const = 0;
    virtual void copyFile(const QString &source, const QString &target) = 0;
    // True when there was a file to remove.
    virtual bool removeFile(const QString &path) = 0;

    // Changes a file an outside tool made: `edit` answers the new text, or
    // nothing to leave the file alone. `change` says in words what the edit
    // does, for a plan that cannot see the tool's file. True when the file
    // changed (or, in a plan, would change).
    virtual bool editText(const QString &path, const std::function<std::optional<QString>(const QString &)> &edit,
                          const QString &change) = 0;

    // Writes `target` as `make` makes it from the text of `source`. A plan that
    // cannot see `source` (a tool makes it) records `target` as written, with
    // `change` in place of its content.
    virtual void writeFrom(const QString &source, const QString &target,
                           const std::function<QString(const QString &)> &make, const QString &change) = 0;

    // A tool (`flutter create`) has made these files under `directory`; their
    // content is the tool's. Nothing to do on disk.
    virtual void madeByTool(const QString &directory, const QStringList &relativeFiles) = 0;
};

} // namespace vantelo
