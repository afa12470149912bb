/*
 * Plays a project creation through in memory: the operations change a map from project-relative
 * path to Entry, and plannedFiles turns that map into a sorted list of changes. relativeInside
 * splits the paths into those the map answers for and those read from the disk; changes outside
 * the project raise an exception. The state of an entry tells whether its content is known, which
 * decides whether an edit is carried out on the text or only described. A folder has to be
 * recorded, by makePath or through files from madeByTool, before store accepts a file in it.
 */
#include "app/data/services/generator/recording_project_files.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vantelo {

// Kept absolute and cleaned, because relativeInside compares paths as text.
RecordingProjectFiles::RecordingProjectFiles(QString projectDirectory)
    : m_root(QDir::cleanPath(QDir(projectDirectory).absolutePath()))
{
}

// Compares text after resolving "." and "..", without following symbolic links. The project folder
// itself gives an empty string, which is not the same as nothing, the answer for a path outside.
std::optional<QString> RecordingProjectFiles::relativeInside(const QString &path) const
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (clean == m_root)
        return QString();
    // The added '/' keeps a sibling out: with the root /work/app, the path /work/app2/x is not
    // inside.
    if (clean.startsWith(m_root + QLatin1Char('/')))
        return clean.mid(m_root.size() + 1);
    return std::nullopt;
}

QString RecordingProjectFiles::relativeOrThrow(const QString &path, const char *operation) const
{
    const std::optional<QString> relative = relativeInside(path);
    // A plan only ever changes the project; anything else is a step's mistake.
    if (!relative || relative->isEmpty())
        throw Exception(QStringLiteral("Could not %1 %2: outside the planned project")
                                .arg(QLatin1String(operation), QDir::toNativeSeparators(path)));
    return *relative;
}

// Folders need no entry of their own: one exists when makePath recorded it or when a file below it
// has not been removed.
bool RecordingProjectFiles::holdsSomethingUnder(const QString &relative) const
{
    if (relative.isEmpty())
        return m_rootMade || !m_files.isEmpty() || !m_folders.isEmpty();
    if (m_folders.contains(relative))
        return true;
    const QString prefix = relative + QLatin1Char('/');
    // The map is sorted, so the keys with one prefix lie together and the walk can stop at the
    // first other key. For "lib" it starts at "lib/" and finds "lib/main.dart", but not "lib.txt".
    for (auto it = m_files.lowerBound(prefix); it != m_files.cend() && it.key().startsWith(prefix); ++it) {
        if (it->state != State::removed)
            return true;
    }
    return false;
}

bool RecordingProjectFiles::exists(const QString &path) const
{
    const std::optional<QString> relative = relativeInside(path);
    if (!relative)
        return QFileInfo::exists(path);
    const auto it = m_files.constFind(*relative);
    if (it != m_files.cend())
        return it->state != State::removed;
    return holdsSomethingUnder(*relative);
}

bool RecordingProjectFiles::isDir(const QString &path) const
{
    const std::optional<QString> relative = relativeInside(path);
    if (!relative)
        return QFileInfo(path).isDir();
    // A removed file does not stand in the way of a folder with the same name.
    const auto it = m_files.constFind(*relative);
    if (it != m_files.cend() && it->state != State::removed)
        return false;
    return holdsSomethingUnder(*relative);
}

void RecordingProjectFiles::makePath(const QString &path)
{
    QString relative = relativeOrThrow(path, "create the folder");
    const auto it = m_files.constFind(relative);
    if (it != m_files.cend() && it->state != State::removed)
        throw Exception(textOf(QStringLiteral("cannot_create_folder")).arg(OutsideText::leftToRight(QDir::toNativeSeparators(path))));
    // Two sets, because the plan lists only the folders asked for, while their parents must exist
    // too. For "lib/app/data" this set gets one path; m_folders gets "lib/app/data", "lib/app" and
    // "lib", after which section gives an empty string and the loop ends.
    m_madeFolders.insert(relative);
    while (!relative.isEmpty()) {
        m_folders.insert(relative);
        relative = relative.section(QLatin1Char('/'), 0, -2);
    }
}

