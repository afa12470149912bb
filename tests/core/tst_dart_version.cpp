#include "app/data/models/dart_version.h"

#include <QtTest>

using namespace vantelo;

namespace {

int sign(std::strong_ordering order)
{
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

DartVersion version(const QString &text)
{
    const std::optional<DartVersion> parsed = DartVersion::parse(text);
    if (!parsed)
        qFatal("bad version in a test row: %s", qPrintable(text));
    return *parsed;
}

// A registry document with entries out of order, as the registry may list them.
const char *const kBuildRunner = R"({
  "name": "build_runner",
  "latest": {"version": "2.6.0", "pubspec": {"name": "build_runner"}},
  "versions": [
    {"version": "2.3.3", "pubspec": {"environment": {"sdk": ">=2.12.0 <3.0.0"}}},
    {"version": "2.4.13", "pubspec": {"environment": {"sdk": ">=3.5.0 <4.0.0"}}, "retracted": false},
    {"version": "2.4.9", "pubspec": {"environment": {"sdk": "^3.0.0"}}},
    {"version": "2.4.14", "pubspec": {"environment": {"sdk": ">=3.5.0 <4.0.0"}}, "retracted": true},
    {"version": "2.5.0-dev.1", "pubspec": {"environment": {"sdk": ">=3.5.0 <4.0.0"}}},
    {"version": "2.5.0", "pubspec": {"environment": {"sdk": ">=3.6.0 <4.0.0"}}},
    {"version": "2.6.0", "pubspec": {"name": "build_runner"}},
    {"version": "1.12.2", "pubspec": {"environment": {"sdk": ">=2.3.0 <3.0.0"}}}
  ]
})";

} // namespace

class TestDartVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseVersion_data();
    void parseVersion();
    void versionOrder_data();
    void versionOrder();
    void parseConstraint_data();
    void parseConstraint();
    void allows_data();
    void allows();
    void sdkConstraintAllows_data();
    void sdkConstraintAllows();
    void newestFittingVersion_data();
    void newestFittingVersion();
    void newestFittingVersionOfBadShapes_data();
    void newestFittingVersionOfBadShapes();
    void dartSdkVersionFrom_data();
    void dartSdkVersionFrom();
};

void TestDartVersion::parseVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<bool>("preRelease");

    QTest::newRow("release") << "1.2.3" << true << "1.2.3" << false;
    QTest::newRow("beta SDK") << "3.6.0-216.1.beta" << true << "3.6.0-216.1.beta" << true;
    QTest::newRow("dev") << "4.0.0-dev.1" << true << "4.0.0-dev.1" << true;
    QTest::newRow("first pre-release") << "1.0.0-0" << true << "1.0.0-0" << true;
    QTest::newRow("build only") << "1.2.3+1" << true << "1.2.3+1" << false;
    QTest::newRow("pre-release and build") << "1.2.3-alpha.1+build.5" << true << "1.2.3-alpha.1+build.5" << true;
    QTest::newRow("hyphens in identifiers") << "1.0.0-x-y--z" << true << "1.0.0-x-y--z" << true;
    QTest::newRow("leading zeros") << "01.002.3-01" << true << "1.2.3-1" << true;
    QTest::newRow("largest number") << "9223372036854775807.0.0" << true << "9223372036854775807.0.0" << false;

    QTest::newRow("one past the largest") << "9223372036854775808.0.0" << false << "" << false;
    QTest::newRow("wraps 64 bits") << "0.18446744073709551617.0" << false << "" << false;
    QTest::newRow("empty") << "" << false << "" << false;
    QTest::newRow("two numbers") << "1.2" << false << "" << false;
    QTest::newRow("four numbers") << "1.2.3.4" << false << "" << false;
    QTest::newRow("prefix v") << "v1.2.3" << false << "" << false;
    QTest::newRow("blank before") << " 1.2.3" << false << "" << false;
    QTest::newRow("blank after") << "1.2.3 " << false << "" << false;
    QTest::newRow("dash without identifier") << "1.2.3-" << false << "" << false;
    QTest::newRow("plus without identifier") << "1.2.3+" << false << "" << false;
    QTest::newRow("empty identifier") << "1.2.3-a..b" << false << "" << false;
    QTest::newRow("trailing dot") << "1.2.3-a." << false << "" << false;
    QTest::newRow("underscore") << "1.2.3-beta_1" << false << "" << false;
    QTest::newRow("negative") << "1.-2.3" << false << "" << false;
    QTest::newRow("non-ASCII letter") << "1.2.3-\u00e9" << false << "" << false;
}

