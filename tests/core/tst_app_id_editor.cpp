// The typed package becomes the app's id: the pure text edits on the shapes
// the Flutter tool writes, and the whole rewrite on projects made by the fake
// `flutter create`.

#include "app/core/utils/exceptions.h"
#include "app/data/services/generator/app_id_editor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

namespace {

// Every file of a folder tree with its bytes, and every folder, by relative path.
struct Snapshot {
    QMap<QString, QByteArray> files;
    QStringList folders;
};

Snapshot snapshot(const QString &root)
{
    Snapshot result;
    const QDir base(root);
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (entries.fileInfo().isDir()) {
            result.folders << base.relativeFilePath(path);
        } else {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                result.files.insert(base.relativeFilePath(path), file.readAll());
        }
    }
    result.folders.sort();
    return result;
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A project made by the fake `flutter create NAME --org ORG`, in a scratch folder.
class Project
{
public:
    Project(const QString &name, const QString &org, const QString &platforms,
            const QMap<QString, QString> &fakeSettings = {})
        : m_path(m_parent.filePath(name))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &key : environment.keys()) {
            if (key.startsWith(QLatin1String("VANTELO_FAKE_")))
                environment.remove(key);
        }
        for (auto setting = fakeSettings.cbegin(); setting != fakeSettings.cend(); ++setting)
            environment.insert(setting.key(), setting.value());
        QProcess create;
        create.setProcessEnvironment(environment);
        create.setWorkingDirectory(m_parent.path());
        create.start(QStringLiteral(VANTELO_FAKES_BIN "/flutter"),
                     {QStringLiteral("create"), name, QStringLiteral("--org"), org,
                      QStringLiteral("--platforms=") + platforms, QStringLiteral("--no-pub")});
        if (!create.waitForFinished(30000) || create.exitCode() != 0)
            qFatal("fake flutter create failed: %s", create.readAllStandardError().constData());
    }

    QString path(const QString &relative = {}) const { return QDir(m_path).filePath(relative); }

private:
    QTemporaryDir m_parent;
    QString m_path;
};

const QString kAllPlatforms = QStringLiteral("android,ios,linux,macos,windows,web");

} // namespace

class TestAppIdEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appleBundleId_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no underscores") << "com.acme.store" << "com.acme.store";
        QTest::newRow("name with underscore") << "com.acme.shop_app" << "com.acme.shopApp";
        QTest::newRow("every segment") << "com.my_org.shop_app_pro" << "com.myOrg.shopAppPro";
        QTest::newRow("digits") << "com.acme2.app_2go_v3" << "com.acme2.app2goV3";
        QTest::newRow("doubled and trailing underscores") << "com.acme.shop__app_" << "com.acme.shopApp";
    }
    void appleBundleId()
    {
        QFETCH(QString, package);
        QFETCH(QString, expected);
        QCOMPARE(AppIdEditor::appleBundleId(package), expected);
    }

    void gradle_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        QTest::newRow("kotlin dsl") << R"(android {
    namespace = "com.example.shop_app"
    compileSdk = flutter.compileSdkVersion

    defaultConfig {
        applicationId = "com.example.shop_app"
        minSdk = flutter.minSdkVersion
    }
}
)" << R"(android {
    namespace = "com.acme.store"
    compileSdk = flutter.compileSdkVersion

    defaultConfig {
        applicationId = "com.acme.store"
        minSdk = flutter.minSdkVersion
    }
}
)";
        QTest::newRow("groovy with equals") << "android {\n\tnamespace = \"com.example.shop_app\"\n"
                                               "\tdefaultConfig {\n\t\tapplicationId = \"com.example.shop_app\"\n\t}\n}\n"
                                            << "android {\n\tnamespace = \"com.acme.store\"\n"
                                               "\tdefaultConfig {\n\t\tapplicationId = \"com.acme.store\"\n\t}\n}\n";
        QTest::newRow("older groovy form, either quote")
                << "android {\r\n    namespace 'com.example.shop_app'\r\n    defaultConfig {\r\n"
                   "        applicationId \"com.example.shop_app\"\r\n    }\r\n}\r\n"
                << "android {\r\n    namespace 'com.acme.store'\r\n    defaultConfig {\r\n"
                   "        applicationId \"com.acme.store\"\r\n    }\r\n}\r\n";
        QTest::newRow("no namespace") << R"(android {
    compileSdkVersion flutter.compileSdkVersion
    defaultConfig {
        applicationId "com.example.shop_app"
    }
}
)" << R"(android {
    compileSdkVersion flutter.compileSdkVersion
    defaultConfig {
        applicationId "com.acme.store"
    }
}
)";
        // Suffixes, a flavor's own id and commented lines are not the app's id.
        QTest::newRow("flavors and comments") << R"(android {
    namespace = "com.example.shop_app"
    // applicationId = "com.example.shop_app"
    defaultConfig {
        applicationId = "com.example.shop_app"
    }
    productFlavors {
        create("dev") {
            applicationIdSuffix = ".dev"
        }
        create("kiosk") {
            applicationId = "com.partner.kiosk"
        }
        create("prod") {
            applicationId = "com.example.shop_app"
        }
    }
}
)" << R"(android {
    namespace = "com.acme.store"
    // applicationId = "com.example.shop_app"
    defaultConfig {
        applicationId = "com.acme.store"
    }
    productFlavors {
        create("dev") {
            applicationIdSuffix = ".dev"
        }
        create("kiosk") {
            applicationId = "com.partner.kiosk"
        }
        create("prod") {
            applicationId = "com.acme.store"
        }
    }
}
)";
        QTest::newRow("nothing to set") << "plugins {\n}\n" << "plugins {\n}\n";
    }
    void gradle()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(AppIdEditor::rewriteGradle(before, QStringLiteral("com.acme.store")), after);
    }

    void manifestPackage_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("older manifest") << "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                                           "    package=\"com.example.shop_app\">\n</manifest>\n"
                                        << "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                                           "    package=\"com.acme.store\">\n</manifest>\n";
        QTest::newRow("no package attribute")
                << "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                   "    <application android:label=\"package\">\n"
                   "        <meta-data android:name=\"x\" package=\"com.example.shop_app\" />\n"
                   "    </application>\n</manifest>\n"
                << "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                   "    <application android:label=\"package\">\n"
                   "        <meta-data android:name=\"x\" package=\"com.example.shop_app\" />\n"
                   "    </application>\n</manifest>\n";
    }
    void manifestPackage()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(AppIdEditor::rewriteManifestPackage(before, QStringLiteral("com.acme.store")), after);
    }

    void sourcePackage_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("kotlin") << "package com.example.shop_app\n\nimport io.flutter.embedding.android.FlutterActivity\n"
                                   "\nclass MainActivity : FlutterActivity()\n"
                                << "package com.acme.store\n\nimport io.flutter.embedding.android.FlutterActivity\n"
                                   "\nclass MainActivity : FlutterActivity()\n";
        QTest::newRow("java") << "// The app's activity.\npackage com.example.shop_app;\n\n"
                                 "import io.flutter.embedding.android.FlutterActivity;\n\n"
                                 "public class MainActivity extends FlutterActivity {}\n"
                              << "// The app's activity.\npackage com.acme.store;\n\n"
                                 "import io.flutter.embedding.android.FlutterActivity;\n\n"
                                 "public class MainActivity extends FlutterActivity {}\n";
    }
    void sourcePackage()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(AppIdEditor::rewriteSourcePackage(before, QStringLiteral("com.acme.store")), after);
    }

    void bundleIdentifiers_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        QTest::newRow("ios pbxproj")
                << "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp.RunnerTests;\n"
                   "\t\t\t\tTEST_HOST = \"$(BUILT_PRODUCTS_DIR)/Runner.app/Runner\";\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp;\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp;\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp.RunnerTests;\n"
                << "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore.RunnerTests;\n"
                   "\t\t\t\tTEST_HOST = \"$(BUILT_PRODUCTS_DIR)/Runner.app/Runner\";\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore;\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore;\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore.RunnerTests;\n";
        // The macOS project names only the tests' id; the app's comes from AppInfo.xcconfig.
        QTest::newRow("macos pbxproj, tests only")
                << "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp.RunnerTests;\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp.RunnerTests;\n"
                << "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore.RunnerTests;\n"
                   "\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore.RunnerTests;\n";
        QTest::newRow("xcconfig") << "// The application's bundle identifier\n"
                                     "PRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp\n\n"
                                     "PRODUCT_COPYRIGHT = Copyright © 2024 com.example.shopApp.\n"
                                  << "// The application's bundle identifier\n"
                                     "PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore\n\n"
                                     "PRODUCT_COPYRIGHT = Copyright © 2024 com.example.shopApp.\n";
        // Suffixes stay; a shorter unrelated id, a variable and a quoted
        // conditional setting are handled as Xcode writes them.
        QTest::newRow("flavors, extensions and variables")
                << "PRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp.dev;\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp;\n"
                   "\"PRODUCT_BUNDLE_IDENTIFIER[sdk=iphoneos*]\" = \"com.example.shopApp\";\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = \"$(PRODUCT_BUNDLE_IDENTIFIER).share\";\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = com.x;\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp.RunnerTests;\n"
                << "PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore.dev;\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore;\n"
                   "\"PRODUCT_BUNDLE_IDENTIFIER[sdk=iphoneos*]\" = \"com.acme.shopStore\";\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = \"$(PRODUCT_BUNDLE_IDENTIFIER).share\";\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = com.x;\n"
                   "PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore.RunnerTests;\n";
        QTest::newRow("a longer id only looks alike")
                << "PRODUCT_BUNDLE_IDENTIFIER = com.example.shopApp;\nPRODUCT_BUNDLE_IDENTIFIER = com.example.shopAppX;\n"
                << "PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopStore;\nPRODUCT_BUNDLE_IDENTIFIER = com.example.shopAppX;\n";
        QTest::newRow("no identifier") << "PRODUCT_NAME = shop_app\n" << "PRODUCT_NAME = shop_app\n";
    }
    void bundleIdentifiers()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(AppIdEditor::rewriteBundleIdentifiers(before, QStringLiteral("com.acme.shopStore")), after);
    }

    void linuxApplicationId()
    {
        const QString before = QStringLiteral("set(BINARY_NAME \"shop_app\")\n"
                                              "# The unique GTK application identifier for this application.\n"
                                              "set(APPLICATION_ID \"com.example.shop_app\")\n"
                                              "SET( APPLICATION_ID \"com.example.shop_app\" )\n");
        QCOMPARE(AppIdEditor::rewriteLinuxApplicationId(before, QStringLiteral("com.acme.shop_store")),
                 QStringLiteral("set(BINARY_NAME \"shop_app\")\n"
                                "# The unique GTK application identifier for this application.\n"
                                "set(APPLICATION_ID \"com.acme.shop_store\")\n"
                                "SET( APPLICATION_ID \"com.acme.shop_store\" )\n"));
    }

    // The fake writes com.acme.shop_app (Android, Linux) and com.acme.shopApp
    // (Apple); after the rewrite each file reads exactly as before with those
    // ids replaced, and the activity sits in the new package's folder.
    void wholeProject_data()
    {
        QTest::addColumn<QString>("gradle");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("platforms");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QString>("removedFolder");

        QTest::newRow("kotlin, every platform")
                << "kotlin" << "kotlin" << kAllPlatforms << "com.acme.shop_store"
                << QStringList{"android/app/build.gradle.kts",
                               "android/app/src/main/kotlin/com/acme/shop_store/MainActivity.kt",
                               "ios/Runner.xcodeproj/project.pbxproj", "macos/Runner.xcodeproj/project.pbxproj",
                               "macos/Runner/Configs/AppInfo.xcconfig", "linux/CMakeLists.txt"}
                << "android/app/src/main/kotlin/com/acme/shop_app";
        QTest::newRow("groovy and java, another org")
                << "groovy" << "java" << kAllPlatforms << "org.other.store"
                << QStringList{"android/app/build.gradle", "android/app/src/main/java/org/other/store/MainActivity.java",
                               "ios/Runner.xcodeproj/project.pbxproj", "macos/Runner.xcodeproj/project.pbxproj",
                               "macos/Runner/Configs/AppInfo.xcconfig", "linux/CMakeLists.txt"}
                << "android/app/src/main/java/com";
        QTest::newRow("android only")
                << "kotlin" << "kotlin" << "android" << "com.acme.store"
                << QStringList{"android/app/build.gradle.kts",
                               "android/app/src/main/kotlin/com/acme/store/MainActivity.kt"}
                << "android/app/src/main/kotlin/com/acme/shop_app";
        QTest::newRow("apple only") << "kotlin" << "kotlin" << "ios,macos" << "com.acme.store"
                                    << QStringList{"ios/Runner.xcodeproj/project.pbxproj",
                                                   "macos/Runner.xcodeproj/project.pbxproj",
                                                   "macos/Runner/Configs/AppInfo.xcconfig"}
                                    << "";
        QTest::newRow("windows and web have no id") << "kotlin" << "kotlin" << "windows,web" << "com.acme.store"
                                                    << QStringList() << "";
    }
    void wholeProject()
    {
        QFETCH(QString, gradle);
        QFETCH(QString, language);
        QFETCH(QString, platforms);
        QFETCH(QString, package);
        QFETCH(QStringList, changed);
        QFETCH(QString, removedFolder);

        const Project project(QStringLiteral("shop_app"), QStringLiteral("com.acme"), platforms,
                              {{QStringLiteral("VANTELO_FAKE_GRADLE"), gradle},
                               {QStringLiteral("VANTELO_FAKE_ANDROID_LANGUAGE"), language}});
        const Snapshot before = snapshot(project.path());
        QVERIFY(!before.files.isEmpty());

        QCOMPARE(AppIdEditor::rewriteAppId(project.path(), package), changed);

        const QString extension = language == QLatin1String("java") ? QStringLiteral(".java") : QStringLiteral(".kt");
        const QString oldActivity =
                QStringLiteral("android/app/src/main/%1/com/acme/shop_app/MainActivity%2").arg(language, extension);
        const QString newActivity = QStringLiteral("android/app/src/main/%1/%2/MainActivity%3")
                                            .arg(language, QString(package).replace(QLatin1Char('.'), QLatin1Char('/')),
                                                 extension);
        const QByteArray androidId = package.toUtf8();
        const QByteArray appleId = AppIdEditor::appleBundleId(package).toUtf8();

        Snapshot expected = before;
        if (expected.files.contains(oldActivity))
            expected.files.insert(newActivity, expected.files.take(oldActivity));
        for (auto file = expected.files.begin(); file != expected.files.end(); ++file) {
            file->replace("com.acme.shop_app", androidId);
            file->replace("com.acme.shopApp", appleId);
        }
        const Snapshot after = snapshot(project.path());
        QCOMPARE(after.files.keys(), expected.files.keys());
        for (const QString &file : after.files.keys())
            QVERIFY2(after.files.value(file) == expected.files.value(file), qPrintable(file));
        for (const QString &file : changed)
            QVERIFY2(after.files.value(file) != before.files.value(file), qPrintable(file));

        if (!removedFolder.isEmpty()) {
            QVERIFY(!QFileInfo::exists(project.path(removedFolder)));
            // The language's source root is never removed.
            QVERIFY(QFileInfo(project.path(QStringLiteral("android/app/src/main/") + language)).isDir());
        }
    }

    // Only folders the move left empty go; anything else in them stays.
    void oldFoldersGoOnlyWhenEmpty_data()
    {
        QTest::addColumn<QString>("otherFile");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");

        const QString kotlin = QStringLiteral("android/app/src/main/kotlin/");
        QTest::newRow("org folder holds another file")
                << kotlin + "com/acme/Helper.kt" << "org.other.store"
                << QStringList{kotlin + "com/acme/shop_app"} << QStringList{kotlin + "com/acme", kotlin + "com"};
        QTest::newRow("old package folder holds a hidden file")
                << kotlin + "com/acme/shop_app/.keep" << "com.acme.store" << QStringList()
                << QStringList{kotlin + "com/acme/shop_app"};
        QTest::newRow("new package inside the old one")
                << "" << "com.acme.shop_app.store" << QStringList() << QStringList{kotlin + "com/acme/shop_app"};
        QTest::newRow("everything empty") << "" << "org.other.store" << QStringList{kotlin + "com"}
                                          << QStringList{kotlin + "org/other/store"};
    }
    void oldFoldersGoOnlyWhenEmpty()
    {
        QFETCH(QString, otherFile);
        QFETCH(QString, package);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);

        const Project project(QStringLiteral("shop_app"), QStringLiteral("com.acme"), QStringLiteral("android"));
        if (!otherFile.isEmpty())
            writeFile(project.path(otherFile), "package com.acme\n");
        AppIdEditor::rewriteAppId(project.path(), package);

        for (const QString &folder : gone)
            QVERIFY2(!QFileInfo::exists(project.path(folder)), qPrintable(folder));
        for (const QString &folder : kept)
            QVERIFY2(QFileInfo(project.path(folder)).isDir(), qPrintable(folder));
        if (!otherFile.isEmpty())
            QCOMPARE(readFile(project.path(otherFile)), QStringLiteral("package com.acme\n"));
        const QString activity = QStringLiteral("android/app/src/main/kotlin/%1/MainActivity.kt")
                                         .arg(QString(package).replace(QLatin1Char('.'), QLatin1Char('/')));
        QVERIFY(readFile(project.path(activity)).startsWith(QStringLiteral("package ") + package + QLatin1Char('\n')));
    }

    void activityInPlaceGetsOnlyItsPackageLine()
    {
        const Project project(QStringLiteral("store"), QStringLiteral("com.acme"), QStringLiteral("android"));
        const QString activity = project.path(QStringLiteral("android/app/src/main/kotlin/com/acme/store/MainActivity.kt"));
        const QString original = readFile(activity);
        writeFile(activity, QString(original).replace(QStringLiteral("package com.acme.store"),
                                                      QStringLiteral("package com.example.old")).toUtf8());

        QCOMPARE(AppIdEditor::rewriteAppId(project.path(), QStringLiteral("com.acme.store")),
                 QStringList{"android/app/src/main/kotlin/com/acme/store/MainActivity.kt"});
        QCOMPARE(readFile(activity), original);
    }

    // Nothing to do: an empty package, or a project that already has the id.
    void unchangedProjects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("package");
        QTest::newRow("empty package") << "shop_app" << "";
        QTest::newRow("blank package") << "shop_app" << "  ";
        QTest::newRow("already the app's id") << "store" << "com.acme.store";
    }
    void unchangedProjects()
    {
        QFETCH(QString, name);
        QFETCH(QString, package);
        const Project project(name, QStringLiteral("com.acme"), kAllPlatforms);
        const Snapshot before = snapshot(project.path());

        QCOMPARE(AppIdEditor::rewriteAppId(project.path(), package), QStringList());
        const Snapshot after = snapshot(project.path());
        QCOMPARE(after.folders, before.folders);
        QVERIFY(after.files == before.files);
    }

    void olderProjectNamesThePackageInItsManifests()
    {
        const Project project(QStringLiteral("shop_app"), QStringLiteral("com.acme"), QStringLiteral("android"),
                              {{QStringLiteral("VANTELO_FAKE_GRADLE"), QStringLiteral("groovy")}});
        const QString gradle = project.path(QStringLiteral("android/app/build.gradle"));
        writeFile(gradle, readFile(gradle).remove(QStringLiteral("    namespace = \"com.acme.shop_app\"\n")).toUtf8());
        for (const char *sourceSet : {"main", "debug"}) {
            writeFile(project.path(QStringLiteral("android/app/src/%1/AndroidManifest.xml").arg(sourceSet)),
                      "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                      "    package=\"com.acme.shop_app\">\n</manifest>\n");
        }

        QCOMPARE(AppIdEditor::rewriteAppId(project.path(), QStringLiteral("com.acme.store")),
                 (QStringList{"android/app/build.gradle", "android/app/src/debug/AndroidManifest.xml",
                              "android/app/src/main/AndroidManifest.xml",
                              "android/app/src/main/kotlin/com/acme/store/MainActivity.kt"}));
        for (const char *sourceSet : {"main", "debug"}) {
            QVERIFY(readFile(project.path(QStringLiteral("android/app/src/%1/AndroidManifest.xml").arg(sourceSet)))
                            .contains(QLatin1String("package=\"com.acme.store\"")));
        }
        QVERIFY(readFile(gradle).contains(QLatin1String("applicationId = \"com.acme.store\"")));
    }

    void fileWhereTheActivityGoesIsKept()
    {
        const Project project(QStringLiteral("shop_app"), QStringLiteral("com.acme"), QStringLiteral("android"));
        const QString source = project.path(QStringLiteral("android/app/src/main/kotlin/com/acme/shop_app/MainActivity.kt"));
        const QString occupied = project.path(QStringLiteral("android/app/src/main/kotlin/com/acme/store/MainActivity.kt"));
        writeFile(occupied, "// someone else's file\n");
        const QString original = readFile(source);

        QVERIFY_THROWS_EXCEPTION(Exception, AppIdEditor::rewriteAppId(project.path(), QStringLiteral("com.acme.store")));
        QCOMPARE(readFile(occupied), QStringLiteral("// someone else's file\n"));
        QCOMPARE(readFile(source), original);
    }
};

QTEST_GUILESS_MAIN(TestAppIdEditor)
#include "tst_app_id_editor.moc"