void RecordingProjectFiles::store(const QString &relative, Entry entry)
{
    if (isDir(QDir(m_root).filePath(relative)))
        throw Exception(textOf(QStringLiteral("cannot_write_file"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(QDir(m_root).filePath(relative))),
                                     textOf(QStringLiteral("folder_stands_there"))));
    // As on disk, a file goes only into a folder that is there.
    const QString folder = relative.section(QLatin1Char('/'), 0, -2);
    // For a file at the top level the folder is empty, which asks whether the project folder
    // itself has been made.
    if (!holdsSomethingUnder(folder))
        throw Exception(textOf(QStringLiteral("cannot_write_file"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(QDir(m_root).filePath(relative))),
                                     textOf(QStringLiteral("no_such_file"))));
    const auto it = m_files.constFind(relative);
    // The mark has to survive each overwrite. When a tool made pubspec.yaml and a step writes it
    // anew, the entry becomes known, yet removing it later must still show as a removal, since the
    // tool will make that file.
    if (it != m_files.cend())
        entry.replacesToolFile = it->replacesToolFile || it->state == State::toolMade || it->state == State::edited
                                 || (it->state == State::removed);
    m_files.insert(relative, std::move(entry));
}

void RecordingProjectFiles::writeText(const QString &path, const QString &text)
{
    Entry entry;
    entry.bytes = text.toUtf8();
    store(relativeOrThrow(path, "write"), std::move(entry));
}

// The empty text for a tool's file looks the same as a file that is really empty. editText and
// writeFrom therefore look at the state before they hand text to a callback.
QString RecordingProjectFiles::readText(const QString &path) const
{
    const std::optional<QString> relative = relativeInside(path);
    if (!relative)
        return FileUtils::readText(path);
    const auto it = m_files.constFind(*relative);
    if (it == m_files.cend() || it->state == State::removed)
        throw Exception(textOf(QStringLiteral("cannot_read_file"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(path)), textOf(QStringLiteral("no_such_file"))));
    // What a tool wrote is not known before it runs.
    if (it->state != State::known)
        return QString();
    // A large copy is known by its digest; the source still holds it.
    if (it->size >= 0)
        return FileUtils::readText(it->source);
    return QString::fromUtf8(it->bytes);
}

void RecordingProjectFiles::copyFile(const QString &source, const QString &target)
{
    const QString relativeTarget = relativeOrThrow(target, "copy to");
    Entry entry;
    entry.kind = PlannedFile::Kind::copied;
    entry.source = source;
    // A source inside the project may exist only in this plan, so it is read from the map and not
    // from the disk.
    if (relativeInside(source)) {
        entry.bytes = readText(source).toUtf8();
        store(relativeTarget, std::move(entry));
        return;
    }
    // The same rules as the copy itself: a regular file within the limit. A
    // large one is read in pieces, for its size and digest.
    const auto fail = [&](const QString &reason) {
        return Exception(textOf(QStringLiteral("cannot_copy_file"))
                                 .arg(OutsideText::leftToRight(QDir::toNativeSeparators(source)),
                                      OutsideText::leftToRight(QDir::toNativeSeparators(target)), reason));
    };
    std::unique_ptr<QFile> file;
    try {
        file = FileUtils::openRegularFile(source);
    } catch (const Exception &error) {
        // Raised again so that the message names both source and target around the original
        // reason.
        throw fail(error.message());
    }
    if (file->size() <= PlannedFile::kMaximumKeptContent) {
        entry.bytes = file->read(PlannedFile::kMaximumKeptContent + 1);
        if (file->error() != QFileDevice::NoError)
            throw fail(file->errorString());
    } else {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        qint64 size = 0;
        QByteArray piece;
        // An empty piece means the end or a failed read, which is why the error is checked after
        // the loop. The limit counts the bytes really read, so a file that grows meanwhile is
        // still stopped.
        while (!(piece = file->read(256 * 1024)).isEmpty()) {
            size += piece.size();
            if (size > FileUtils::kMaximumTextSize)
                throw fail(textOf(QStringLiteral("file_larger_than")).arg(FileUtils::sizeText(FileUtils::kMaximumTextSize)));
            digest.addData(piece);
        }
        if (file->error() != QFileDevice::NoError)
            throw fail(file->errorString());
        // A size of zero or more marks the entry as a large copy, whose bytes stay empty. readText
        // and plannedFiles both test it; for small files it stays -1.
        entry.size = size;
        entry.sha256 = digest.result().toHex();
    }
    store(relativeTarget, std::move(entry));
}

// Handles files only: a folder has no entry in the map, so the answer for it is false.
bool RecordingProjectFiles::removeFile(const QString &path)
{
    const QString relative = relativeOrThrow(path, "delete");
    const auto it = m_files.find(relative);
    if (it == m_files.end() || it->state == State::removed)
        return false;
    if (it->state == State::known && !it->replacesToolFile) {
        // Made by this plan and gone again: the project never sees it.
        m_files.erase(it);
        return true;
    }
    // The entry stays as a marker, so that exists answers false and the plan lists the removal.
    it->state = State::removed;
    it->bytes.clear();
    it->changes.clear();
    return true;
}