void TestDartVersion::parseVersion()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, canonical);
    QFETCH(bool, preRelease);

    const std::optional<DartVersion> parsed = DartVersion::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(parsed->toString(), canonical);
    QCOMPARE(parsed->isPreRelease(), preRelease);
    // The canonical text reads back as the same version.
    QVERIFY(DartVersion::parse(canonical) == parsed);
}

void TestDartVersion::versionOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    QTest::newRow("patch") << "1.2.3" << "1.2.4" << -1;
    QTest::newRow("minor by value, not text") << "1.10.0" << "1.9.0" << 1;
    QTest::newRow("major by value, not text") << "2.0.0" << "10.0.0" << -1;
    QTest::newRow("pre-release before its release") << "1.0.0-dev.1" << "1.0.0" << -1;
    QTest::newRow("pre-release after the previous release") << "3.6.0-216.1.beta" << "3.5.3" << 1;
    QTest::newRow("fewer identifiers first") << "1.0.0-alpha" << "1.0.0-alpha.1" << -1;
    QTest::newRow("number before word") << "1.0.0-alpha.1" << "1.0.0-alpha.beta" << -1;
    QTest::newRow("numbers by value") << "1.0.0-beta.2" << "1.0.0-beta.11" << -1;
    QTest::newRow("words in ASCII order") << "1.0.0-rc.1" << "1.0.0-beta.11" << 1;
    QTest::newRow("upper case before lower case") << "1.0.0-Beta" << "1.0.0-beta" << -1;
    QTest::newRow("numbers beyond 64 bits") << "1.0.0-99999999999999999999999" << "1.0.0-100000000000000000000000"
                                            << -1;
    QTest::newRow("leading zeros are the same number") << "1.0.0-01" << "1.0.0-1" << 0;
    QTest::newRow("first pre-release is the lowest") << "1.0.0-0" << "1.0.0-alpha" << -1;
    QTest::newRow("build after no build") << "1.0.0" << "1.0.0+1" << -1;
    QTest::newRow("builds ordered") << "1.0.0+2" << "1.0.0+10" << -1;
    QTest::newRow("pre-release with build still before release") << "1.0.0-dev+5" << "1.0.0" << -1;
    QTest::newRow("equal") << "3.5.3" << "3.5.3" << 0;
}

void TestDartVersion::versionOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);

    QCOMPARE(sign(version(a) <=> version(b)), order);
    QCOMPARE(sign(version(b) <=> version(a)), -order);
    QCOMPARE(version(a) == version(b), order == 0);
}

void TestDartVersion::parseConstraint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("allowsNothing");

    QTest::newRow("any") << "any" << true << false;
    QTest::newRow("any with blanks") << "  any " << true << false;
    QTest::newRow("exact") << "1.2.3" << true << false;
    QTest::newRow("caret") << "^1.2.3" << true << false;
    QTest::newRow("caret with a blank") << "^ 1.2.3" << true << false;
    QTest::newRow("caret on a pre-release") << "^3.6.0-0" << true << false;
    QTest::newRow("range") << ">=2.12.0 <3.0.0" << true << false;
    QTest::newRow("range without blank") << ">=2.12.0<3.0.0" << true << false;
    QTest::newRow("blanks after operators") << ">= 2.12.0 < 3.0.0" << true << false;
    QTest::newRow("single quotes") << "'>=2.12.0 <3.0.0'" << true << false;
    QTest::newRow("double quotes") << "\">=2.12.0 <3.0.0\"" << true << false;
    QTest::newRow("upper bound only") << "<=1.0.0" << true << false;
    QTest::newRow("exclusive lower bound") << ">1.0.0" << true << false;
    QTest::newRow("version among comparisons") << "1.2.3 >=1.0.0" << true << false;
    QTest::newRow("bounds that cross") << ">=2.0.0 <1.0.0" << true << true;
    QTest::newRow("bounds that touch exclusively") << ">=1.0.0 <1.0.0" << true << true;

    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("blanks") << "   " << false << false;
    QTest::newRow("empty quotes") << "''" << false << false;
    QTest::newRow("mismatched quotes") << "\"1.2.3'" << false << false;
    QTest::newRow("garbage") << "garbage" << false << false;
    QTest::newRow("latest") << "latest" << false << false;
    QTest::newRow("caret alone") << "^" << false << false;
    QTest::newRow("caret on two numbers") << "^1.2" << false << false;
    QTest::newRow("caret with a comparison") << "^1.2.3 <2.0.0" << false << false;
    QTest::newRow("operator alone") << ">=" << false << false;
    QTest::newRow("operator on two numbers") << ">=1.2" << false << false;
    QTest::newRow("equals sign") << "=1.2.3" << false << false;
    QTest::newRow("tilde") << "~1.2.3" << false << false;
    QTest::newRow("trailing words") << ">=2.12.0 <3.0.0 please" << false << false;
    QTest::newRow("any among parts") << "any 1.2.3" << false << false;
    QTest::newRow("comma") << ">=2.12.0,<3.0.0" << false << false;
    QTest::newRow("dash without identifier") << ">=1.2.3- <2.0.0" << false << false;
    QTest::newRow("huge number") << ">=99999999999999999999.0.0" << false << false;
}

