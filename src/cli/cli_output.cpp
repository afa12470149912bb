#include "cli/cli_output.h"

#include "app/core/utils/outside_text.h"

#include <QIODevice>
#include <QStringDecoder>

#include <cstdio>

namespace vantelo::cli {

namespace {

// A C stream behind a QTextStream, every text shown by OutsideText::forTerminal.
class TerminalDevice : public QIODevice
{
public:
    explicit TerminalDevice(FILE *stream)
        : m_stream(stream)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        // The decoder keeps a character cut between two writes for the next one.
        const QString text = m_decoder.decode(QByteArrayView(data, size));
        const QByteArray shown = OutsideText::forTerminal(text, OutsideText::Keep::tabsAndLineBreaks).toUtf8();
        std::fwrite(shown.constData(), 1, std::size_t(shown.size()), m_stream);
        std::fflush(m_stream);
        return size;
    }

private:
    FILE *m_stream;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

// The stream goes first at exit and writes what it still holds to the device.
struct Terminal {
    explicit Terminal(FILE *stream)
        : device(stream)
    {
    }
    TerminalDevice device;
    QTextStream stream{&device};
};

// nlohmann escapes U+0000 to U+001F only; DEL and the C1 controls (U+0080 to
// U+009F, 0xC2 0x80 to 0xC2 0x9F in UTF-8) can only stand inside a text there,
// where a \u escape reads back as the same character.
std::string withControlsEscaped(const std::string &json)
{
    std::string escaped;
    escaped.reserve(json.size());
    char buffer[8];
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        if (byte == 0x7F) {
            escaped += "\\u007f";
        } else if (byte == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) >= 0x80
                   && static_cast<unsigned char>(json[i + 1]) <= 0x9F) {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(json[++i]));
            escaped += buffer;
        } else {
            escaped += json[i];
        }
    }
    return escaped;
}

void logLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Written at once, not through err(): a line may come from another thread.
    const QString line = qFormatLogMessage(type, context, message);
    const QByteArray shown =
            OutsideText::forTerminal(line, OutsideText::Keep::tabsAndLineBreaks).toUtf8() + '\n';
    std::fwrite(shown.constData(), 1, std::size_t(shown.size()), stderr);
    std::fflush(stderr);
}

} // namespace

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
    static Terminal terminal(stdout);
    return terminal.stream;
}

QTextStream &err()
{
    static Terminal terminal(stderr);
    return terminal.stream;
}

QString field(const QString &text)
{
    return OutsideText::forTerminal(text);
}

void installLogHandler()
{
    qInstallMessageHandler(logLine);
}

void printJson(const nlohmann::ordered_json &document)
{
    // Texts from tools may hold broken UTF-8; a replaced character beats no document.
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out() << QString::fromStdString(withControlsEscaped(text)) << '\n' << Qt::flush;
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
