#include "app/data/services/generator/creation_plan.h"

#include "app/core/utils/process_runner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStringDecoder>

#include <memory>

namespace vantelo {

QString PlannedCommand::displayText() const
{
    if (kind == Kind::open)
        return QStringLiteral("open in %1: %2").arg(program, arguments.join(QLatin1Char(' ')));
    return ProcessRunner::displayCommand(program, arguments);
}

const PlannedFile *CreationPlan::file(const QString &path) const
{
    for (const PlannedFile &entry : files) {
        if (entry.path == path)
            return &entry;
    }
    return nullptr;
}

QString plannedFileKindName(PlannedFile::Kind kind)
{
    switch (kind) {
    case PlannedFile::Kind::written: return QStringLiteral("written");
    case PlannedFile::Kind::copied: return QStringLiteral("copied");
    case PlannedFile::Kind::edited: return QStringLiteral("edited");
    case PlannedFile::Kind::folder: return QStringLiteral("folder");
    case PlannedFile::Kind::removed: return QStringLiteral("removed");
    }
    return {};
}

namespace {

struct TreeNode {
    const PlannedFile *file = nullptr; // null for a folder only implied by what is under it
    QMap<QString, std::shared_ptr<TreeNode>> children;

    bool isFolder() const { return !children.isEmpty() || (file && file->kind == PlannedFile::Kind::folder); }
};

void drawChildren(const TreeNode &node, const QString &indent, QStringList &lines)
{
    // Folders first, each group by name (QMap keeps names sorted).
    QList<std::pair<QString, const TreeNode *>> ordered;
    for (const bool folders : {true, false}) {
        for (auto it = node.children.cbegin(); it != node.children.cend(); ++it) {
            if (it.value()->isFolder() == folders)
                ordered.append({it.key(), it.value().get()});
        }
    }
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        const bool last = i == ordered.size() - 1;
        const auto &[name, child] = ordered.at(i);
        QString line = indent + (last ? QStringLiteral("└── ") : QStringLiteral("├── ")) + name;
        if (child->isFolder())
            line += QLatin1Char('/');
        else if (child->file)
            line += QStringLiteral("  (%1)").arg(plannedFileKindName(child->file->kind));
        lines << line;
        if (child->isFolder())
            drawChildren(*child, indent + (last ? QStringLiteral("    ") : QStringLiteral("│   ")), lines);
    }
}

} // namespace

QStringList fileTreeLines(const QString &rootName, const QList<PlannedFile> &files)
{
    TreeNode root;
    for (const PlannedFile &file : files) {
        TreeNode *node = &root;
        for (const QString &piece : file.path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            auto &child = node->children[piece];
            if (!child)
                child = std::make_shared<TreeNode>();
            node = child.get();
        }
        if (node != &root)
            node->file = &file;
    }
    QStringList lines = {rootName + QLatin1Char('/')};
    drawChildren(root, QString(), lines);
    return lines;
}

QString renderCreationPlan(const CreationPlan &plan)
{
    QStringList out;
    out << QStringLiteral("Commands:");
    for (const PlannedCommand &command : plan.commands) {
        QString line = QStringLiteral("  ") + command.displayText();
        if (command.kind != PlannedCommand::Kind::open) {
            const QString folder = command.workingDirectory.isEmpty()
                                           ? QStringLiteral("the current folder")
                                           : QDir::toNativeSeparators(command.workingDirectory);
            line += QStringLiteral("    (in %1)").arg(folder);
        }
        if (command.kind == PlannedCommand::Kind::probe)
            line += QStringLiteral("  [probed: run by the dry run, it changes nothing]");
        out << line;
    }

    out << QString() << QStringLiteral("Files:");
    out << fileTreeLines(QFileInfo(plan.projectDirectory).fileName(), plan.files);

    out << QString() << QStringLiteral("Packages:");
    for (const PlannedPackage &package : plan.resolvedPackages)
        out << QStringLiteral("  %1%2: %3").arg(package.dev ? QStringLiteral("(dev) ") : QString(), package.name,
                                                package.version);

    for (const PlannedFile &file : plan.files) {
        if (file.kind == PlannedFile::Kind::folder)
            continue;
        out << QString() << QStringLiteral("==> %1 (%2)").arg(file.path, plannedFileKindName(file.kind));
        if (const QString digest = plannedFileDigestText(file); !digest.isEmpty())
            out << QStringLiteral("(%1)").arg(digest);
        else if (file.content)
            out << QString::fromUtf8(*file.content);
        else if (!file.change.isEmpty())
            out << file.change;
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString plannedFileDigestText(const PlannedFile &file)
{
    if (file.size >= 0)
        return QStringLiteral("%1 bytes, SHA-256 %2").arg(file.size).arg(QString::fromLatin1(file.sha256));
    if (!file.content)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(*file.content);
    if (!decoder.hasError())
        return {};
    return QStringLiteral("%1 bytes, SHA-256 %2")
        .arg(file.content->size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(*file.content, QCryptographicHash::Sha256).toHex()));
}

} // namespace vantelo
