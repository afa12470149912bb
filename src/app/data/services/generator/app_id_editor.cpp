#include "app/data/services/generator/app_id_editor.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace vantelo::AppIdEditor {

namespace {

// Puts what `replacement` answers in place of capture `group` of each match;
// a match it answers nothing for stays. Built by hand so that no character of
// the new value is read as a back-reference.
template<typename Replacement>
QString replaceCaptures(const QString &text, const QRegularExpression &pattern, int group, Replacement replacement)
{
    QString result;
    qsizetype copied = 0;
    for (auto matches = pattern.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<QString> value = replacement(match.captured(group));
        if (!value)
            continue;
        result += QStringView(text).mid(copied, match.capturedStart(group) - copied);
        result += *value;
        copied = match.capturedEnd(group);
    }
    result += QStringView(text).mid(copied);
    return result;
}

bool isAppleIdCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
}

QString appleSegment(const QString &segment)
{
    QString result;
    bool raiseNext = false;
    for (const QChar c : segment) {
        if (c == QLatin1Char('_')) {
            raiseNext = !result.isEmpty();
            continue;
        }
        if (!isAppleIdCharacter(c))
            continue;
        result += raiseNext ? c.toUpper() : c;
        raiseNext = false;
    }
    return result;
}

const QString kGradleFiles[] = {
    QStringLiteral("android/app/build.gradle.kts"),
    QStringLiteral("android/app/build.gradle"),
};
const QString kAppleFiles[] = {
    QStringLiteral("ios/Runner.xcodeproj/project.pbxproj"),
    QStringLiteral("macos/Runner.xcodeproj/project.pbxproj"),
    QStringLiteral("macos/Runner/Configs/AppInfo.xcconfig"),
};

struct ActivityFile {
    QString sourceRoot; // android/app/src/main/kotlin or …/java
    QString path;
};

bool declaresMainActivity(const QString &source)
{
    static const QRegularExpression declaration(QStringLiteral("\\bclass\\s+MainActivity\\b"));
    return declaration.match(source).hasMatch();
}

std::optional<ActivityFile> findMainActivity(const QDir &project)
{
    for (const QLatin1String language : {QLatin1String("kotlin"), QLatin1String("java")}) {
        const QString root = QDir::cleanPath(project.filePath(QStringLiteral("android/app/src/main/") + language));
        if (!QFileInfo(root).isDir())
            continue;
        QStringList candidates;
        QDirIterator files(root, {QStringLiteral("MainActivity.kt"), QStringLiteral("MainActivity.java")},
                           QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            candidates << files.next();
        candidates.sort(); // the same choice on every file system, should there be two
        for (const QString &path : std::as_const(candidates)) {
            if (declaresMainActivity(FileUtils::readText(path)))
                return ActivityFile{root, QDir::cleanPath(path)};
        }
    }
    return std::nullopt;
}

// Removes `folder` and then its parents while they are empty, up to but not
// including `root`. Only empty folders can go, so nothing else is ever lost.
void removeEmptyFolders(QString folder, const QString &root)
{
    while (folder.startsWith(root + QLatin1Char('/')) && QDir().rmdir(folder))
        folder = QFileInfo(folder).path();
}

// Gives MainActivity the package and moves it to the package's folders.
// Answers the activity's new path when something changed.
std::optional<QString> moveMainActivity(const QDir &project, const QString &packageName)
{
    const std::optional<ActivityFile> activity = findMainActivity(project);
    if (!activity)
        return std::nullopt;
    const QString folder =
            activity->sourceRoot + QLatin1Char('/') + QString(packageName).replace(QLatin1Char('.'), QLatin1Char('/'));
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + QFileInfo(activity->path).fileName());
    const QString before = FileUtils::readText(activity->path);
    const QString after = rewriteSourcePackage(before, packageName);

    if (target == activity->path) {
        if (after == before)
            return std::nullopt;
        FileUtils::writeText(target, after);
        return project.relativeFilePath(target);
    }
    if (QFileInfo::exists(target)) {
        throw Exception(textOf(QStringLiteral("cannot_move_file_exists"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(activity->path)),
                                     OutsideText::leftToRight(QDir::toNativeSeparators(target))));
    }
    FileUtils::makePath(folder);
    FileUtils::writeText(target, after);
    FileUtils::removeFile(activity->path);
    removeEmptyFolders(QFileInfo(activity->path).path(), activity->sourceRoot);
    return project.relativeFilePath(target);
}

} // namespace

QString appleBundleId(const QString &packageName)
{
    QStringList segments = packageName.split(QLatin1Char('.'));
    for (QString &segment : segments)
        segment = appleSegment(segment);
    return segments.join(QLatin1Char('.'));
}

QString rewriteGradle(const QString &gradle, const QString &packageName)
{
    // A statement of its own: `applicationIdSuffix` and comments never match.
    static const QRegularExpression assignment(
            QStringLiteral("^[ \\t]*(namespace|applicationId)(?:[ \\t]*=[ \\t]*|[ \\t]+)([\"'])([^\"'\\r\\n]*)\\2"),
            QRegularExpression::MultilineOption);
    QSet<QString> appIds;
    bool firstApplicationId = true;
    for (auto matches = assignment.globalMatch(gradle); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        if (match.captured(1) == QLatin1String("namespace")) {
            appIds.insert(match.captured(3));
        } else if (firstApplicationId) {
            appIds.insert(match.captured(3));
            firstApplicationId = false;
        }
    }
    return replaceCaptures(gradle, assignment, 3, [&](const QString &value) -> std::optional<QString> {
        if (!appIds.contains(value))
            return std::nullopt;
        return packageName;
    });
}

