#include "app/data/models/flutter_version_model.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"

#include <QStringList>
#include <QTimeZone>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vantelo {

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const char *record, const char *key, const char *problem)
{
    throw FormatException(QStringLiteral("%1 \"%2\" %3")
                              .arg(QLatin1String(record), QLatin1String(key), QLatin1String(problem)));
}

const Json &requireObject(const Json &json, const char *record)
{
    if (!json.is_object())
        throw FormatException(QStringLiteral("%1 is not a JSON object").arg(QLatin1String(record)));
    return json;
}

// Missing or null gives the empty text; any other type than text is an error.
QString text(const Json &object, const char *key, const char *record)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        fail(record, key, "is not a text");
    return QString::fromStdString(it->get_ref<const std::string &>());
}

// A version is handed to FVM and offered by shell completion, so a release
// whose version is anything else is left out rather than failing the catalogue.
void noteLeftOut(const QStringList &versions)
{
    if (versions.isEmpty())
        return;
    constexpr qsizetype kShown = 3;
    QStringList shown;
    for (const QString &version : versions.first(qMin(kShown, versions.size())))
        shown << QLatin1Char('"') + OutsideText::quoted(version) + QLatin1Char('"');
    if (versions.size() > kShown)
        shown << QStringLiteral("…");
    qCWarning(lcCatalogue).noquote() << "Catalogue: left out" << versions.size()
                                     << (versions.size() == 1 ? "release" : "releases")
                                     << "whose version is not a release version:" << shown.join(QStringLiteral(", "));
}

const Json &required(const Json &object, const char *key, const char *record)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        fail(record, key, "is missing");
    return *it;
}

// A small cursor over the date text; every read checks the length.
class Scanner
{
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    bool peek(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }
    bool accept(char c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }
    bool peekDigit() const
    {
        return m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9';
    }
    // Exactly `count` digits as a number, or -1.
    int digits(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!peekDigit())
                return -1;
            value = value * 10 + (m_text[m_pos++] - '0');
        }
        return value;
    }
    // A fraction of a second in microseconds; digits past the sixth are dropped.
    int fraction()
    {
        int micros = 0;
        int scale = 100000;
        if (!peekDigit())
            return -1;
        while (peekDigit()) {
            micros += (m_text[m_pos++] - '0') * scale;
            scale /= 10;
        }
        return micros;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

[[noreturn]] void badDate(std::string_view text)
{
    throw FormatException(QStringLiteral("Invalid date format: %1")
                              .arg(QString::fromUtf8(text.data(), qsizetype(text.size()))));
}

// YYYY-MM-DD, then optionally [T ]hh[:mm[:ss[.f...]]] and a zone (Z or +-hh[:mm]);
// the separators inside the date and the time may be left out (basic form).
QDateTime parseDate(std::string_view source, int *microsecond)
{
    Scanner in(source);
    const int year = in.digits(4);
    in.accept('-');
    const int month = in.digits(2);
    in.accept('-');
    const int day = in.digits(2);
    if (year < 0 || month < 0 || day < 0)
        badDate(source);
    const QDate date(year, month, day);
    if (!date.isValid())
        badDate(source);

    int hour = 0, minute = 0, second = 0, micros = 0;
    bool utc = false;
    int offsetSeconds = 0;
    if (in.accept('T') || in.accept(' ')) {
        hour = in.digits(2);
        if (hour < 0)
            badDate(source);
        const bool minuteColon = in.accept(':');
        if (in.peekDigit()) {
            minute = in.digits(2);
            const bool secondColon = in.accept(':');
            if (in.peekDigit()) {
                second = in.digits(2);
                if (in.accept('.') || in.accept(',')) {
                    micros = in.fraction();
                    if (micros < 0)
                        badDate(source);
                }
            } else if (secondColon) {
                badDate(source);
            }
        } else if (minuteColon) {
            badDate(source);
        }
        if (minute < 0 || second < 0 || hour > 23 || minute > 59 || second > 59)
            badDate(source);

        if (in.accept('Z') || in.accept('z')) {
            utc = true;
        } else if (in.peek('+') || in.peek('-')) {
            const int sign = in.accept('-') ? -1 : (in.accept('+'), 1);
            const int offsetHours = in.digits(2);
            int offsetMinutes = 0;
            const bool colon = in.accept(':');
            if (in.peekDigit() || colon)
                offsetMinutes = in.digits(2);
            if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59)
                badDate(source);
            utc = true;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
    }
    if (!in.atEnd())
        badDate(source);

    const QTime time(hour, minute, second, micros / 1000);
    if (microsecond)
        *microsecond = micros % 1000;
    if (!utc)
        return QDateTime(date, time, Qt::LocalTime);
    if (offsetSeconds == 0)
        return QDateTime(date, time, Qt::UTC);
    const QDateTime value = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    // An offset may carry the moment out of four-digit years, which cannot be written back.
    if (value.date().year() < 1 || value.date().year() > 9999)
        badDate(source);
    return value;
}

void appendDigits(std::string &out, int value, int width)
{
    char buffer[8];
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, std::size_t(width));
}

