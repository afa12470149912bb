#include "app/data/services/code_base.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace vantelo;

namespace {

// Expected texts are kept as files, written by hand, and compared byte for byte.
QString golden(const QString &name)
{
    QFile file(QStringLiteral(VANTELO_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

const QStringList kDefaultFlavors{QStringLiteral("dev"), QStringLiteral("staging"),
                                  QStringLiteral("prod")};

const QStringList kFiveAssets{QStringLiteral("assets/"), QStringLiteral("assets/images/"),
                              QStringLiteral("assets/fonts/"), QStringLiteral("assets/icons/"),
                              QStringLiteral("assets/svgs/")};

} // namespace

Q_DECLARE_METATYPE(vantelo::PubspecContent)
Q_DECLARE_METATYPE(vantelo::ArchitectureType)

class TestCodeBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pubspec_data()
    {
        QTest::addColumn<PubspecContent>("content");
        QTest::addColumn<QString>("file");

        PubspecContent none;
        none.projectName = QStringLiteral("my_app");
        none.sdkConstraint = QStringLiteral(">=3.0.0 <4.0.0");
        none.devDependencies = {{QStringLiteral("build_runner"), QStringLiteral("^2.4.8")},
                                {QStringLiteral("flutter_gen_runner"), QStringLiteral("^5.4.0")}};
        none.assets = kFiveAssets;
        QTest::newRow("no dependencies, no sections") << none << QStringLiteral("pubspec_none.yaml");

        PubspecContent getx;
        getx.projectName = QStringLiteral("shop_app");
        getx.sdkConstraint = QStringLiteral(">=3.5.0 <4.0.0");
        getx.dependencies = {{QStringLiteral("get"), QStringLiteral("4.6.7")},
                             {QStringLiteral("flutter_svg"), QStringLiteral("^2.0.0")}};
        getx.devDependencies = {{QStringLiteral("build_runner"), QStringLiteral("^2.4.15")},
                                {QStringLiteral("flutter_gen_runner"), QStringLiteral("^5.4.0")},
                                {QStringLiteral("flutter_launcher_icons"), QStringLiteral("^0.13.1")}};
        getx.assets = kFiveAssets;
        getx.extraSections = {CodeBase::codeGeneratorSection(),
                              CodeBase::launcherIconsSection(
                                  CodeBase::logoFileName(QStringLiteral("C:\\pics\\Logo.JPG")))};
        QTest::newRow("getx, logo, both sections") << getx << QStringLiteral("pubspec_getx_logo.yaml");

        PubspecContent bare;
        bare.projectName = QStringLiteral("my_app");
        bare.sdkConstraint = QStringLiteral(">=2.19.0 <3.0.0");
        QTest::newRow("empty lists") << bare << QStringLiteral("pubspec_bare.yaml");
    }
    void pubspec()
    {
        QFETCH(PubspecContent, content);
        QFETCH(QString, file);
        QCOMPARE(CodeBase::pubspecYaml(content), golden(file));
    }

    void logoFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows path") << "C:\\pics\\logo.png" << "app_logo.png";
        QTest::newRow("case kept") << "C:\\pics\\Logo.JPG" << "app_logo.JPG";
        QTest::newRow("no extension") << "/home/ana/logo" << "app_logo";
        QTest::newRow("point in a folder name") << "C:\\my.pics\\logo" << "app_logo";
        QTest::newRow("point in a posix folder name") << "/home/ana/my.pics/logo" << "app_logo";
        QTest::newRow("last extension only") << "/tmp/logo.old.webp" << "app_logo.webp";
        QTest::newRow("hidden file") << "/tmp/.logo" << "app_logo";
        QTest::newRow("no path") << "" << "app_logo.png";
        QTest::newRow("non-ASCII folder") << "/home/zoë/ロゴ.png" << "app_logo.png";
    }
    void logoFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(CodeBase::logoFileName(path), expected);
    }

    void entryFile_data()
    {
        QTest::addColumn<ArchitectureType>("architecture");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << ArchitectureType::none << QStringLiteral("main_basic.dart");
        QTest::newRow("clean") << ArchitectureType::cleanArchitecture << QStringLiteral("main_basic.dart");
        QTest::newRow("getx") << ArchitectureType::getx << QStringLiteral("main_getx.dart");
        QTest::newRow("bloc") << ArchitectureType::bloc << QStringLiteral("main_bloc.dart");
        QTest::newRow("provider") << ArchitectureType::provider << QStringLiteral("main_provider.dart");
        QTest::newRow("riverpod") << ArchitectureType::riverpod << QStringLiteral("main_riverpod.dart");
    }
    void entryFile()
    {
        QFETCH(ArchitectureType, architecture);
        QFETCH(QString, file);
        QCOMPARE(CodeBase::mainFor(architecture, QStringLiteral("my_app")), golden(file));
    }

    void namedEntryFiles()
    {
        const QString name = QStringLiteral("my_app");
        QCOMPARE(CodeBase::mainBasic(name), golden(QStringLiteral("main_basic.dart")));
        QCOMPARE(CodeBase::mainGetX(name), golden(QStringLiteral("main_getx.dart")));
        QCOMPARE(CodeBase::mainBloc(name), golden(QStringLiteral("main_bloc.dart")));
        QCOMPARE(CodeBase::mainProvider(name), golden(QStringLiteral("main_provider.dart")));
        QCOMPARE(CodeBase::mainRiverpod(name), golden(QStringLiteral("main_riverpod.dart")));
    }