void TestDartVersion::parseConstraint()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, allowsNothing);

    const std::optional<VersionConstraint> constraint = VersionConstraint::parse(text);
    QCOMPARE(constraint.has_value(), valid);
    if (valid)
        QCOMPARE(constraint->isEmpty(), allowsNothing);
}

void TestDartVersion::allows_data()
{
    QTest::addColumn<QString>("constraint");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("any, release") << "any" << "0.0.1" << true;
    QTest::newRow("any, pre-release") << "any" << "4.0.0-dev.1" << true;

    QTest::newRow("exact, same") << "1.2.3" << "1.2.3" << true;
    QTest::newRow("exact, next patch") << "1.2.3" << "1.2.4" << false;
    QTest::newRow("exact, with build") << "1.2.3" << "1.2.3+1" << false;
    QTest::newRow("exact among comparisons") << "1.2.3 >=1.0.0" << "1.2.3" << true;
    QTest::newRow("exact among comparisons, other") << "1.2.3 >=1.0.0" << "1.2.4" << false;

    QTest::newRow("^1.2.3, minimum") << "^1.2.3" << "1.2.3" << true;
    QTest::newRow("^1.2.3, below") << "^1.2.3" << "1.2.2" << false;
    QTest::newRow("^1.2.3, same major") << "^1.2.3" << "1.9.9" << true;
    QTest::newRow("^1.2.3, next major") << "^1.2.3" << "2.0.0" << false;
    QTest::newRow("^1.2.3, next major pre-release") << "^1.2.3" << "2.0.0-dev.1" << false;
    QTest::newRow("^0.2.3, same minor") << "^0.2.3" << "0.2.9" << true;
    QTest::newRow("^0.2.3, next minor") << "^0.2.3" << "0.3.0" << false;
    // Pub's next breaking version of 0.0.x is the next minor, not the next patch.
    QTest::newRow("^0.0.3, minimum") << "^0.0.3" << "0.0.3" << true;
    QTest::newRow("^0.0.3, later patch") << "^0.0.3" << "0.0.9" << true;
    QTest::newRow("^0.0.3, next minor") << "^0.0.3" << "0.1.0" << false;
    QTest::newRow("^0.0.3, below") << "^0.0.3" << "0.0.2" << false;

    QTest::newRow("range, minimum") << ">=2.12.0 <3.0.0" << "2.12.0" << true;
    QTest::newRow("range, inside") << ">=2.12.0 <3.0.0" << "2.19.6" << true;
    QTest::newRow("range, exclusive maximum") << ">=2.12.0 <3.0.0" << "3.0.0" << false;
    QTest::newRow("range, pre-release of the maximum") << ">=2.12.0 <3.0.0" << "3.0.0-dev.1" << false;
    QTest::newRow("range, pre-release of the minimum") << ">=2.12.0 <3.0.0" << "2.12.0-dev.1" << false;
    QTest::newRow("pre-release inside") << ">=3.5.0 <4.0.0" << "3.6.0-216.1.beta" << true;
    QTest::newRow("pre-release below the minimum") << ">=3.6.0 <4.0.0" << "3.6.0-216.1.beta" << false;
    QTest::newRow("first pre-release of the maximum") << ">=3.5.0 <4.0.0" << "4.0.0-0" << false;
    QTest::newRow("pre-release maximum lets earlier ones in") << "<4.0.0-dev.5" << "4.0.0-dev.1" << true;
    QTest::newRow("pre-release maximum itself") << "<4.0.0-dev.5" << "4.0.0-dev.5" << false;
    QTest::newRow("pre-release minimum of the maximum") << ">=4.0.0-dev.1 <4.0.0" << "4.0.0-dev.2" << true;
    QTest::newRow("pre-release minimum, release excluded") << ">=4.0.0-dev.1 <4.0.0" << "4.0.0" << false;
    QTest::newRow("inclusive maximum keeps pre-releases") << "<=3.0.0" << "3.0.0-dev.1" << true;
    QTest::newRow("inclusive maximum") << "<=3.0.0" << "3.0.0" << true;
    QTest::newRow("exclusive minimum") << ">1.0.0" << "1.0.0" << false;
    QTest::newRow("exclusive minimum, build after it") << ">1.0.0" << "1.0.0+1" << true;
    QTest::newRow("same bound, exclusive wins") << ">=1.0.0 >1.0.0" << "1.0.0" << false;
    QTest::newRow("tightest bounds win") << ">=1.0.0 >=1.5.0 <3.0.0 <2.0.0" << "1.2.0" << false;
    QTest::newRow("tightest bounds win, inside") << ">=1.0.0 >=1.5.0 <3.0.0 <2.0.0" << "1.9.0" << true;
    QTest::newRow("bounds that meet inclusively") << ">=1.0.0 <=1.0.0" << "1.0.0" << true;
    QTest::newRow("bounds that cross") << ">=2.0.0 <1.0.0" << "1.5.0" << false;
    QTest::newRow("quoted") << "'>=2.12.0 <3.0.0'" << "2.13.0" << true;
}