std::string formatDate(const QDateTime &given, int microsecond)
{
    const QDateTime value = given.timeSpec() == Qt::LocalTime ? given : given.toUTC();
    const QDate date = value.date();
    const QTime time = value.time();
    std::string out;
    out.reserve(28);
    appendDigits(out, date.year(), 4);
    out += '-';
    appendDigits(out, date.month(), 2);
    out += '-';
    appendDigits(out, date.day(), 2);
    out += 'T';
    appendDigits(out, time.hour(), 2);
    out += ':';
    appendDigits(out, time.minute(), 2);
    out += ':';
    appendDigits(out, time.second(), 2);
    out += '.';
    appendDigits(out, time.msec() * 1000 + qBound(0, microsecond, 999), 6);
    if (value.timeSpec() == Qt::UTC)
        out += 'Z';
    return out;
}

Json parseDocument(const QByteArray &text)
{
    if (jsonNestsDeeperThan(text.constData(), std::size_t(text.size()), kJsonNestingLimit))
        throw FormatException(QStringLiteral("catalogue nests deeper than %1 levels").arg(kJsonNestingLimit));
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception &error) {
        throw FormatException(QString::fromUtf8(error.what()));
    }
}

// Reads the catalogue from the parser's events, with the same outcome as
// fromJson on the parsed tree. A later duplicate key replaces an earlier one
// there, so every check waits for the end of the object that holds the key.
class CatalogueReader
{
public:
    bool null() { return scalar(Type::Null, nullptr); }
    bool boolean(bool) { return scalar(Type::Other, nullptr); }
    bool number_integer(Json::number_integer_t) { return scalar(Type::Other, nullptr); }
    bool number_unsigned(Json::number_unsigned_t) { return scalar(Type::Other, nullptr); }
    bool number_float(Json::number_float_t, const std::string &) { return scalar(Type::Other, nullptr); }
    bool string(std::string &value) { return scalar(Type::String, &value); }
    bool binary(Json::binary_t &) { return scalar(Type::Other, nullptr); }

    bool start_object(std::size_t)
    {
        enter();
        if (m_skip > 0) {
            ++m_skip;
            return true;
        }
        switch (const Slot slot = nextSlot()) {
        case Slot::Root:
            m_frames.push_back(Frame::Root);
            break;
        case Slot::CurrentRelease:
            m_current = {};
            m_currentWrong = {};
            m_currentState = Presence::Present;
            m_frames.push_back(Frame::Current);
            break;
        case Slot::ReleaseElement:
            m_release = {};
            m_releaseWrong = {};
            m_releaseDate.reset();
            m_frames.push_back(Frame::Release);
            break;
        case Slot::Releases:
            setReleasesError(QStringLiteral("catalogue \"releases\" is not a list"), true);
            m_skip = 1;
            break;
        default:
            markWrong(slot);
            m_skip = 1;
        }
        return true;
    }

    bool start_array(std::size_t)
    {
        enter();
        if (m_skip > 0) {
            ++m_skip;
            return true;
        }
        switch (const Slot slot = nextSlot()) {
        case Slot::Root:
            notAnObject();
        case Slot::Releases:
            m_releases.clear();
            m_leftOut.clear();
            m_releasesState = Presence::Present;
            m_releasesError.clear();
            m_frames.push_back(Frame::Releases);
            break;
        case Slot::ReleaseElement:
            setReleasesError(QStringLiteral("release is not a JSON object"));
            m_skip = 1;
            break;
        case Slot::CurrentRelease:
            m_currentState = Presence::Wrong;
            m_skip = 1;
            break;
        default:
            markWrong(slot);
            m_skip = 1;
        }
        return true;
    }

