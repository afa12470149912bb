#include "app/data/services/code_base.h"
#include "app/data/services/project_file_editors.h"

#include <QFile>
#include <QtTest>

using namespace vantelo;
namespace Editors = vantelo::ProjectFileEditors;

namespace {

// android/app/build.gradle.kts as `flutter create` writes it (shortened).
const char *const kKotlinGradle = R"(plugins {
    id("com.android.application")
    id("kotlin-android")
    id("dev.flutter.flutter-gradle-plugin")
}

android {
    namespace = "com.example.my_app"
    compileSdk = flutter.compileSdkVersion

    defaultConfig {
        applicationId = "com.example.my_app"
        minSdk = flutter.minSdkVersion
    }
}

flutter {
    source = "../.."
}
)";

const char *const kGroovyGradle = R"(plugins {
    id "com.android.application"
    id "dev.flutter.flutter-gradle-plugin"
}

android {
    namespace "com.example.my_app"
    compileSdk flutter.compileSdkVersion

    defaultConfig {
        applicationId "com.example.my_app"
    }
}
)";

const char *const kBlock = "    flavorDimensions += \"default\"";

QString readTemplateFile(const QString &relative)
{
    QFile file(QStringLiteral(VANTELO_TEMPLATE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing template file %s", qPrintable(relative));
    return QString::fromUtf8(file.readAll());
}

// Brackets of each kind close in order, ignoring those inside string literals.
bool bracketsBalance(const QString &dart)
{
    QString stack;
    QChar quote;
    for (qsizetype i = 0; i < dart.size(); ++i) {
        const QChar c = dart.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < dart.size() && dart.at(i + 1) == QLatin1Char('/')) {
            i = dart.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            stack.append(c);
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            const QChar open = c == QLatin1Char(')') ? QLatin1Char('(')
                             : c == QLatin1Char(']') ? QLatin1Char('[')
                                                     : QLatin1Char('{');
            if (stack.isEmpty() || stack.back() != open)
                return false;
            stack.chop(1);
        }
    }
    return stack.isEmpty() && quote.isNull();
}

} // namespace

class TestProjectFileEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The usual files keep the bytes of an insertion 9 characters after "android {".
    void flavorBlockInUsualFiles_data()
    {
        QTest::addColumn<QString>("gradle");
        QTest::addColumn<bool>("kotlin");
        QTest::newRow("kotlin") << QString::fromUtf8(kKotlinGradle) << true;
        QTest::newRow("groovy") << QString::fromUtf8(kGroovyGradle) << false;
    }
    void flavorBlockInUsualFiles()
    {
        QFETCH(QString, gradle);
        QFETCH(bool, kotlin);
        const QString block = CodeBase::gradleFlavorBlock(
            QStringLiteral("my_app"), {QStringLiteral("dev"), QStringLiteral("prod")}, kotlin);
        QString expected = gradle;
        expected.insert(gradle.indexOf(QStringLiteral("android {")) + 9,
                        QLatin1Char('\n') + block + QLatin1Char('\n'));
        const std::optional<QString> result = Editors::insertFlavorBlock(gradle, block);
        QVERIFY(result);
        QCOMPARE(*result, expected);
    }

    void flavorBlockPosition_data()
    {
        QTest::addColumn<QString>("gradle");
        QTest::addColumn<QString>("expected"); // @ marks the block, or "none"
        QTest::newRow("no blank") << "android{\n defaultConfig {}\n}" << "android{\n@\n\n defaultConfig {}\n}";
        QTest::newRow("three blanks") << "android   {defaultConfig{}}" << "android   {\n@\ndefaultConfig{}}";
        QTest::newRow("line break") << "android\n{\r\n\tdefaultConfig\n{}}"
                                    << "android\n{\n@\n\r\n\tdefaultConfig\n{}}";
        QTest::newRow("text before, non-ASCII")
            << "// Größe ✓ android\nandroid {defaultConfig {}}"
            << "// Größe ✓ android\nandroid {\n@\ndefaultConfig {}}";
        QTest::newRow("first android block wins")
            << "android { }\nandroid { defaultConfig { } }" << "android {\n@\n }\nandroid { defaultConfig { } }";
        QTest::newRow("defaultConfig before android only") << "defaultConfig {}\nandroid {}" << "none";
        QTest::newRow("defaultConfig without brace") << "android { defaultConfig = x }" << "none";
        QTest::newRow("no android block") << "plugins {}\ndefaultConfig {}" << "none";
        QTest::newRow("empty") << "" << "none";
    }
    void flavorBlockPosition()
    {
        QFETCH(QString, gradle);
        QFETCH(QString, expected);
        QCOMPARE(Editors::insertFlavorBlock(gradle, QStringLiteral("@")).value_or(QStringLiteral("none")),
                 expected);
    }

    // Many `android {` and no defaultConfig make a lazy pattern quadratic.
    void flavorBlockLargeInput()
    {
        const QString many = QStringLiteral("android {\n").repeated(100'000);
        QVERIFY(!Editors::insertFlavorBlock(many, QString::fromUtf8(kBlock)));
        const QString withConfig = many + QStringLiteral("defaultConfig {}");
        const std::optional<QString> result = Editors::insertFlavorBlock(withConfig, QStringLiteral("@"));
        QVERIFY(result);
        QVERIFY(result->startsWith(QStringLiteral("android {\n@\n\nandroid {")));
    }

    void manifestLabel_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usual") << "<application\n        android:label=\"my_app\"\n        android:name=\"x\">"
                               << "<application\n        android:label=\"@string/app_name\"\n        android:name=\"x\">";
        QTest::newRow("every label, empty value")
            << "<application android:label=\"\"><activity android:label=\"Main ✓\"/>"
            << "<application android:label=\"@string/app_name\"><activity android:label=\"@string/app_name\"/>";
        QTest::newRow("single quotes untouched") << "<a android:label='x'/>" << "<a android:label='x'/>";
        QTest::newRow("unterminated value untouched") << "<a android:label=\"x" << "<a android:label=\"x";
        QTest::newRow("already resource") << "<a android:label=\"@string/app_name\"/>"
                                          << "<a android:label=\"@string/app_name\"/>";
    }
    void manifestLabel()
    {
        QFETCH(QString, manifest);
        QFETCH(QString, expected);
        QCOMPARE(Editors::useAppNameResource(manifest), expected);
    }

    void flavorsOn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both accessors") << "a(F.flavorName);\nb(Flavor.flavorName);\nc(F.appFlavor);\n"
                                        << "a(F.name);\nb(F.name);\nc(F.appFlavor);\n";
        QTest::newRow("nothing to change") << "title: F.title," << "title: F.title,";
    }
    void flavorsOn()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Editors::fixFlavorNames(text), expected);
    }

    void flavorsOff_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title and name")
            << "      title: F.title,\n      label: F.name,\n"
            << "      title: 'my_app',\n      label: 'my_app',\n";
        QTest::newRow("appFlavor and enum lines dropped")
            << "a();\n  F.appFlavor = Flavor.dev;\n  if (x == Flavor.prod) {}\nb();"
            << "a();\nb();";
        QTest::newRow("flavorName lines dropped") << "x(F.flavorName);\ny();\n" << "y();\n";
        QTest::newRow("four import forms")
            << "import 'flavors.dart';\nimport \"flavors.dart\";  \nimport './flavors.dart';\n"
               "import \"./flavors.dart\";\n\nimport 'app.dart';\n"
            << "import 'app.dart';\n";
        QTest::newRow("other imports kept")
            << "import 'my_flavors.dart';\nimport 'package:x/flavors.dart';\n"
            << "import 'my_flavors.dart';\nimport 'package:x/flavors.dart';\n";
        QTest::newRow("carriage returns kept") << "a\r\nF.x\r\nb\r\n" << "a\r\nb\r\n";
    }
    void flavorsOff()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Editors::removeFlavorReferences(text, QStringLiteral("my_app")), expected);
    }

    // The name is inserted as it stands, never read as a pattern or back-reference.
    void flavorsOffNameVerbatim()
    {
        QCOMPARE(Editors::removeFlavorReferences(QStringLiteral("t: F.title,\n"), QStringLiteral("\\1 $0 ü")),
                 QStringLiteral("t: '\\1 $0 ü',\n"));
    }

    void assetsSection_data()
    {
        QTest::addColumn<QString>("pubspec");
        QTest::addColumn<QString>("expected");
        const QString section = QStringLiteral("flutter:\n  \n  # Assets\n  assets:\n"
                                               "    - assets/images/\n    - assets/fonts/\n");
        QTest::newRow("first flutter key")
            << "dependencies:\n  flutter:\n    sdk: flutter\nflutter:\n  uses-material-design: true\n"
            << "dependencies:\n  " + section + "    sdk: flutter\nflutter:\n  uses-material-design: true\n";
        QTest::newRow("blank lines swallowed") << "flutter:  \n\n\nx: 1\n" << section + "x: 1\n";
        QTest::newRow("assets present") << "flutter:\n  assets:\n    - a/\n" << "flutter:\n  assets:\n    - a/\n";
        QTest::newRow("no line feed after key") << "flutter:" << "flutter:";
        QTest::newRow("no key") << "name: x\n" << "name: x\n";
    }
    void assetsSection()
    {
        QFETCH(QString, pubspec);
        QFETCH(QString, expected);
        QCOMPARE(Editors::addAssetsSection(pubspec), expected);
    }

    // The starter template's application file must survive both adaptations.
    void templateAppFile()
    {
        const QString original = readTemplateFile(QStringLiteral("lib/my_app.dart"));
        QVERIFY(original.contains(QStringLiteral("F.")));
        QVERIFY(bracketsBalance(original));

        const QString off = Editors::removeFlavorReferences(original, QStringLiteral("my_app"));
        QVERIFY2(!off.contains(QStringLiteral("F.")), qPrintable(off));
        QVERIFY(!off.contains(QStringLiteral("Flavor.")));
        QVERIFY(!off.contains(QStringLiteral("flavors.dart")));
        QVERIFY(off.contains(QStringLiteral("'my_app'")));
        QVERIFY(off.contains(QStringLiteral("class MyApp ")));
        QVERIFY2(bracketsBalance(off), qPrintable(off));

        const QString on = Editors::fixFlavorNames(original);
        QVERIFY(!on.contains(QStringLiteral("flavorName")));
        QVERIFY(bracketsBalance(on));
    }
};

QTEST_GUILESS_MAIN(TestProjectFileEditors)
#include "tst_project_file_editors.moc"
