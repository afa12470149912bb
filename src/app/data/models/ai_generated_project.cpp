#include "app/data/models/ai_generated_project.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"
#include "app/core/values/localization/app_translations.h"

#include <nlohmann/json.hpp>

namespace vantelo {

namespace {
using Json = nlohmann::json;

// Deeper nesting in a platform entry is not a platform name; it also bounds
// the recursion below.
constexpr int kMaxTextDepth = 64;
// The decoder quotes the offending token, which may be megabytes long.
constexpr qsizetype kMaxFailureLength = 300;

void logLine(const QString &logName, const QString &message)
{
    qCInfo(lcAi).noquote() << QLatin1Char('[') + logName + QLatin1String("] ") + message;
}

QString kindOf(const Json &value)
{
    return QString::fromLatin1(value.type_name());
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Member `key` as text; `fallback` when absent or null.
QString textMember(const Json &object, const char *key, const QString &fallback)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    if (!found->is_string()) {
        throw FormatException(QStringLiteral("member \"%1\" must be text, not %2")
                                  .arg(QLatin1String(key), kindOf(*found)));
    }
    return fromUtf8(found->get_ref<const std::string &>());
}

// The text a value reads as when a model puts something other than a name
// into a list of names: 3 becomes "3", [1, 2] "[1, 2]".
QString textForm(const Json &value, int depth = 0)
{
    if (depth > kMaxTextDepth)
        throw FormatException(QStringLiteral("a platform entry is nested too deeply"));
    switch (value.type()) {
    case Json::value_t::string:
        return fromUtf8(value.get_ref<const std::string &>());
    case Json::value_t::array: {
        QStringList items;
        for (const Json &item : value)
            items << textForm(item, depth + 1);
        return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
        QStringList items;
        for (const auto &[key, item] : value.items())
            items << fromUtf8(key) + QLatin1String(": ") + textForm(item, depth + 1);
        return QLatin1Char('{') + items.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    default:
        return fromUtf8(value.dump());
    }
}

QString decoderFailure(const Json::exception &error)
{
    // Drop the library's "[json.exception.parse_error.101] " tag.
    QString message = QString::fromUtf8(error.what());
    const qsizetype tagEnd = message.startsWith(QLatin1Char('[')) ? message.indexOf(QLatin1String("] ")) : -1;
    if (tagEnd >= 0)
        message.remove(0, tagEnd + 2);
    if (message.size() > kMaxFailureLength)
        message = message.left(kMaxFailureLength) + QStringLiteral("…");
    return message;
}

// Every `pattern` out of `text`, matched left to right without overlaps as
// QString::remove does, but found by its first character, which is faster.
QString removeAll(QStringView text, QStringView pattern)
{
    QString kept;
    kept.reserve(text.size());
    qsizetype keptUpTo = 0;
    for (qsizetype at = text.indexOf(pattern.front()); at >= 0; at = text.indexOf(pattern.front(), at)) {
        if (!text.sliced(at).startsWith(pattern)) {
            ++at;
            continue;
        }
        kept += text.sliced(keptUpTo, at - keptUpTo);
        at += pattern.size();
        keptUpTo = at;
    }
    kept += text.sliced(keptUpTo);
    return kept;
}

// Every "```json", then every "```" left: removing the first can join
// backticks into a new fence.
QString withoutFences(QStringView text)
{
    return removeAll(removeAll(text, u"```json"), u"```");
}

// JSON has neither escape; the dollar comes back in _unescapeContent. Works on
// the UTF-8 form: all four characters are ASCII, which UTF-8 keeps as is.
QByteArray repairEscapes(const QByteArray &text)
{
    QByteArray repaired;
    qsizetype keptUpTo = 0;
    for (qsizetype at = text.indexOf('\\'); at >= 0 && at + 1 < text.size(); at = text.indexOf('\\', at + 1)) {
        const char next = text[at + 1];
        if (next != '$' && next != '\'')
            continue;
        if (repaired.isNull())
            repaired.reserve(text.size() + text.size() / 8);
        repaired.append(text.constData() + keptUpTo, at - keptUpTo);
        repaired.append(next == '$' ? QByteArrayView("__DOLLAR__") : QByteArrayView("'"));
        keptUpTo = at + 2;
    }
    if (keptUpTo == 0)
        return text;
    repaired.append(text.constData() + keptUpTo, text.size() - keptUpTo);
    return repaired;
}

// The answer as UTF-8 JSON text, ready for the decoder.
QByteArray cleanAnswer(const QString &text)
{
    // Answers run to megabytes, so nothing is copied that need not be.
    // Trimming and fence removal neither take nor make braces, and no fence
    // reaches across one: the span can be cut first and only its own fences
    // removed.
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype first = trimmed.indexOf(QLatin1Char('{'));
    const qsizetype last = trimmed.lastIndexOf(QLatin1Char('}'));
    QString unfenced;
    QStringView cleaned;
    if (first >= 0 && last >= 0 && first < last) {
        // Keep only the object; models like to talk before and after it.
        cleaned = trimmed.sliced(first, last - first + 1);
        if (cleaned.contains(QLatin1Char('`'))) {
            unfenced = withoutFences(cleaned);
            cleaned = unfenced;
        }
    } else {
        unfenced = withoutFences(trimmed).trimmed();
        cleaned = unfenced;
    }
    return repairEscapes(cleaned.toUtf8());
}

AiGeneratedProject readProject(const QByteArray &utf8, const QString &logName)
{
    if (jsonNestsDeeperThan(utf8.constData(), std::size_t(utf8.size()), kJsonNestingLimit))
        throw FormatException(QStringLiteral("the answer is nested too deeply"));
    Json json;
    try {
        json = Json::parse(utf8.cbegin(), utf8.cend());
    } catch (const Json::exception &error) {
        throw FormatException(decoderFailure(error));
    }
    if (!json.is_object())
        throw FormatException(QStringLiteral("the answer is %1, not an object").arg(kindOf(json)));
    logLine(logName, QStringLiteral("✅ JSON parsed successfully"));

    AiGeneratedProject project;
    if (const auto files = json.find("files"); files != json.end() && !files->is_null()) {
        if (!files->is_array())
            throw FormatException(QStringLiteral("member \"files\" must be a list, not %1").arg(kindOf(*files)));
        project.files.reserve(qsizetype(files->size()));
        for (const Json &entry : *files) {
            if (!entry.is_object())
                throw FormatException(QStringLiteral("a file entry must be an object, not %1").arg(kindOf(entry)));
            project.files.append(GeneratedFile{
                textMember(entry, "path", {}),
                AiGeneratedProject::_unescapeContent(textMember(entry, "content", {})),
                textMember(entry, "description", {})});
        }
    }
    // Not kept, but an answer that gets them wrong is not the requested shape.
    textMember(json, "description", {});
    textMember(json, "recommendations", {});

    project.projectName = AiGeneratedProject::_sanitizeProjectName(textMember(json, "projectName", {}));
    project.packageName = textMember(json, "packageName", {});
    if (const auto platforms = json.find("platforms"); platforms != json.end() && !platforms->is_null()) {
        if (!platforms->is_array()) {
            throw FormatException(
                QStringLiteral("member \"platforms\" must be a list, not %1").arg(kindOf(*platforms)));
        }
        project.platforms.clear();
        for (const Json &entry : *platforms)
            project.platforms << textForm(entry);
    }
    project.architecture = textMember(json, "architecture", QStringLiteral("GetX"));
    return project;
}

// The trace stays out of the log: it holds memory addresses and helps no user.
AiGeneratedProject failedProject(const QString &logName, const QString &failure)
{
    logLine(logName, QStringLiteral("❌ Parse Error: ") + failure);
    AiGeneratedProject project;
    project.platforms.clear();
    project.architecture.clear();
    project.error = textOf(QStringLiteral("ai_parse_failed")) + failure;
    return project;
}
} // namespace

QString GeneratedFile::folder() const
{
    const qsizetype lastSlash = path.lastIndexOf(QLatin1Char('/'));
    return lastSlash < 0 ? QStringLiteral("root") : path.left(lastSlash);
}

QString GeneratedFile::extension() const
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

AiGeneratedProject AiGeneratedProject::_parseAiResponse(const QString &text, const QString &logName)
{
    logLine(logName, QStringLiteral("🔍 Parsing AI response..."));
    try {
        AiGeneratedProject project = readProject(cleanAnswer(text), logName);
        logLine(logName, QStringLiteral("✅ Project parsed:"));
        logLine(logName, QStringLiteral("   - Name: ") + project.projectName);
        logLine(logName, QStringLiteral("   - Files: ") + QString::number(project.files.size()));
        return project;
    } catch (const Exception &error) {
        return failedProject(logName, error.text());
    } catch (const std::exception &error) {
        return failedProject(logName, QString::fromUtf8(error.what()));
    }
}

QString AiGeneratedProject::_unescapeContent(QString text)
{
    // The result of replacing, in this order and each over the whole text,
    // "__DOLLAR__" by "$", backslash-n, -t and -quote by line break, tab and
    // quote, and two backslashes by one; done in one pass, in place, as every
    // step only shortens. The letter steps come first and take the last
    // backslash of a run: two backslashes and an n end as a backslash and a
    // line break.
    static constexpr QStringView placeholder = u"__DOLLAR__";
    if (!text.contains(QLatin1Char('\\')) && !text.contains(placeholder))
        return text;

    QChar *const chars = text.data();
    const qsizetype size = text.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size;) {
        if (chars[in] == QLatin1Char('_') && QStringView(chars + in, size - in).startsWith(placeholder)) {
            chars[out++] = QLatin1Char('$');
            in += placeholder.size();
            continue;
        }
        if (chars[in] != QLatin1Char('\\')) {
            chars[out++] = chars[in++];
            continue;
        }
        qsizetype run = 0;
        for (; in < size && chars[in] == QLatin1Char('\\'); ++in)
            ++run;
        QChar escaped;
        if (in < size) {
            switch (chars[in].unicode()) {
            case u'n': escaped = QLatin1Char('\n'); break;
            case u't': escaped = QLatin1Char('\t'); break;
            case u'"': escaped = QLatin1Char('"'); break;
            default: break;
            }
        }
        if (!escaped.isNull())
            --run;
        for (qsizetype kept = (run + 1) / 2; kept > 0; --kept)
            chars[out++] = QLatin1Char('\\');
        if (!escaped.isNull()) {
            chars[out++] = escaped;
            ++in;
        }
    }
    text.truncate(out);
    return text;
}

QString AiGeneratedProject::_sanitizeProjectName(const QString &text)
{
    const QString lower = text.toLower();
    QString name;
    name.reserve(lower.size());
    for (const QChar c : lower) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
        const QChar next = allowed ? c : QLatin1Char('_');
        if (next == QLatin1Char('_') && name.endsWith(QLatin1Char('_')))
            continue;
        name.append(next);
    }
    if (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name;
}

} // namespace vantelo