    void flavorFiles()
    {
        QCOMPARE(CodeBase::flavorsFile(kDefaultFlavors),
                 golden(QStringLiteral("flavors_dev_staging_prod.dart")));
        QCOMPARE(CodeBase::flavorMain(QStringLiteral("dev")), golden(QStringLiteral("main_dev.dart")));
        // A flavor typed Dev still refers to the enumeration entry dev.
        QCOMPARE(CodeBase::flavorMain(QStringLiteral("Dev")), golden(QStringLiteral("main_dev.dart")));
        QCOMPARE(CodeBase::flavorsFile({QStringLiteral("Dev"), QStringLiteral("Staging"),
                                        QStringLiteral("PROD")}),
                 golden(QStringLiteral("flavors_dev_staging_prod.dart")));
    }

    void flavorAwareMain_data()
    {
        QTest::addColumn<ArchitectureType>("architecture");
        QTest::addColumn<QStringList>("flavors");
        QTest::addColumn<QString>("file");
        QTest::newRow("getx") << ArchitectureType::getx << kDefaultFlavors
                              << QStringLiteral("main_flavors_getx.dart");
        // Never wrapped in ProviderScope.
        QTest::newRow("riverpod") << ArchitectureType::riverpod << kDefaultFlavors
                                  << QStringLiteral("main_flavors_riverpod.dart");
        QTest::newRow("no import, default flavor lower-cased")
            << ArchitectureType::none << QStringList{QStringLiteral("QA"), QStringLiteral("live")}
            << QStringLiteral("main_flavors_none_qa.dart");
    }
    void flavorAwareMain()
    {
        QFETCH(ArchitectureType, architecture);
        QFETCH(QStringList, flavors);
        QFETCH(QString, file);
        QCOMPARE(CodeBase::mainWithFlavors(QStringLiteral("my_app"), architecture, flavors),
                 golden(file));
    }

    void flavorAwareMainWithoutFlavorsDefaultsToDev()
    {
        const QString text = CodeBase::mainWithFlavors(QStringLiteral("my_app"),
                                                       ArchitectureType::cleanArchitecture, {});
        QVERIFY(text.contains(QStringLiteral("\n  F.appFlavor ?" "?= Flavor.dev;\n")));
    }

    void launchJson()
    {
        QCOMPARE(CodeBase::launchJson(QStringLiteral("my_app"), kDefaultFlavors),
                 golden(QStringLiteral("launch_dev_staging_prod.json")));
        // The file must stay valid JSON, and names keep their case rule: STAGING -> Staging.
        const QString upper = CodeBase::launchJson(QStringLiteral("my_app"),
                                                   {QStringLiteral("STAGING")});
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(upper.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray configurations = document.object().value(QStringLiteral("configurations")).toArray();
        QCOMPARE(configurations.size(), 3);
        QCOMPARE(configurations.at(2).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("my_app (Staging Release)"));
        QCOMPARE(configurations.at(0).toObject().value(QStringLiteral("program")).toString(),
                 QStringLiteral("lib/main_staging.dart"));
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("flavor");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("flavored");
        QTest::newRow("usual") << "my_app" << "dev" << "My App" << "My App Dev";
        QTest::newRow("rest of a part unchanged") << "my_cool_APP" << "qA" << "My Cool APP" << "My Cool APP QA";
        QTest::newRow("single part") << "shop" << "prod" << "Shop" << "Shop Prod";
        QTest::newRow("empty parts") << "my__app_" << "x" << "My  App " << "My  App  X";
        QTest::newRow("non-ASCII") << "élan_app" << "ünf" << "Élan App" << "Élan App Ünf";
    }
    void displayNames()
    {
        QFETCH(QString, project);
        QFETCH(QString, flavor);
        QFETCH(QString, app);
        QFETCH(QString, flavored);
        QCOMPARE(CodeBase::appDisplayName(project), app);
        QCOMPARE(CodeBase::flavorDisplayName(project, flavor), flavored);
    }

    void gradleBlock_data()
    {
        QTest::addColumn<bool>("kotlin");
        QTest::addColumn<QString>("file");
        QTest::newRow("groovy") << false << QStringLiteral("gradle_flavors.groovy");
        QTest::newRow("kotlin") << true << QStringLiteral("gradle_flavors.kts");
    }
    void gradleBlock()
    {
        QFETCH(bool, kotlin);
        QFETCH(QString, file);
        QCOMPARE(CodeBase::gradleFlavorBlock(QStringLiteral("my_app"), kDefaultFlavors, kotlin),
                 golden(file));
    }

    void gradleBlockSingleFlavorHasNoSuffix()
    {
        const QString block = CodeBase::gradleFlavorBlock(QStringLiteral("my_app"),
                                                          {QStringLiteral("prod")}, true);
        QVERIFY(block.contains(QStringLiteral("        create(\"prod\") {\n")));
        QVERIFY(!block.contains(QStringLiteral("Suffix")));
    }

    void resourcesAndInstructions()
    {
        QCOMPARE(CodeBase::flavorStringsXml(CodeBase::flavorDisplayName(QStringLiteral("my_app"),
                                                                         QStringLiteral("dev"))),
                 golden(QStringLiteral("strings_my_app_dev.xml")));
        QCOMPARE(CodeBase::firebaseSetupInstructions(), golden(QStringLiteral("FIREBASE_SETUP.md")));
    }

    void flavorBaseUrl()
    {
        QCOMPARE(CodeBase::flavorBaseUrl(QStringLiteral("Staging")),
                 QStringLiteral("https://staging.api.example.com"));
    }
};

QTEST_GUILESS_MAIN(TestCodeBase)
#include "tst_code_base.moc"