void TestDartVersion::allows()
{
    QFETCH(QString, constraint);
    QFETCH(QString, version);
    QFETCH(bool, allowed);

    const std::optional<VersionConstraint> parsed = VersionConstraint::parse(constraint);
    QVERIFY(parsed);
    QCOMPARE(parsed->allows(DartVersion::parse(version).value()), allowed);
}

void TestDartVersion::sdkConstraintAllows_data()
{
    QTest::addColumn<QString>("constraint");
    QTest::addColumn<QString>("sdk");
    QTest::addColumn<bool>("allowed");

    // Null-safe packages capped at <3.0.0 resolve on Dart 3.
    QTest::newRow("null-safe <3.0.0 on Dart 3") << ">=2.12.0 <3.0.0" << "3.5.3" << true;
    QTest::newRow("null-safe <3.0.0 on Dart 2") << ">=2.17.0 <3.0.0" << "2.19.6" << true;
    QTest::newRow("null-safe <3.0.0 on a Dart 3 pre-release") << ">=2.17.0 <3.0.0" << "3.0.0-dev.1" << true;
    QTest::newRow("null-safe <3.0.0 on Dart 4") << ">=2.12.0 <3.0.0" << "4.0.0" << false;
    QTest::newRow("null-safe <3.0.0 on a Dart 4 pre-release") << ">=2.12.0 <3.0.0" << "4.0.0-alpha" << false;
    QTest::newRow("2.12 pre-release lower bound") << ">=2.12.0-0 <3.0.0" << "3.5.3" << true;
    QTest::newRow("exclusive 2.12 lower bound") << ">2.12.0 <3.0.0" << "3.5.3" << true;
    QTest::newRow("<3.0.0-0 is <3.0.0") << ">=2.12.0 <3.0.0-0" << "3.5.3" << true;
    QTest::newRow("quoted") << "\">=2.14.0 <3.0.0\"" << "3.5.3" << true;
    QTest::newRow("lower bound 2.11") << ">=2.11.0 <3.0.0" << "3.5.3" << false;
    QTest::newRow("upper bound 3.1.0") << ">=2.12.0 <3.1.0" << "3.5.3" << false;
    QTest::newRow("upper bound 2.999.0") << ">=2.12.0 <2.999.0" << "3.5.3" << false;
    QTest::newRow("upper bound 3.0.0-0.0") << ">=2.12.0 <3.0.0-0.0" << "3.5.3" << false;
    QTest::newRow("inclusive upper bound 3.0.0") << ">=2.12.0 <=3.0.0" << "3.0.1" << false;

    QTest::newRow("Dart 3 range") << ">=3.5.0 <4.0.0" << "3.5.3" << true;
    QTest::newRow("beta SDK inside") << ">=3.5.0 <4.0.0" << "3.6.0-216.1.beta" << true;
    QTest::newRow("beta SDK below the minimum") << ">=3.6.0 <4.0.0" << "3.6.0-216.1.beta" << false;
    QTest::newRow("caret") << "^3.0.0" << "3.9.0" << true;
    QTest::newRow("caret, older SDK") << "^3.5.0" << "3.4.0" << false;
    QTest::newRow("exact") << "3.5.3" << "3.5.3" << true;
    QTest::newRow("null-safe without upper bound") << ">=2.12.0" << "3.5.3" << true;

    // Without an upper bound, a lower bound below 2.0.0 (or none) means <2.0.0.
    QTest::newRow("any on Dart 1") << "any" << "1.24.3" << true;
    QTest::newRow("any on Dart 3") << "any" << "3.5.3" << false;
    QTest::newRow("Dart 1 lower bound only") << ">=1.0.0" << "1.9.0" << true;
    QTest::newRow("Dart 1 lower bound only, on Dart 2") << ">=1.0.0" << "2.19.6" << false;
    // Dart 3 runs null-safe code only.
    QTest::newRow("not null-safe, open range, Dart 2") << ">=2.0.0" << "2.19.0" << true;
    QTest::newRow("not null-safe, open range, Dart 3") << ">=2.0.0" << "3.5.3" << false;
    QTest::newRow("not null-safe, <4.0.0, Dart 2") << ">=2.10.0 <4.0.0" << "2.19.6" << true;
    QTest::newRow("not null-safe, <4.0.0, Dart 3") << ">=2.10.0 <4.0.0" << "3.5.3" << false;
    QTest::newRow("no lower bound") << "<4.0.0" << "3.5.3" << false;
}