QString rewriteManifestPackage(const QString &manifest, const QString &packageName)
{
    static const QRegularExpression startTag(QStringLiteral("<manifest\\b[^>]*>"));
    static const QRegularExpression attribute(QStringLiteral("(?<![\\w:.-])package\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch tag = startTag.match(manifest);
    if (!tag.hasMatch())
        return manifest;
    const QRegularExpressionMatch package = attribute.match(tag.captured(0));
    if (!package.hasMatch())
        return manifest;
    QString result = manifest;
    result.replace(tag.capturedStart(0) + package.capturedStart(2), package.capturedLength(2), packageName);
    return result;
}

QString rewriteSourcePackage(const QString &source, const QString &packageName)
{
    static const QRegularExpression declaration(QStringLiteral("^[ \\t]*package[ \\t]+([\\w.`]+)"),
                                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = declaration.match(source);
    if (!match.hasMatch())
        return source;
    QString result = source;
    result.replace(match.capturedStart(1), match.capturedLength(1), packageName);
    return result;
}

QString rewriteBundleIdentifiers(const QString &text, const QString &bundleId)
{
    // pbxproj: `PRODUCT_BUNDLE_IDENTIFIER = x;` (quoted when it must be, and a
    // conditional setting quoted as a whole); xcconfig: the same without `;`.
    static const QRegularExpression setting(
            QStringLiteral("^[ \\t]*\"?PRODUCT_BUNDLE_IDENTIFIER(?:\\[[^\\]\\r\\n]*\\])?\"?"
                           "[ \\t]*=[ \\t]*(\"?)([^\";\\s]+)\\1"),
            QRegularExpression::MultilineOption);
    static const QLatin1String testsSuffix(".RunnerTests");

    QStringList values;
    for (auto matches = setting.globalMatch(text); matches.hasNext();) {
        const QString value = matches.next().captured(2);
        if (!value.contains(QLatin1Char('$')))
            values << value;
    }
    // The app's id is the value that the most values are or extend (a tests
    // id extends it too); of equals, the shorter.
    std::optional<QString> appId;
    qsizetype bestCount = 0;
    for (const QString &value : std::as_const(values)) {
        const QString candidate = value.endsWith(testsSuffix) ? value.chopped(testsSuffix.size()) : value;
        const QString extended = candidate + QLatin1Char('.');
        const qsizetype count = std::count_if(values.cbegin(), values.cend(), [&](const QString &other) {
            return other == candidate || other.startsWith(extended);
        });
        if (!appId || count > bestCount || (count == bestCount && candidate.size() < appId->size())) {
            appId = candidate;
            bestCount = count;
        }
    }
    if (!appId)
        return text;
    const QString extended = *appId + QLatin1Char('.');
    return replaceCaptures(text, setting, 2, [&](const QString &value) -> std::optional<QString> {
        if (value == *appId)
            return bundleId;
        if (value.startsWith(extended))
            return bundleId + value.mid(appId->size());
        return std::nullopt;
    });
}

QString rewriteLinuxApplicationId(const QString &cmake, const QString &packageName)
{
    static const QRegularExpression setting(
            QStringLiteral("\\bset[ \\t]*\\([ \\t]*APPLICATION_ID[ \\t]+\"([^\"\\r\\n]*)\""),
            QRegularExpression::CaseInsensitiveOption);
    return replaceCaptures(cmake, setting, 1, [&](const QString &) -> std::optional<QString> { return packageName; });
}

QStringList rewriteAppId(const QString &projectDirectory, const QString &packageName)
{
    const QString package = packageName.trimmed();
    if (package.isEmpty())
        return {};
    const QDir project(projectDirectory);
    QStringList changed;
    const auto edit = [&](const QString &relative, const auto &rewrite) {
        const QString path = project.filePath(relative);
        if (!QFileInfo(path).isFile())
            return;
        const QString before = FileUtils::readText(path);
        const QString after = rewrite(before);
        if (after == before)
            return;
        FileUtils::writeText(path, after);
        changed << relative;
    };

    for (const QString &gradle : kGradleFiles)
        edit(gradle, [&](const QString &text) { return rewriteGradle(text, package); });
    // Older projects name the package in each source set's manifest.
    const QDir sourceSets(project.filePath(QStringLiteral("android/app/src")));
    for (const QString &sourceSet : sourceSets.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        edit(QStringLiteral("android/app/src/%1/AndroidManifest.xml").arg(sourceSet),
             [&](const QString &text) { return rewriteManifestPackage(text, package); });
    }
    if (const std::optional<QString> activity = moveMainActivity(project, package))
        changed << *activity;

    const QString bundleId = appleBundleId(package);
    for (const QString &apple : kAppleFiles)
        edit(apple, [&](const QString &text) { return rewriteBundleIdentifiers(text, bundleId); });
    edit(QStringLiteral("linux/CMakeLists.txt"),
         [&](const QString &text) { return rewriteLinuxApplicationId(text, package); });
    return changed;
}

} // namespace vantelo::AppIdEditor
