/*
 * Reads package records from the registry's JSON answers and orders version numbers. An answer
 * goes through decodeRegistryAnswer() first, and its result goes to one of the fromJson()
 * functions, which raise FormatException for a missing name or a value of the wrong kind. Optional
 * values that are absent stay empty, and version texts that are not semantic versions are dropped
 * and logged. compareVersions() splits two versions into views of the caller's strings and
 * compares them part by part; sortedVersions() uses it to list the newest first.
 */
#include "app/data/models/pub_package.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/data/models/dart_version.h"

#include <QStringView>

#include <algorithm>

namespace vantelo {

namespace {

using Json = nlohmann::json;

// Builds messages such as: package "likes" is not an integer. Being marked noreturn, it lets
// callers use a pointer after the check and lets optionalInteger() end without a return.
[[noreturn]] void fail(const char *record, const char *key, const char *problem)
{
    throw FormatException(QStringLiteral("%1 \"%2\" %3")
                              .arg(QLatin1String(record), QLatin1String(key), QLatin1String(problem)));
}

void requireObject(const Json &json, const char *record)
{
    if (!json.is_object())
        throw FormatException(QStringLiteral("%1 is not a JSON object").arg(QLatin1String(record)));
}

// The value under key, or nullptr when it is missing or null.
const Json *member(const Json &object, const char *key)
{
    // The pointer refers into the parsed document, so it is valid only while that document lives
    // and is not changed.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Separates absent from wrong: a missing key or null gives nullopt, another kind raises. An empty
// string counts as present.
std::optional<QString> optionalText(const Json &object, const char *key, const char *record)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(record, key, "is not a text");
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<qint64> optionalInteger(const Json &object, const char *key, const char *record)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    // The parser keeps non-negative numbers unsigned; beyond 64-bit signed they do not fit.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
        return qint64(value->get<std::uint64_t>());
    // Negative numbers arrive here. is_number_integer() is also true for unsigned values, so those
    // have to be excluded, or 9223372036854775808 would be converted to a wrong signed number
    // instead of raising. Fractions such as 1.5 raise as well.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    fail(record, key, "is not an integer");
}

const Json *optionalObject(const Json &object, const char *key, const char *record)
{
    const Json *value = member(object, key);
    if (value && !value->is_object())
        fail(record, key, "is not a JSON object");
    return value;
}

// One dot-separated part of a version: a number when it is all digits.
struct Identifier {
    // A view, not a copy: the version string it was cut from must outlive it.
    QStringView text;
    bool numeric = false;
};

// Only ASCII digits count, and an empty part is not numeric: "10" is a number, "1a" and "" are
// words.
Identifier identifier(QStringView text)
{
    const bool numeric = !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return {text, numeric};
}

// Numbers of any length, compared by value without overflow.
int compareNumbers(QStringView a, QStringView b)
{
    // Leading zeros are removed but the last digit stays, so "007" becomes "7" and "000" becomes
    // "0".
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    // Without leading zeros the longer number is the larger one: "10" beats "9", although plain
    // text order would say the opposite. At equal length, text order and numeric order agree.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Text comparison may return any positive or negative number; this reduces it to -1, 0 or 1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// An absent preRelease means a finished release, which compareVersions() ranks above its
// pre-releases.
struct VersionParts {
    QList<QStringView> release;
    std::optional<QList<QStringView>> preRelease;
};

VersionParts split(QStringView version)
{
    // Build metadata is cut off first because it may contain a dash: "1.0.0+a-b" must not be taken
    // for a pre-release. "1.2.0-beta.2+5" ends up as release 1, 2, 0 and pre-release beta, 2.
    if (const qsizetype plus = version.indexOf(u'+'); plus >= 0)
        version = version.left(plus);
    VersionParts parts;
    if (const qsizetype dash = version.indexOf(u'-'); dash >= 0) {
        parts.preRelease = version.mid(dash + 1).split(u'.');
        version = version.left(dash);
    }
    parts.release = version.split(u'.');
    return parts;
}

// A version from the registry, or empty when it is not a semantic version:
// it is written into manifests, where a line break could add keys of its own.
std::optional<QString> checkedVersion(std::optional<QString> version, const QString &package)
{
    // An absent version passes through without a log line. A malformed one is dropped rather than
    // raised, so it does not cost the rest of the answer.
    if (!version || DartVersion::parse(*version))
        return version;
    qCInfo(lcCatalogue).noquote() << "Ignoring the registry's version" << OutsideText::quoted(*version) << "of"
                                  << OutsideText::quoted(package, 64) << ": not a semantic version";
    return std::nullopt;
}

} // namespace

// Answers a null value both for text that nests too deeply and for text that is not JSON. The
// fromJson() functions then refuse it, since null is not an object.
Json decodeRegistryAnswer(const QByteArray &body)
{
    // The depth is checked on the raw bytes, before the parser builds a tree from them.
    if (jsonNestsDeeperThan(body.constData(), std::size_t(body.size()), kJsonNestingLimit))
        return nullptr;
    // The last argument turns parser exceptions off, so a syntax error gives a discarded value,
    // handled next.
    Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded())
        return nullptr;
    return json;
}

PubPackage PubPackage::fromJson(const Json &json)
{
    const char *const record = "package";
    requireObject(json, record);
    const Json *name = member(json, "package");
    if (!name || !name->is_string())
        fail(record, "package", "is not a text");

    PubPackage package;
    package.package = QString::fromStdString(name->get_ref<const std::string &>());
    package.description = optionalText(json, "description", record);
    // The version sits inside the nested "latest" object; without that object it stays empty and
    // the package is still accepted.
    if (const Json *latest = optionalObject(json, "latest", record))
        package.version = checkedVersion(optionalText(*latest, "version", "latest"), package.package);
    package.likes = optionalInteger(json, "likes", record);
    package.popularity = optionalInteger(json, "popularity", record);
    package.grantedPoints = optionalInteger(json, "grantedPoints", record);
    package.maxPoints = optionalInteger(json, "maxPoints", record);
    return package;
}

PubPackageSearchResult PubPackageSearchResult::fromJson(const Json &json)
{
    const char *const record = "search result";
    requireObject(json, record);
    PubPackageSearchResult result;
    if (const Json *packages = member(json, "packages")) {
        if (!packages->is_array())
            fail(record, "packages", "is not a list");
        // A malformed package raises out of the loop, so the whole page is refused and no partial
        // result is returned. A page without "packages" gives an empty list.
        for (const Json &package : *packages)
            result.packages.append(PubPackage::fromJson(package));
    }
    result.next = optionalText(json, "next", record);
    return result;
}

PubPackageDetails PubPackageDetails::fromJson(const Json &json)
{
    const char *const record = "package details";
    requireObject(json, record);
    const Json *name = member(json, "name");
    if (!name || !name->is_string())
        fail(record, "name", "is not a text");

    PubPackageDetails details;
    // Used only to name the package when a version is ignored.
    const QString packageName = QString::fromStdString(name->get_ref<const std::string &>());
    if (const Json *latest = optionalObject(json, "latest", record)) {
        details.version = checkedVersion(optionalText(*latest, "version", "latest"), packageName);
        if (const Json *pubspec = optionalObject(*latest, "pubspec", "latest")) {
            details.description = optionalText(*pubspec, "description", "pubspec");
            // The results of these two calls are not kept, but a homepage or repository that is
            // not a text still raises.
            optionalText(*pubspec, "homepage", "pubspec");
            optionalText(*pubspec, "repository", "pubspec");
        }
    }
    if (const Json *versions = member(json, "versions")) {
        if (!versions->is_array())
            fail(record, "versions", "is not a list");
        for (const Json &entry : *versions) {
            requireObject(entry, "version entry");
            const Json *version = member(entry, "version");
            if (!version || !version->is_string())
                fail("version entry", "version", "is not a text");
            // An entry without a version text raises, while a text that is not a semantic version
            // is only skipped. The list keeps the registry's order; sortedVersions() does the
            // ordering.
            if (const auto checked =
                        checkedVersion(QString::fromStdString(version->get_ref<const std::string &>()), packageName))
                details.versions.append(*checked);
        }
    }
    return details;
}

QStringList PubPackageDetails::sortedVersions() const
{
    QStringList sorted = versions;
    // Versions differing only in build metadata, such as 1.0.0+1 and 1.0.0+2, compare as equal,
    // and the stable sort leaves them in their original order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return compareVersions(a, b) > 0; });
    return sorted;
}

int compareVersions(const QString &a, const QString &b)
{
    const VersionParts left = split(a);
    const VersionParts right = split(b);

    // Major, minor and patch; a missing or non-numeric part counts as 0.
    for (qsizetype i = 0; i < 3; ++i) {
        // Parts past the end become empty views and then "0", so "1.2" equals "1.2.0". Parts after
        // the third are ignored.
        const Identifier x = identifier(i < left.release.size() ? left.release[i] : QStringView());
        const Identifier y = identifier(i < right.release.size() ? right.release[i] : QStringView());
        const int order = compareNumbers(x.numeric ? x.text : u"0", y.numeric ? y.text : u"0");
        if (order != 0)
            return order;
    }

    // Reached with equal release numbers. For 1.0.0 against 1.0.0-beta this gives 1 - 0 = 1, so
    // the finished release is newer; with no pre-release on either side it gives 0.
    if (!left.preRelease || !right.preRelease)
        return int(bool(right.preRelease)) - int(bool(left.preRelease));

    const QList<QStringView> &x = *left.preRelease;
    const QList<QStringView> &y = *right.preRelease;
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i) {
        const Identifier p = identifier(x[i]);
        const Identifier q = identifier(y[i]);
        if (p.numeric != q.numeric)
            return p.numeric ? -1 : 1; // numbers rank below words
        // Numbers compare by value, so beta.11 is above beta.2; words compare as text, so alpha is
        // below beta.
        const int order = p.numeric ? compareNumbers(p.text, q.text) : sign(p.text.compare(q.text));
        if (order != 0)
            return order;
    }
    // When all shared parts are equal, the longer list ranks higher: beta against beta.1 gives 1 -
    // 2, hence -1.
    return sign(int(x.size() - y.size()));
}

} // namespace vantelo
