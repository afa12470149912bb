#include "app/data/models/ai_generated_project.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"

#include <nlohmann/json.hpp>

namespace vantelo {

namespace {
using Json = nlohmann::json;

// Deeper nesting in a platform entry is not a platform name; it also bounds
// the recursion below.
constexpr int kMaxTextDepth = 64;
// The decoder quotes the offending token, which may be megabytes long.
constexpr qsizetype kMaxFailureLength = 300;
// Far beyond any project description; see jsonNestsDeeperThan.
constexpr int kMaxJsonDepth = 256;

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

QString cleanAnswer(const QString &text)
{
    static const QString fence = QStringLiteral("```");
    static const QString jsonFence = QStringLiteral("```json");

    QString cleaned = text.trimmed();
    if (cleaned.contains(jsonFence)) {
        cleaned.remove(jsonFence);
        cleaned.remove(fence);
    } else if (cleaned.contains(fence)) {
        cleaned.remove(fence);
    }
    cleaned = cleaned.trimmed();

    // Keep only the object; models like to talk before and after it.
    const qsizetype first = cleaned.indexOf(QLatin1Char('{'));
    const qsizetype last = cleaned.lastIndexOf(QLatin1Char('}'));
    if (first >= 0 && last >= 0 && first < last)
        cleaned = cleaned.mid(first, last - first + 1);

    // JSON has neither escape; the dollar comes back in _unescapeContent.
    cleaned.replace(QLatin1String("\\$"), QLatin1String("__DOLLAR__"));
    cleaned.replace(QLatin1String("\\'"), QLatin1String("'"));
    return cleaned;
}

AiGeneratedProject readProject(const QString &cleaned, const QString &logName)
{
    const std::string utf8 = cleaned.toStdString();
    if (jsonNestsDeeperThan(utf8.data(), utf8.size(), kMaxJsonDepth))
        throw FormatException(QStringLiteral("the answer is nested too deeply"));
    Json json;
    try {
        json = Json::parse(utf8);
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

AiGeneratedProject failedProject(const QString &logName, const QString &failure, const QString &trace)
{
    logLine(logName, QStringLiteral("❌ Parse Error: ") + failure);
    logLine(logName, QStringLiteral("📚 Stack: ") + trace);
    AiGeneratedProject project;
    project.platforms.clear();
    project.architecture.clear();
    project.error = QStringLiteral("Failed to parse AI response: ") + failure;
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
        return failedProject(logName, error.text(), error.stackTrace());
    } catch (const std::exception &error) {
        return failedProject(logName, QString::fromUtf8(error.what()), captureStackTrace());
    }
}

QString AiGeneratedProject::_unescapeContent(QString text)
{
    // Order matters: "\\n" must end as a backslash and a line break.
    text.replace(QLatin1String("__DOLLAR__"), QLatin1String("$"));
    if (!text.contains(QLatin1Char('\\')))
        return text;
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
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