    bool key(std::string &name)
    {
        if (m_skip > 0)
            return true;
        m_next = Slot::Ignored;
        switch (m_frames.back()) {
        case Frame::Root:
            if (name == "base_url")
                m_next = Slot::BaseUrl;
            else if (name == "current_release")
                m_next = Slot::CurrentRelease;
            else if (name == "releases")
                m_next = Slot::Releases;
            break;
        case Frame::Current:
            for (int i = 0; i < kCurrentKeys; ++i) {
                if (name == kCurrentKeyNames[i])
                    m_next = Slot(int(Slot::Beta) + i);
            }
            break;
        case Frame::Release:
            for (int i = 0; i < kReleaseKeys; ++i) {
                if (name == kReleaseKeyNames[i])
                    m_next = Slot(int(Slot::Hash) + i);
            }
            break;
        case Frame::Releases:
            break;
        }
        return true;
    }

    bool end_object()
    {
        --m_depth;
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        if (frame == Frame::Current) {
            for (int i = 0; i < kCurrentKeys; ++i) {
                if (m_currentWrong[i] && m_currentState == Presence::Present) {
                    m_currentState = Presence::Wrong;
                    m_currentError = QStringLiteral("current_release \"%1\" is not a text")
                                         .arg(QLatin1String(kCurrentKeyNames[i]));
                }
            }
        } else if (frame == Frame::Release) {
            finishRelease();
        } else if (frame == Frame::Root) {
            m_finished = true;
        }
        return true;
    }

    bool end_array()
    {
        --m_depth;
        if (m_skip > 0)
            --m_skip;
        else
            m_frames.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error)
    {
        throw FormatException(QString::fromUtf8(error.what()));
    }

    FlutterVersion result()
    {
        if (!m_finished)
            notAnObject();
        if (m_baseUrlWrong)
            fail("catalogue", "base_url", "is not a text");
        if (m_currentState == Presence::Missing)
            fail("catalogue", "current_release", "is missing");
        if (m_currentState == Presence::Wrong) {
            throw FormatException(m_currentError.isEmpty()
                                      ? QStringLiteral("current_release is not a JSON object")
                                      : m_currentError);
        }
        if (m_releasesState == Presence::Missing)
            fail("catalogue", "releases", "is missing");
        if (m_releasesState == Presence::Wrong)
            throw FormatException(m_releasesError);
        noteLeftOut(m_leftOut);
        return FlutterVersion{m_baseUrl, m_current, std::move(m_releases)};
    }

private:
    enum class Type { Null, String, Other };
    enum class Frame { Root, Current, Releases, Release };
    enum class Presence { Missing, Present, Wrong };
    enum class Slot {
        Root, Ignored, BaseUrl, CurrentRelease, Releases, ReleaseElement,
        Beta, Dev, Stable,
        Hash, Channel, Version, DartSdkVersion, DartSdkArch, ReleaseDate, Archive, Sha256,
    };
    static constexpr int kCurrentKeys = 3;
    static constexpr const char *kCurrentKeyNames[kCurrentKeys] = {"beta", "dev", "stable"};
    static constexpr int kReleaseKeys = 8;
    static constexpr const char *kReleaseKeyNames[kReleaseKeys] = {
        "hash", "channel", "version", "dart_sdk_version", "dart_sdk_arch", "release_date", "archive", "sha256"};

    // The parser keeps a record of every open level; a body of nothing but
    // "[" stops here instead of at the end of the text.
    void enter()
    {
        if (++m_depth > kJsonNestingLimit)
            throw FormatException(QStringLiteral("catalogue nests deeper than %1 levels").arg(kJsonNestingLimit));
    }

    [[noreturn]] static void notAnObject()
    {
        throw FormatException(QStringLiteral("catalogue is not a JSON object"));
    }

