#include "app/data/services/project_file_editors.h"

#include <QRegularExpression>
#include <QStringList>

namespace vantelo::ProjectFileEditors {

namespace {

// The white space of \s in a regular expression without Unicode properties.
bool isSpace(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': return true;
    default: return false;
    }
}

// Index of the brace of the first `word\s*\{` at or after `from`, or -1.
// Found by hand: a lazy regular expression over the whole file grows quadratic
// when the file holds many `android {` and no defaultConfig.
qsizetype braceAfterWord(const QString &text, QLatin1String word, qsizetype from)
{
    for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, at + 1)) {
        qsizetype i = at + word.size();
        while (i < text.size() && isSpace(text.at(i)))
            ++i;
        if (i < text.size() && text.at(i) == QLatin1Char('{'))
            return i;
    }
    return -1;
}

} // namespace

std::optional<QString> insertFlavorBlock(const QString &gradle, const QString &block)
{
    const qsizetype androidBrace = braceAfterWord(gradle, QLatin1String("android"), 0);
    if (androidBrace < 0)
        return std::nullopt;
    // A defaultConfig block anywhere after the first `android {` makes that one the match.
    if (braceAfterWord(gradle, QLatin1String("defaultConfig"), androidBrace + 1) < 0)
        return std::nullopt;
    QString result = gradle;
    result.insert(androidBrace + 1, QLatin1Char('\n') + block + QLatin1Char('\n'));
    return result;
}

QString useAppNameResource(const QString &manifest)
{
    static const QRegularExpression label(QStringLiteral("android:label=\"[^\"]*\""));
    QString result = manifest;
    return result.replace(label, QStringLiteral("android:label=\"@string/app_name\""));
}

QString fixFlavorNames(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("F.flavorName"), QStringLiteral("F.name"));
    result.replace(QStringLiteral("Flavor.flavorName"), QStringLiteral("F.name"));
    return result;
}

QString removeFlavorReferences(const QString &text, const QString &projectName)
{
    static const QRegularExpression imports[] = {
        QRegularExpression(QStringLiteral("import\\s+'flavors\\.dart';\\s*\\n?")),
        QRegularExpression(QStringLiteral("import\\s+\"flavors\\.dart\";\\s*\\n?")),
        QRegularExpression(QStringLiteral("import\\s+'\\./flavors\\.dart';\\s*\\n?")),
        QRegularExpression(QStringLiteral("import\\s+\"\\./flavors\\.dart\";\\s*\\n?")),
    };
    QString result = text;
    for (const QRegularExpression &pattern : imports)
        result.remove(pattern);

    // Plain replacement, so nothing in the name is read as a back-reference.
    const QString quotedName = QLatin1Char('\'') + projectName + QLatin1Char('\'');
    result.replace(QStringLiteral("F.title"), quotedName);
    result.replace(QStringLiteral("F.name"), quotedName);

    QStringList kept;
    for (const QString &line : result.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("F.")) && !line.contains(QLatin1String("Flavor.")))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

QString addAssetsSection(const QString &pubspec)
{
    if (pubspec.contains(QLatin1String("assets:")))
        return pubspec;
    static const QRegularExpression flutterKey(QStringLiteral("flutter:\\s*\\n"));
    const QRegularExpressionMatch match = flutterKey.match(pubspec);
    if (!match.hasMatch())
        return pubspec;
    QString result = pubspec;
    result.replace(match.capturedStart(), match.capturedLength(),
                   QStringLiteral("flutter:\n"
                                  "  \n"
                                  "  # Assets\n"
                                  "  assets:\n"
                                  "    - assets/images/\n"
                                  "    - assets/fonts/\n"));
    return result;
}

} // namespace vantelo::ProjectFileEditors