bool RecordingProjectFiles::editText(const QString &path,
                                     const std::function<std::optional<QString>(const QString &)> &edit,
                                     const QString &change)
{
    const QString relative = relativeOrThrow(path, "edit");
    const auto it = m_files.find(relative);
    if (it == m_files.end() || it->state == State::removed)
        throw Exception(textOf(QStringLiteral("cannot_read_file"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(path)), textOf(QStringLiteral("no_such_file"))));
    // The callback runs only on known content. For the other states it is never called, and the
    // edit is taken to change the file.
    if (it->state == State::known) {
        const QString before = QString::fromUtf8(it->bytes);
        const std::optional<QString> after = edit(before);
        if (!after || *after == before)
            return false;
        it->bytes = after->toUtf8();
        // A copied file that was edited no longer equals its source, so the plan must show it as
        // written.
        it->kind = PlannedFile::Kind::written;
        return true;
    }
    it->state = State::edited;
    // Several edits of one file collect here in call order; plannedFiles joins them with a blank
    // line between.
    it->changes.append(change);
    return true;
}

void RecordingProjectFiles::writeFrom(const QString &source, const QString &target,
                                      const std::function<QString(const QString &)> &make, const QString &change)
{
    const std::optional<QString> relativeSource = relativeInside(source);
    const auto it = relativeSource ? m_files.constFind(*relativeSource) : m_files.cend();
    // A source outside the project or with known content gives real text, so make can run now.
    // Without a relative path the iterator is the end of the map, and the first test keeps it from
    // being read.
    if (!relativeSource || (it != m_files.cend() && it->state == State::known)) {
        writeText(target, make(readText(source)));
        return;
    }
    if (it == m_files.cend() || it->state == State::removed)
        throw Exception(textOf(QStringLiteral("cannot_read_file"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(source)), textOf(QStringLiteral("no_such_file"))));
    // The source's text is not known yet, so make is not called and only the description is kept.
    Entry entry;
    entry.state = State::derived;
    entry.changes = {change};
    store(relativeOrThrow(target, "write"), std::move(entry));
}

void RecordingProjectFiles::madeByTool(const QString &directory, const QStringList &relativeFiles)
{
    const std::optional<QString> base = relativeInside(directory);
    if (!base)
        return;
    // Set even when the list is empty, so that files can then be stored at the top level.
    m_rootMade = true;
    for (const QString &file : relativeFiles) {
        const QString relative = base->isEmpty() ? file : *base + QLatin1Char('/') + file;
        Entry entry;
        entry.state = State::toolMade;
        // Replaces an earlier entry for the same path, with its content and changes: whatever the
        // tool makes counts as unknown and unchanged again.
        m_files.insert(QDir::cleanPath(relative), std::move(entry));
    }
}

QList<PlannedFile> RecordingProjectFiles::plannedFiles() const
{
    QList<PlannedFile> planned;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        PlannedFile file;
        file.path = it.key();
        switch (it->state) {
        case State::toolMade:
            // The tool's own files are left out as long as no step changes them.
            continue;
        case State::edited:
            file.kind = PlannedFile::Kind::edited;
            file.change = it->changes.join(QStringLiteral("\n\n"));
            break;
        case State::removed:
            file.kind = PlannedFile::Kind::removed;
            break;
        case State::derived:
            file.kind = PlannedFile::Kind::written;
            file.change = it->changes.join(QStringLiteral("\n\n"));
            break;
        case State::known:
            file.kind = it->kind;
            // A large copy leaves content unset; its size, digest and source describe it instead.
            if (it->size < 0)
                file.content = it->bytes;
            file.size = it->size;
            file.sha256 = it->sha256;
            file.source = it->source;
            break;
        }
        planned.append(file);
    }
    for (const QString &folder : m_madeFolders) {
        const auto it = m_files.constFind(folder);
        if (it == m_files.cend() || it->state == State::removed)
            planned.append({folder, PlannedFile::Kind::folder, std::nullopt, {}, {}});
    }
    // The map gives the files in order, but the folders were appended after them from an unordered
    // set.
    std::sort(planned.begin(), planned.end(),
              [](const PlannedFile &a, const PlannedFile &b) { return a.path < b.path; });
    return planned;
}

} // namespace vantelo
