#include "cli/cli_output.h"

#include <cstdio>

namespace vantelo::cli {

QString outcomeName(int exitCode)
{
    switch (exitCode) {
    case success:
        return QStringLiteral("success");
    case badUsage:
        return QStringLiteral("bad-usage");
    case createdWithProblems:
        return QStringLiteral("created-with-problems");
    case interrupted:
        return QStringLiteral("cancelled");
    default:
        return QStringLiteral("failed");
    }
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

void printJson(const nlohmann::ordered_json &document)
{
    // Texts from tools may hold broken UTF-8; a replaced character beats no document.
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out() << QString::fromStdString(text) << '\n' << Qt::flush;
}

nlohmann::ordered_json jsonText(const QString &text)
{
    return text.toStdString();
}

nlohmann::ordered_json jsonTextOrNull(const QString &text)
{
    return text.isEmpty() ? nlohmann::ordered_json() : jsonText(text);
}

QStringList listOption(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','))) {
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    }
    return items;
}

} // namespace vantelo::cli