    Slot nextSlot() const
    {
        if (m_frames.empty())
            return Slot::Root;
        if (m_frames.back() == Frame::Releases)
            return Slot::ReleaseElement;
        return m_next;
    }

    QString *textField(Slot slot)
    {
        switch (slot) {
        case Slot::BaseUrl: return &m_baseUrl;
        case Slot::Beta: return &m_current.beta;
        case Slot::Dev: return &m_current.dev;
        case Slot::Stable: return &m_current.stable;
        case Slot::Hash: return &m_release.hash;
        case Slot::Channel: return &m_release.channel;
        case Slot::Version: return &m_release.version;
        case Slot::DartSdkVersion: return &m_release.dartSdkVersion;
        case Slot::DartSdkArch: return &m_release.dartSdkArch;
        case Slot::Archive: return &m_release.archive;
        case Slot::Sha256: return &m_release.sha256;
        default: return nullptr;
        }
    }

    bool *wrongFlag(Slot slot)
    {
        if (slot == Slot::BaseUrl)
            return &m_baseUrlWrong;
        if (slot >= Slot::Beta && slot <= Slot::Stable)
            return &m_currentWrong[int(slot) - int(Slot::Beta)];
        if (slot >= Slot::Hash && slot <= Slot::Sha256)
            return &m_releaseWrong[int(slot) - int(Slot::Hash)];
        return nullptr;
    }

    void markWrong(Slot slot)
    {
        if (bool *wrong = wrongFlag(slot))
            *wrong = true;
    }

    // Only the first failure of one "releases" list is kept, as in document order.
    void setReleasesError(const QString &message, bool replace = false)
    {
        if (replace || m_releasesState != Presence::Wrong) {
            m_releasesState = Presence::Wrong;
            m_releasesError = message;
        }
    }

    bool scalar(Type type, std::string *value)
    {
        if (m_skip > 0)
            return true;
        const Slot slot = nextSlot();
        switch (slot) {
        case Slot::Root:
            notAnObject();
        case Slot::Ignored:
            return true;
        case Slot::CurrentRelease:
            m_currentState = type == Type::Null ? Presence::Missing : Presence::Wrong;
            m_currentError.clear();
            return true;
        case Slot::Releases:
            m_releases.clear();
            m_leftOut.clear();
            if (type == Type::Null) {
                m_releasesState = Presence::Missing;
                m_releasesError.clear();
            } else {
                setReleasesError(QStringLiteral("catalogue \"releases\" is not a list"), true);
            }
            return true;
        case Slot::ReleaseElement:
            setReleasesError(QStringLiteral("release is not a JSON object"));
            return true;
        case Slot::ReleaseDate:
            m_releaseWrong[int(slot) - int(Slot::Hash)] = type == Type::Other;
            if (type == Type::String)
                m_releaseDate = std::move(*value);
            else
                m_releaseDate.reset();
            return true;
        default:
            break;
        }
        *wrongFlag(slot) = type == Type::Other;
        *textField(slot) = type == Type::String ? QString::fromStdString(*value) : QString();
        return true;
    }

    void finishRelease()
    {
        for (int i = 0; i < kReleaseKeys; ++i) {
            if (m_releaseWrong[i]) {
                setReleasesError(QStringLiteral("release \"%1\" is not a text")
                                     .arg(QLatin1String(kReleaseKeyNames[i])));
                return;
            }
        }
        if (!m_releaseDate) {
            setReleasesError(QStringLiteral("release \"release_date\" is missing"));
            return;
        }
        try {
            m_release.releaseDate = parseDate(*m_releaseDate, &m_release.releaseDateMicrosecond);
        } catch (const FormatException &error) {
            setReleasesError(error.message());
            return;
        }
        if (m_releasesState != Presence::Present)
            return;
        if (OutsideText::isReleaseVersion(m_release.version))
            m_releases.append(std::move(m_release));
        else
            m_leftOut.append(m_release.version);
    }

    std::vector<Frame> m_frames;
    Slot m_next = Slot::Ignored;
    int m_skip = 0;
    int m_depth = 0;
    bool m_finished = false;

    QString m_baseUrl;
    bool m_baseUrlWrong = false;

    Presence m_currentState = Presence::Missing;
    CurrentRelease m_current;
    std::array<bool, kCurrentKeys> m_currentWrong{};
    QString m_currentError;

