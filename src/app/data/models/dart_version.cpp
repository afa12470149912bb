#include "app/data/models/dart_version.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace vantelo {

namespace {

using Json = nlohmann::json;

// Pub reads version numbers as Dart integers: larger ones are refused, and
// staying below this bound keeps major + 1 from wrapping.
constexpr quint64 kLargestNumber = quint64(std::numeric_limits<qint64>::max());

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isIdentifierChar(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

bool isNumeric(QStringView identifier)
{
    for (QChar c : identifier) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// The digits at text[pos], moving pos past them; false when there are none or
// their value is out of range.
bool readNumber(QStringView text, qsizetype &pos, quint64 &value)
{
    const qsizetype start = pos;
    value = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        const quint64 digit = text[pos].unicode() - u'0';
        if (value > (kLargestNumber - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return pos > start;
}

bool readDot(QStringView text, qsizetype &pos)
{
    if (pos >= text.size() || text[pos] != u'.')
        return false;
    ++pos;
    return true;
}

// Dot-separated identifiers starting at text[pos]; pos moves past the last
// complete one. Numeric identifiers lose their leading zeros so that equal
// numbers have equal text.
QStringList readIdentifiers(QStringView text, qsizetype &pos)
{
    QStringList identifiers;
    qsizetype start = pos;
    while (true) {
        qsizetype end = start;
        while (end < text.size() && isIdentifierChar(text[end]))
            ++end;
        if (end == start)
            break; // a trailing dot is not part of the version
        QStringView identifier = text.sliced(start, end - start);
        if (isNumeric(identifier)) {
            while (identifier.size() > 1 && identifier.front() == u'0')
                identifier = identifier.sliced(1);
        }
        identifiers.append(identifier.toString());
        pos = end;
        if (end >= text.size() || text[end] != u'.')
            break;
        start = end + 1;
    }
    return identifiers;
}

std::strong_ordering compareIdentifiers(const QStringList &a, const QStringList &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const bool aNumeric = isNumeric(a[i]);
        const bool bNumeric = isNumeric(b[i]);
        if (aNumeric != bNumeric)
            return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
        // Numbers of any length, without leading zeros: the longer is larger.
        if (aNumeric && a[i].size() != b[i].size())
            return a[i].size() <=> b[i].size();
        const int order = a[i].compare(b[i]); // UTF-16 units: ASCII order here
        if (order != 0)
            return order <=> 0;
    }
    return a.size() <=> b.size();
}

QStringView unquoted(QStringView text)
{
    text = text.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.sliced(1, text.size() - 2).trimmed();
    return text;
}

// The value under key when it is a text, else nullptr.
const Json *textMember(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? &*it : nullptr;
}

const Json *objectMember(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

QString qText(const Json &text)
{
    return QString::fromStdString(text.get_ref<const std::string &>());
}

// Anything but a missing, null or false "retracted" counts as retracted: a
// version the registry may have withdrawn is never worth proposing.
bool isRetracted(const Json &entry)
{
    const auto it = entry.find("retracted");
    return it != entry.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

} // namespace

DartVersion::DartVersion(quint64 major, quint64 minor, quint64 patch)
    : m_major(major)
    , m_minor(minor)
    , m_patch(patch)
{
}

std::optional<DartVersion> DartVersion::parse(QStringView text)
{
    qsizetype length = 0;
    std::optional<DartVersion> version = parsePrefix(text, &length);
    if (!version || length != text.size())
        return std::nullopt;
    return version;
}

std::optional<DartVersion> DartVersion::parsePrefix(QStringView text, qsizetype *length)
{
    qsizetype pos = 0;
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    if (!readNumber(text, pos, major) || !readDot(text, pos) || !readNumber(text, pos, minor)
        || !readDot(text, pos) || !readNumber(text, pos, patch)) {
        return std::nullopt;
    }

    DartVersion version(major, minor, patch);
    // A sign without an identifier after it is left for the caller.
    if (pos < text.size() && text[pos] == u'-') {
        qsizetype after = pos + 1;
        version.m_preRelease = readIdentifiers(text, after);
        if (!version.m_preRelease.isEmpty())
            pos = after;
    }
    if (pos < text.size() && text[pos] == u'+') {
        qsizetype after = pos + 1;
        version.m_build = readIdentifiers(text, after);
        if (!version.m_build.isEmpty())
            pos = after;
    }
    if (length)
        *length = pos;
    return version;
}

DartVersion DartVersion::firstPreRelease() const
{
    DartVersion first(m_major, m_minor, m_patch);
    first.m_preRelease = QStringList{QStringLiteral("0")};
    return first;
}

bool DartVersion::isSameRelease(const DartVersion &other) const
{
    return m_major == other.m_major && m_minor == other.m_minor && m_patch == other.m_patch;
}

QString DartVersion::toString() const
{
    QString text = QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
    if (!m_preRelease.isEmpty())
        text += u'-' + m_preRelease.join(u'.');
    if (!m_build.isEmpty())
        text += u'+' + m_build.join(u'.');
    return text;
}

std::strong_ordering operator<=>(const DartVersion &a, const DartVersion &b)
{
    if (const auto order = std::tie(a.m_major, a.m_minor, a.m_patch) <=> std::tie(b.m_major, b.m_minor, b.m_patch);
        order != 0) {
        return order;
    }
    if (a.isPreRelease() != b.isPreRelease())
        return a.isPreRelease() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (const auto order = compareIdentifiers(a.m_preRelease, b.m_preRelease); order != 0)
        return order;
    if (a.hasBuild() != b.hasBuild())
        return a.hasBuild() ? std::strong_ordering::greater : std::strong_ordering::less;
    return compareIdentifiers(a.m_build, b.m_build);
}

VersionConstraint VersionConstraint::range(std::optional<DartVersion> min, bool includeMin,
                                           std::optional<DartVersion> max, bool includeMax)
{
    // "<2.0.0" is meant to keep 2.0.0-dev out too; ">=2.0.0-dev.1 <2.0.0" is
    // meant to let the other pre-releases of 2.0.0 in.
    if (max && !includeMax && !max->isPreRelease() && !max->hasBuild()
        && (!min || !min->isPreRelease() || !min->isSameRelease(*max))) {
        max = max->firstPreRelease();
    }
    VersionConstraint constraint;
    constraint.m_min = std::move(min);
    constraint.m_includeMin = includeMin;
    constraint.m_max = std::move(max);
    constraint.m_includeMax = includeMax;
    return constraint;
}

VersionConstraint VersionConstraint::empty()
{
    VersionConstraint constraint;
    constraint.m_empty = true;
    return constraint;
}

std::optional<VersionConstraint> VersionConstraint::parse(QStringView text)
{
    text = unquoted(text);
    if (text == u"any")
        return any();

    if (text.startsWith(u'^')) {
        const QStringView rest = text.sliced(1).trimmed();
        qsizetype length = 0;
        const std::optional<DartVersion> version = DartVersion::parsePrefix(rest, &length);
        if (!version || length != rest.size())
            return std::nullopt;
        // Below 1.0.0 the minor number marks breaking changes.
        const DartVersion nextBreaking = version->major() == 0 ? DartVersion(0, version->minor() + 1, 0)
                                                               : DartVersion(version->major() + 1, 0, 0);
        VersionConstraint constraint;
        constraint.m_min = version;
        constraint.m_includeMin = true;
        constraint.m_max = nextBreaking.firstPreRelease();
        return constraint;
    }

    // A series of parts, each a version or a comparison; the tightest bounds win.
    std::optional<DartVersion> min;
    std::optional<DartVersion> max;
    bool includeMin = false;
    bool includeMax = false;
    while (!(text = text.trimmed()).isEmpty()) {
        bool lower = true;
        bool upper = true;
        bool inclusive = true;
        if (text.front() == u'<' || text.front() == u'>') {
            lower = text.front() == u'>';
            upper = !lower;
            inclusive = text.size() > 1 && text[1] == u'=';
            text = text.sliced(inclusive ? 2 : 1).trimmed();
        }
        qsizetype length = 0;
        const std::optional<DartVersion> version = DartVersion::parsePrefix(text, &length);
        if (!version)
            return std::nullopt;
        text = text.sliced(length);

        if (lower) {
            if (!min || *version > *min) {
                min = version;
                includeMin = inclusive;
            } else if (*version == *min && !inclusive) {
                includeMin = false;
            }
        }
        if (upper) {
            if (!max || *version < *max) {
                max = version;
                includeMax = inclusive;
            } else if (*version == *max && !inclusive) {
                includeMax = false;
            }
        }
    }
    if (!min && !max)
        return std::nullopt;
    if (min && max) {
        if (*min > *max)
            return empty();
        if (*min == *max && !(includeMin && includeMax))
            return empty();
    }
    return range(std::move(min), includeMin, std::move(max), includeMax);
}

std::optional<VersionConstraint> VersionConstraint::parseSdkConstraint(QStringView text)
{
    std::optional<VersionConstraint> constraint = parse(text);
    if (!constraint || constraint->m_empty)
        return constraint;
    VersionConstraint &c = *constraint;

    // The language version is the lower bound's major.minor; none means 2.7.
    const bool nullSafe = c.m_min && std::pair(c.m_min->major(), c.m_min->minor()) >= std::pair(quint64(2), quint64(12));
    const DartVersion below2 = DartVersion(2, 0, 0).firstPreRelease();
    const DartVersion below3 = DartVersion(3, 0, 0).firstPreRelease();

    if (!c.m_max && (!c.m_min || *c.m_min < below2)) {
        c.m_max = below2;
        c.m_includeMax = false;
    }
    if (nullSafe) {
        // Only exactly "<3.0.0" (which is "<3.0.0-0") is widened, never "<3.0.0-0.0" or "<3.1.0".
        if (c.m_max && !c.m_includeMax && *c.m_max == below3)
            c.m_max = DartVersion(4, 0, 0).firstPreRelease();
    } else if (!c.m_max || *c.m_max > below3 || (*c.m_max == below3 && c.m_includeMax)) {
        c.m_max = below3;
        c.m_includeMax = false;
    }
    return constraint;
}

bool VersionConstraint::allows(const DartVersion &version) const
{
    if (m_empty)
        return false;
    if (m_min && (version < *m_min || (!m_includeMin && version == *m_min)))
        return false;
    if (m_max && (version > *m_max || (!m_includeMax && version == *m_max)))
        return false;
    return true;
}

std::optional<QString> newestFittingVersion(const Json &packageDocument, const DartVersion &dartSdk)
{
    if (!packageDocument.is_object())
        return std::nullopt;
    const auto versions = packageDocument.find("versions");
    if (versions == packageDocument.end() || !versions->is_array())
        return std::nullopt;

    std::optional<DartVersion> newest;
    QString newestText;
    for (const Json &entry : *versions) {
        const Json *versionText = textMember(entry, "version");
        if (!versionText)
            continue;
        const QString text = qText(*versionText);
        const std::optional<DartVersion> version = DartVersion::parse(text);
        // Checked before the constraint is read, so most entries cost one parse.
        if (!version || version->isPreRelease() || (newest && *version <= *newest) || isRetracted(entry))
            continue;
        const Json *pubspec = objectMember(entry, "pubspec");
        const Json *environment = pubspec ? objectMember(*pubspec, "environment") : nullptr;
        const Json *sdk = environment ? textMember(*environment, "sdk") : nullptr;
        if (!sdk)
            continue;
        const std::optional<VersionConstraint> constraint = VersionConstraint::parseSdkConstraint(qText(*sdk));
        if (!constraint || !constraint->allows(dartSdk))
            continue;
        newest = version;
        newestText = text;
    }
    if (!newest)
        return std::nullopt;
    return newestText;
}

std::optional<DartVersion> dartSdkVersionFrom(const QString &text)
{
    // "Tools • Dart 3.5.3 • DevTools 2.37.3", "Dart SDK version: 3.5.3 (stable) …"
    static const QRegularExpression toolOutput(
        QStringLiteral(R"((?:^|\s)Dart(?:\s+SDK\s+version:)?\s+(\S+)(?:\s+\(build\s+([^\s)]+)\))?)"));
    // "3.5.3", "3.6.0 (build 3.6.0-216.1.beta)", "3.5.3 and trailing words"
    static const QRegularExpression catalogueText(QStringLiteral(R"(^\s*(\S+)(?:\s+\(build\s+([^\s)]+)\))?)"));

    QRegularExpressionMatch match = toolOutput.match(text);
    if (!match.hasMatch())
        match = catalogueText.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.hasCaptured(2)) {
        if (std::optional<DartVersion> exact = DartVersion::parse(match.capturedView(2)))
            return exact;
    }
    return DartVersion::parse(match.capturedView(1));
}

} // namespace vantelo