void TestDartVersion::sdkConstraintAllows()
{
    QFETCH(QString, constraint);
    QFETCH(QString, sdk);
    QFETCH(bool, allowed);

    const std::optional<VersionConstraint> parsed = VersionConstraint::parseSdkConstraint(constraint);
    QVERIFY(parsed);
    QCOMPARE(parsed->allows(DartVersion::parse(sdk).value()), allowed);
}

void TestDartVersion::newestFittingVersion_data()
{
    QTest::addColumn<QString>("sdk");
    QTest::addColumn<QString>("expected"); // empty: nothing fits

    QTest::newRow("newest with a constraint fits") << "3.6.0" << "2.5.0";
    QTest::newRow("newest needs a newer Dart") << "3.5.3" << "2.4.13";
    QTest::newRow("beta SDK below the newest's minimum") << "3.6.0-216.1.beta" << "2.4.13";
    QTest::newRow("Dart 3.2") << "3.2.0" << "2.4.9";
    QTest::newRow("Dart 2, null-safe") << "2.19.6" << "2.3.3";
    QTest::newRow("Dart 2, before null safety") << "2.10.0" << "1.12.2";
    QTest::newRow("nothing fits") << "1.0.0" << "";
}

void TestDartVersion::newestFittingVersion()
{
    QFETCH(QString, sdk);
    QFETCH(QString, expected);

    const std::optional<QString> newest =
        vantelo::newestFittingVersion(nlohmann::json::parse(kBuildRunner), DartVersion::parse(sdk).value());
    QCOMPARE(newest.value_or(QString()), expected);
}