    Presence m_releasesState = Presence::Missing;
    QList<Release> m_releases;
    QStringList m_leftOut;
    QString m_releasesError;

    Release m_release;
    std::array<bool, kReleaseKeys> m_releaseWrong{};
    std::optional<std::string> m_releaseDate;
};

} // namespace

QDateTime parseIso8601DateTime(const QString &text, int *microsecond)
{
    const QByteArray utf8 = text.toUtf8();
    return parseDate(std::string_view(utf8.constData(), std::size_t(utf8.size())), microsecond);
}

QString formatIso8601DateTime(const QDateTime &value, int microsecond)
{
    return QString::fromStdString(formatDate(value, microsecond));
}

CurrentRelease CurrentRelease::fromJson(const Json &json)
{
    const char *const record = "current_release";
    requireObject(json, record);
    return CurrentRelease{text(json, "beta", record), text(json, "dev", record),
                          text(json, "stable", record)};
}

nlohmann::ordered_json CurrentRelease::toJson() const
{
    return nlohmann::ordered_json{
        {"beta", beta.toStdString()}, {"dev", dev.toStdString()}, {"stable", stable.toStdString()}};
}

Release Release::fromJson(const Json &json)
{
    const char *const record = "release";
    requireObject(json, record);
    Release release;
    release.hash = text(json, "hash", record);
    release.channel = text(json, "channel", record);
    release.version = text(json, "version", record);
    release.dartSdkVersion = text(json, "dart_sdk_version", record);
    release.dartSdkArch = text(json, "dart_sdk_arch", record);
    const Json &date = required(json, "release_date", record);
    if (!date.is_string())
        fail(record, "release_date", "is not a text");
    release.releaseDate = parseDate(date.get_ref<const std::string &>(), &release.releaseDateMicrosecond);
    release.archive = text(json, "archive", record);
    release.sha256 = text(json, "sha256", record);
    return release;
}

nlohmann::ordered_json Release::toJson() const
{
    nlohmann::ordered_json json;
    json["hash"] = hash.toStdString();
    json["channel"] = channel.toStdString();
    json["version"] = version.toStdString();
    json["dart_sdk_version"] = dartSdkVersion.toStdString();
    json["dart_sdk_arch"] = dartSdkArch.toStdString();
    json["release_date"] = releaseDate.isValid()
        ? nlohmann::ordered_json(formatDate(releaseDate, releaseDateMicrosecond))
        : nlohmann::ordered_json(nullptr);
    json["archive"] = archive.toStdString();
    json["sha256"] = sha256.toStdString();
    return json;
}

FlutterVersion FlutterVersion::fromJson(const Json &json)
{
    const char *const record = "catalogue";
    requireObject(json, record);
    FlutterVersion catalogue;
    catalogue.baseUrl = text(json, "base_url", record);
    catalogue.currentRelease = CurrentRelease::fromJson(required(json, "current_release", record));
    const Json &releases = required(json, "releases", record);
    if (!releases.is_array())
        fail(record, "releases", "is not a list");
    catalogue.releases.reserve(qsizetype(releases.size()));
    QStringList leftOut;
    for (const Json &json : releases) {
        Release release = Release::fromJson(json);
        if (OutsideText::isReleaseVersion(release.version))
            catalogue.releases.append(std::move(release));
        else
            leftOut.append(release.version);
    }
    noteLeftOut(leftOut);
    return catalogue;
}

nlohmann::ordered_json FlutterVersion::toJson() const
{
    nlohmann::ordered_json json;
    json["base_url"] = baseUrl.toStdString();
    json["current_release"] = currentRelease.toJson();
    auto &list = json["releases"] = nlohmann::ordered_json::array();
    for (const Release &release : releases)
        list.push_back(release.toJson());
    return json;
}

FlutterVersion FlutterVersion::fromJsonText(const QByteArray &text)
{
    // Read while parsing: building the whole tree first costs more than half the time.
    CatalogueReader reader;
    nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    return reader.result();
}

FlutterVersion FlutterVersion::fromJsonTree(const QByteArray &text)
{
    return fromJson(parseDocument(text));
}

} // namespace vantelo
