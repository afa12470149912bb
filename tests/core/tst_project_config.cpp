#include "app/data/models/project_config.h"
#include "app/data/models/selected_package.h"
#include "app/core/utils/exceptions.h"
#include "app/core/values/localization/app_translations.h"

#include <QtTest>

using namespace vantelo;

class TestProjectConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projectNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("my_app") << "my_app" << true;
        QTest::newRow("a1_b") << "a1_b" << true;
        QTest::newRow("capitals") << "My_App" << false;
        QTest::newRow("leading digit") << "1app" << false;
        QTest::newRow("leading underscore") << "_app" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("hyphen") << "my-app" << false;
        QTest::newRow("trailing newline") << "my_app\n" << false;
    }
    void projectNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ProjectConfig::_isValidProjectName(name), valid);
    }

    void reservedProjectNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("collection") << "collection" << true;
        QTest::newRow("meta") << "meta" << true;
        QTest::newRow("flutter_test") << "flutter_test" << true;
        QTest::newRow("contextual get") << "get" << true;
        QTest::newRow("contextual of") << "of" << true;
        QTest::newRow("last keyword") << "yield" << true;
        QTest::newRow("test") << "test" << false;
        QTest::newRow("integration_test") << "integration_test" << false;
        QTest::newRow("keyword inside") << "class_room" << false;
        QTest::newRow("keyword in capitals") << "Class" << false;
    }
    void reservedProjectNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, reserved);
        QCOMPARE(ProjectConfig::_isReservedProjectName(name), reserved);
    }

    void flavorNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("problem"); // empty: accepted

        QStringList twenty;
        for (int i = 1; i <= 20; ++i)
            twenty << QStringLiteral("env%1").arg(i);

        QTest::newRow("usual") << QStringList{"dev", "qa", "uat2", "pre_prod"} << "";
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("twenty") << twenty << "";
        QTest::newRow("test inside") << QStringList{"latest", "contest"} << "";
        QTest::newRow("hyphen") << QStringList{"dev", "pre-prod"}
                                << "Invalid flavor name \"pre-prod\": use a lowercase letter followed by "
                                   "lowercase letters, digits or _";
        QTest::newRow("capital") << QStringList{"Dev"}
                                 << "Invalid flavor name \"Dev\": use a lowercase letter followed by lowercase "
                                    "letters, digits or _";
        QTest::newRow("leading digit") << QStringList{"2dev"}
                                       << "Invalid flavor name \"2dev\": use a lowercase letter followed by "
                                          "lowercase letters, digits or _";
        QTest::newRow("leading underscore") << QStringList{"_dev"}
                                            << "Invalid flavor name \"_dev\": use a lowercase letter followed by "
                                               "lowercase letters, digits or _";
        QTest::newRow("long name shortened")
                << QStringList{QString(30, QLatin1Char('a')) + QStringLiteral("-") + QString(60, QLatin1Char('b'))}
                << "Invalid flavor name \"" + QString(30, QLatin1Char('a')) + "-" + QString(9, QLatin1Char('b'))
                           + "…\": use a lowercase letter followed by lowercase letters, digits or _";
        QTest::newRow("dart keyword") << QStringList{"class"} << "\"class\" is a reserved word in Dart";
        QTest::newRow("enum member index") << QStringList{"index"} << "\"index\" is a reserved word in Dart";
        QTest::newRow("enum member values") << QStringList{"values"} << "\"values\" is a reserved word in Dart";
        QTest::newRow("test prefix") << QStringList{"testing"}
                                     << "Flavor names cannot start with \"test\": \"testing\"";
        QTest::newRow("test") << QStringList{"test"} << "Flavor names cannot start with \"test\": \"test\"";
        QTest::newRow("build type") << QStringList{"debug"}
                                    << "\"debug\" is an Android build type or source set name";
        QTest::newRow("flutter's build type") << QStringList{"profile"}
                                              << "\"profile\" is an Android build type or source set name";
        QTest::newRow("main source set") << QStringList{"main"}
                                         << "\"main\" is an Android build type or source set name";
        QTest::newRow("duplicate") << QStringList{"dev", "prod", "dev"} << "Duplicate flavor name \"dev\"";
        QTest::newRow("twenty-one") << twenty + QStringList{"env21"} << "At most 20 flavors";
        QTest::newRow("first broken name wins") << QStringList{"dev", "class", "Dev"}
                                                << "\"class\" is a reserved word in Dart";
    }
    void flavorNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, problem);
        QCOMPARE(ProjectConfig::_flavorNamesProblem(names).value_or(QString()), problem);
        QCOMPARE(ProjectConfig::_flavorNamesProblem(names).has_value(), !problem.isEmpty());
    }

    void flavorProblemInArabicNamesTheFlavor()
    {
        AppTranslations::instance().setLocale(QLocale(QLocale::Arabic));
        const QString problem = ProjectConfig::_flavorNamesProblem({QStringLiteral("qa"), QStringLiteral("qa")})
                                        .value_or(QString());
        AppTranslations::instance().setLocale(QLocale(QLocale::English));
        QCOMPARE(problem, QStringLiteral("اسم النكهة \"qa\" مكرر"));
    }

    void packageNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two segments") << "com.example" << true;
        QTest::newRow("three segments") << "com.example.my_app2" << true;
        QTest::newRow("one segment") << "com" << false;
        QTest::newRow("empty segment") << "com..x" << false;
        QTest::newRow("capital") << "Com.example" << false;
        QTest::newRow("trailing point") << "com.example." << false;
        QTest::newRow("digit segment") << "com.1x" << false;
        QTest::newRow("trailing newline") << "com.example\n" << false;
        // Keywords of Java (new) and Kotlin (in, object) as a segment; inside a word they are fine.
        QTest::newRow("java keyword") << "com.example.new" << false;
        QTest::newRow("kotlin keyword") << "com.acme.in" << false;
        QTest::newRow("keyword as the first segment") << "object.acme.app" << false;
        QTest::newRow("keyword inside a segment") << "com.inner.newsletter" << true;
    }
    void packageNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ProjectConfig::_isValidPackageName(name), valid);
    }

    void validity_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withPlatform");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete, no package") << "my_app" << "" << "/tmp" << true << true;
        QTest::newRow("with package") << "my_app" << "com.x.y" << "/tmp" << true << true;
        QTest::newRow("no platform") << "my_app" << "com.x.y" << "/tmp" << false << false;
        QTest::newRow("no path") << "my_app" << "" << "" << true << false;
        QTest::newRow("bad name") << "My" << "" << "/tmp" << true << false;
        QTest::newRow("bad package") << "my_app" << "com" << "/tmp" << true << false;
    }
    void validity()
    {
        QFETCH(QString, name);
        QFETCH(QString, package);
        QFETCH(QString, path);
        QFETCH(bool, withPlatform);
        QFETCH(bool, valid);
        ProjectConfig config;
        config.projectName = name;
        config.packageName = package;
        config.projectPath = path;
        if (withPlatform)
            config.platforms << PlatformType::web;
        QCOMPARE(config.isValid(), valid);
    }

    void freshRecordJson()
    {
        const auto json = ProjectConfig{}.toJson();
        QStringList keys;
        for (const auto &[key, value] : json.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys, QStringList({"projectName", "packageName", "projectPath", "platforms", "flutterVersion",
                                    "dartSdkVersion", "architecture", "features", "selectedFeatureIds",
                                    "featureVersions", "customPackages", "architecturePackageVersions",
                                    "useGetXTemplate", "useFlavors", "flavorNames", "appLogoPath"}));
        QCOMPARE(json["flavorNames"], nlohmann::ordered_json({"dev", "staging", "prod"}));
        QCOMPARE(json["architecture"], "ArchitectureType.none");
        QVERIFY(json["platforms"].empty() && json["features"].empty());
        QVERIFY(json["selectedFeatureIds"].empty() && json["customPackages"].empty());
    }

    void jsonRoundTrip()
    {
        ProjectConfig config;
        config.projectName = QStringLiteral("shop");
        config.platforms = {PlatformType::web, PlatformType::mobile};
        config.architecture = ArchitectureType::cleanArchitecture;
        config.customPackages = {QStringLiteral("dio: ^5.4.0")};
        config.architecturePackageVersions.insert(QStringLiteral("get_it"), QStringLiteral("^7.6.4"));
        config.useFlavors = true;
        config.flavorNames = {QStringLiteral("qa")};
        config.ideOption = IDEOption::cursor;

        const auto json = config.toJson();
        QCOMPARE(json["platforms"], nlohmann::ordered_json({"PlatformType.web", "PlatformType.mobile"}));
        const ProjectConfig back = ProjectConfig::fromJson(nlohmann::json::parse(json.dump()));
        QCOMPARE(back.toJson(), json);
        QCOMPARE(back.ideOption, IDEOption::autoDetect); // not written
    }

    void fromJsonRejectsWrongKinds()
    {
        QVERIFY_THROWS_EXCEPTION(FormatException, ProjectConfig::fromJson(nlohmann::json::array()));
        QVERIFY_THROWS_EXCEPTION(FormatException,
                                 ProjectConfig::fromJson(nlohmann::json{{"projectName", 5}}));
        QVERIFY_THROWS_EXCEPTION(FormatException, ProjectConfig::fromJson(nlohmann::json{{"useFlavors", "yes"}}));
    }

    void architectureTables()
    {
        QCOMPARE(dependencies(ArchitectureType::riverpod), QStringList({"flutter_riverpod: ^2.4.9"}));
        QCOMPARE(requiredPackageNames(ArchitectureType::riverpod), QStringList({"riverpod"}));
        QCOMPARE(dependencies(ArchitectureType::bloc), QStringList({"flutter_bloc: ^8.1.3", "bloc: ^8.1.2"}));
        QCOMPARE(requiredPackageNames(ArchitectureType::bloc), QStringList({"bloc", "flutter_bloc"}));
        QCOMPARE(labelKey(ArchitectureType::cleanArchitecture), QStringLiteral("clean_architecture"));
        QCOMPARE(flutterPlatforms(PlatformType::desktop), QStringLiteral("windows,macos,linux"));
        QCOMPARE(descriptionKey(IDEOption::fileExplorer), QStringLiteral("ide_file_explorer_desc"));
    }

    void selectedPackage()
    {
        const SelectedPackage picked{QStringLiteral("dio"), QStringLiteral("^5.0.0"), QStringLiteral("HTTP"), false};
        const SelectedPackage custom = picked.copyWith(QStringLiteral("^4.0.0"));
        QCOMPARE(custom.version, QStringLiteral("^4.0.0"));
        QCOMPARE(custom.description, picked.description);
        QVERIFY(custom.isCustomVersion);
        QCOMPARE(QString::fromStdString(custom.toJson().dump()),
                 QStringLiteral(R"({"packageName":"dio","version":"^4.0.0","description":"HTTP","isCustomVersion":true})"));
        QCOMPARE(SelectedPackage::fromJson(nlohmann::json::parse(custom.toJson().dump())), custom);
    }
};

QTEST_GUILESS_MAIN(TestProjectConfig)
#include "tst_project_config.moc"