void TestDartVersion::newestFittingVersionOfBadShapes_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected"); // empty: nothing

    QTest::newRow("list") << QByteArray("[]") << "";
    QTest::newRow("null") << QByteArray("null") << "";
    QTest::newRow("text") << QByteArray(R"("2.0.0")") << "";
    QTest::newRow("no versions") << QByteArray(R"({"name": "x"})") << "";
    QTest::newRow("versions is an object") << QByteArray(R"({"versions": {"version": "1.0.0"}})") << "";
    QTest::newRow("versions is a text") << QByteArray(R"({"versions": "1.0.0"})") << "";
    QTest::newRow("no entries") << QByteArray(R"({"versions": []})") << "";
    QTest::newRow("bad entries passed over") << QByteArray(R"({"versions": [
        1, null, "9.0.0", [], {"version": 9}, {"version": 99999999999999999999999},
        {"version": "9.9.9", "pubspec": []},
        {"version": "9.9.8", "pubspec": {"environment": "sdk"}},
        {"version": "9.9.7", "pubspec": {"environment": {"sdk": 3}}},
        {"version": "9.9.6", "pubspec": {"environment": {"sdk": "garbage"}}},
        {"version": "9.9.5", "pubspec": {"environment": {"sdk": ">=3.0.0 <99999999999999999999.0.0"}}},
        {"version": "9.9.4", "pubspec": {"environment": {"sdk": null}}},
        {"version": "9.9.3", "pubspec": {"environment": {"sdk": ">=3.0.0 <4.0.0"}}, "retracted": "yes"},
        {"version": "99999999999999999999.0.0", "pubspec": {"environment": {"sdk": ">=3.0.0 <4.0.0"}}},
        {"version": " 9.9.2", "pubspec": {"environment": {"sdk": ">=3.0.0 <4.0.0"}}},
        {"version": "1.0.0", "pubspec": {"environment": {"sdk": ">=3.0.0 <4.0.0"}}}
      ]})") << "1.0.0";
    QTest::newRow("build sorts after its release") << QByteArray(R"({"versions": [
        {"version": "1.0.0+1", "pubspec": {"environment": {"sdk": ">=3.0.0 <4.0.0"}}},
        {"version": "1.0.0", "pubspec": {"environment": {"sdk": ">=3.0.0 <4.0.0"}}}
      ]})") << "1.0.0+1";
    QTest::newRow("version text as listed") << QByteArray(R"({"versions": [
        {"version": "01.2.0", "pubspec": {"environment": {"sdk": ">=3.0.0 <4.0.0"}}}
      ]})") << "01.2.0";
}

void TestDartVersion::newestFittingVersionOfBadShapes()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);

    const std::optional<QString> newest =
        vantelo::newestFittingVersion(nlohmann::json::parse(document.toStdString()), DartVersion(3, 5, 3));
    QCOMPARE(newest.value_or(QString()), expected);
}

void TestDartVersion::dartSdkVersionFrom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: nothing

    QTest::newRow("flutter --version, stable")
        << QStringLiteral("Flutter 3.24.3 \u2022 channel stable \u2022 https://github.com/flutter/flutter.git\n"
                          "Framework \u2022 revision 2663184aa7 (4 weeks ago) \u2022 2024-09-11 16:27:48 -0500\n"
                          "Engine \u2022 revision 36335019a8\n"
                          "Tools \u2022 Dart 3.5.3 \u2022 DevTools 2.37.3\n")
        << "3.5.3";
    QTest::newRow("flutter --version, beta")
        << QStringLiteral("Flutter 3.27.0-0.1.pre \u2022 channel beta \u2022 https://github.com/flutter/flutter.git\n"
                          "Tools \u2022 Dart 3.6.0 (build 3.6.0-216.1.beta) \u2022 DevTools 2.40.1\n")
        << "3.6.0-216.1.beta";
    QTest::newRow("dart --version")
        << QStringLiteral("Dart SDK version: 3.5.3 (stable) (Wed Aug 28 10:01:20 2024 +0000) on \"linux_x64\"")
        << "3.5.3";
    QTest::newRow("catalogue, release") << "3.5.3" << "3.5.3";
    QTest::newRow("catalogue, beta build") << "3.6.0 (build 3.6.0-216.1.beta)" << "3.6.0-216.1.beta";
    QTest::newRow("catalogue, trailing words") << "2.19.6 (stable)" << "2.19.6";
    QTest::newRow("catalogue, blanks") << "  3.5.3  " << "3.5.3";
    QTest::newRow("catalogue, unreadable build") << "3.6.0 (build soon)" << "3.6.0";

    QTest::newRow("empty") << "" << "";
    QTest::newRow("flutter --version without a Dart line")
        << QStringLiteral("Flutter 3.24.3 \u2022 channel stable \u2022 https://github.com/flutter/flutter.git")
        << "";
    QTest::newRow("Dart without a version") << "Tools \u2022 Dart \u2022 DevTools 2.37.3" << "";
    QTest::newRow("words") << "unknown" << "";
    QTest::newRow("two numbers") << "3.5" << "";
}

void TestDartVersion::dartSdkVersionFrom()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const std::optional<DartVersion> sdk = vantelo::dartSdkVersionFrom(text);
    QCOMPARE(sdk ? sdk->toString() : QString(), expected);
}

QTEST_GUILESS_MAIN(TestDartVersion)
#include "tst_dart_version.moc"
