#include "app/data/services/code_base.h"
#include "app/data/services/project_file_editors.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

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


// A generated project as the analyzer sees it: Dart files by path from the project
// root, and the packages its manifest lists.
struct DartProject {
    QString name = QStringLiteral("my_app");
    QStringList packages;
    QMap<QString, QString> files;
};

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "a/b/../c.dart" -> "a/c.dart".
QString normalized(const QString &path)
{
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            parts.removeLast();
        else if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

QStringList captures(const QString &text, const QRegularExpression &pattern, int group = 1)
{
    QStringList result;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        result << it.next().captured(group);
    return result;
}

// The code without directives and comments; string literals stay, so a use inside an
// interpolation counts.
QString codeOf(const QString &source)
{
    static const QRegularExpression directive(
        QStringLiteral(R"(^(?:import|export|part)\b[^;]*;|//[^\n]*)"),
        QRegularExpression::MultilineOption);
    QString code = source;
    return code.remove(directive);
}

bool usesWord(const QString &code, const QString &word)
{
    return code.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word))));
}

// What these texts use each package library for.
const QHash<QString, QStringList> &packageVocabulary()
{
    static const QHash<QString, QStringList> vocabulary{
        {QStringLiteral("package:flutter/material.dart"),
         {QStringLiteral("runApp"), QStringLiteral("Widget"), QStringLiteral("ThemeData"),
          QStringLiteral("Colors"), QStringLiteral("WidgetsFlutterBinding")}},
        {QStringLiteral("package:get/get.dart"),
         {QStringLiteral("GetMaterialApp"), QStringLiteral("GetxController"), QStringLiteral("GetView"),
          QStringLiteral("GetPage"), QStringLiteral("Bindings"), QStringLiteral("Get"), QStringLiteral("Obx")}},
        {QStringLiteral("package:flutter_riverpod/flutter_riverpod.dart"),
         {QStringLiteral("ProviderScope"), QStringLiteral("ConsumerWidget")}},
        {QStringLiteral("package:flutter_bloc/flutter_bloc.dart"),
         {QStringLiteral("BlocProvider"), QStringLiteral("BlocBuilder"), QStringLiteral("Cubit")}},
        {QStringLiteral("package:provider/provider.dart"),
         {QStringLiteral("ChangeNotifierProvider"), QStringLiteral("Consumer")}},
        {QStringLiteral("package:flutter_test/flutter_test.dart"),
         {QStringLiteral("testWidgets"), QStringLiteral("expect"), QStringLiteral("find")}},
    };
    return vocabulary;
}

// Top-level names a library declares, its parts included.
QStringList declaredNames(const DartProject &project, const QString &path)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^(?:abstract\s+)?(?:class|enum|mixin|typedef|extension)\s+(\w+)|^[\w<>?]+\s+(\w+)\s*\()"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression part(QStringLiteral(R"(^part\s+'([^']+)'\s*;)"),
                                         QRegularExpression::MultilineOption);
    const QString source = project.files.value(path);
    QStringList names;
    for (auto it = declaration.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        names << (match.hasCaptured(1) ? match.captured(1) : match.captured(2));
    }
    for (const QString &uri : captures(source, part))
        names << declaredNames(project, normalized(folderOf(path) + uri));
    return names;
}

// What `flutter analyze` with flutter_lints would report about the imports and file
// names: a file named against file_names, a part or import that does not resolve, a
// package the manifest lacks (depend_on_referenced_packages), an unused import.
QStringList importProblems(const DartProject &project)
{
    static const QRegularExpression importLine(
        QStringLiteral(R"(^import\s+'([^']+)'(?:\s+as\s+(\w+))?\s*;)"), QRegularExpression::MultilineOption);
    static const QRegularExpression partLine(QStringLiteral(R"(^part\s+'([^']+)'\s*;)"),
                                             QRegularExpression::MultilineOption);
    static const QRegularExpression dartFileName(QStringLiteral("^[a-z][a-z0-9_]*\\.dart$"));
    QStringList problems;
    for (auto file = project.files.cbegin(); file != project.files.cend(); ++file) {
        const QString &path = file.key();
        if (!dartFileName.match(fileName(path)).hasMatch())
            problems << path + QStringLiteral(": file name");
        for (const QString &uri : captures(file.value(), partLine)) {
            if (!project.files.contains(normalized(folderOf(path) + uri)))
                problems << path + QStringLiteral(": part '%1' missing").arg(uri);
        }
        const QString code = codeOf(file.value());
        for (auto it = importLine.globalMatch(file.value()); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString uri = match.captured(1);
            const QString prefix = match.captured(2);
            QString target; // a file of the project, or empty for another package
            QStringList names;
            if (uri.startsWith(QLatin1String("package:"))) {
                const QString package = uri.mid(8).section(QLatin1Char('/'), 0, 0);
                if (package == project.name) {
                    target = QStringLiteral("lib/") + uri.section(QLatin1Char('/'), 1);
                } else if (!project.packages.contains(package)) {
                    problems << path + QStringLiteral(": package %1 not in the manifest").arg(package);
                    continue;
                } else if (!packageVocabulary().contains(uri)) {
                    problems << path + QStringLiteral(": '%1' unknown to this check").arg(uri);
                    continue;
                } else {
                    names = packageVocabulary().value(uri);
                }
            } else {
                target = normalized(folderOf(path) + uri);
            }
            if (!target.isEmpty()) {
                if (!project.files.contains(target)) {
                    problems << path + QStringLiteral(": '%1' does not resolve").arg(uri);
                    continue;
                }
                names = declaredNames(project, target);
                // A name the file declares itself (its own main) is no use of the import.
                for (const QString &own : declaredNames(project, path))
                    names.removeAll(own);
            }
            const bool used = prefix.isEmpty()
                                  ? std::any_of(names.cbegin(), names.cend(),
                                                [&](const QString &name) { return usesWord(code, name); })
                                  : code.contains(prefix + QLatin1Char('.'));
            if (!used)
                problems << path + QStringLiteral(": unused import '%1'").arg(uri);
        }
    }
    return problems;
}

// Every F.member and Flavor.value used must be declared by lib/flavors.dart.
QStringList flavorProblems(const DartProject &project)
{
    static const QRegularExpression use(QStringLiteral(R"(\b(F|Flavor)\.(\w+))"));
    static const QRegularExpression enumBody(QStringLiteral(R"(enum Flavor \{([^}]*)\})"));
    static const QRegularExpression member(QStringLiteral(R"(static\s+[\w?]+\s+(?:get\s+)?(\w+))"));
    const QString flavors = project.files.value(QStringLiteral("lib/flavors.dart"));
    QStringList values;
    for (const QString &value : enumBody.match(flavors).captured(1).split(QLatin1Char(',')))
        values << value.trimmed();
    const QStringList members = captures(flavors, member);
    QStringList problems;
    for (auto file = project.files.cbegin(); file != project.files.cend(); ++file) {
        if (file.key() == QLatin1String("lib/flavors.dart"))
            continue;
        for (auto it = use.globalMatch(file.value()); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QStringList &known = match.captured(1) == QLatin1String("F") ? members : values;
            if (!known.contains(match.captured(2)))
                problems << file.key() + QStringLiteral(": ") + match.captured(0) + QStringLiteral(" undefined");
        }
    }
    return problems;
}

QStringList packagesOf(ArchitectureType architecture)
{
    QStringList packages{QStringLiteral("flutter"), QStringLiteral("flutter_test")};
    for (const QString &line : dependencies(architecture))
        packages << line.section(QLatin1Char(':'), 0, 0).trimmed();
    return packages;
}

// The Dart files the generator writes from these texts, as they stand after the flavor
// step: main_<flavor>.dart named in lower case, as file_names asks.
void writeEntryFiles(DartProject &project, ArchitectureType architecture, const QStringList &flavors)
{
    project.files[QStringLiteral("lib/main.dart")] = CodeBase::mainFor(architecture, project.name);
    if (!flavors.isEmpty()) {
        project.files[QStringLiteral("lib/flavors.dart")] = CodeBase::flavorsFile(flavors);
        for (const QString &flavor : flavors)
            project.files[QStringLiteral("lib/main_%1.dart").arg(flavor.toLower())] = CodeBase::flavorMain(flavor);
        project.files[QStringLiteral("lib/main.dart")] =
            CodeBase::mainWithFlavors(project.name, architecture, flavors);
    }
    project.files[QStringLiteral("test/widget_test.dart")] = CodeBase::widgetTest(architecture, project.name);
}

// The starter template after its adaptation: flavors off drops the template's flavor
// files and references; flavors on drops its flavor entry files for flavors the user did
// not name, and the flavor step then writes its own.
DartProject adaptedTemplate(const QStringList &flavors)
{
    DartProject project;
    project.packages = packagesOf(ArchitectureType::getx);
    const QString root = QStringLiteral(VANTELO_TEMPLATE_DIR "/");
    for (QDirIterator it(root + QStringLiteral("lib"), {QStringLiteral("*.dart")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("unreadable template file %s", qPrintable(file.fileName()));
        project.files.insert(file.fileName().mid(root.size()), QString::fromUtf8(file.readAll()));
    }
    QString &app = project.files[QStringLiteral("lib/my_app.dart")];
    if (flavors.isEmpty()) {
        for (const char *name : {"main_common", "main_dev", "main_prod", "flavors"})
            project.files.remove(QStringLiteral("lib/%1.dart").arg(QLatin1String(name)));
        app = ProjectFileEditors::removeFlavorReferences(app, project.name);
    } else {
        app = ProjectFileEditors::fixFlavorNames(app);
        QStringList named;
        for (const QString &flavor : flavors)
            named << flavor.toLower();
        for (const char *templateFlavor : {"dev", "prod"}) {
            if (!named.contains(QLatin1String(templateFlavor)))
                project.files.remove(QStringLiteral("lib/main_%1.dart").arg(QLatin1String(templateFlavor)));
        }
    }
    writeEntryFiles(project, ArchitectureType::getx, flavors);
    return project;
}

// The widget a main.dart hands to runApp, and the one a widget test pumps.
QString runAppArgument(const QString &main)
{
    static const QRegularExpression runApp(QStringLiteral(R"(\brunApp\((.*)\);)"));
    return runApp.match(main).captured(1);
}

QString pumpedWidget(const QString &test)
{
    static const QRegularExpression pump(QStringLiteral(R"(\bpumpWidget\((.*)\);)"));
    return pump.match(test).captured(1);
}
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
        getx.extraSections = {CodeBase::codeGeneratorSection(true),
                              CodeBase::launcherIconsSection(
                                  CodeBase::logoFileName(QStringLiteral("C:\\pics\\Logo.JPG")))};
        QTest::newRow("getx, flutter_svg, logo, both sections") << getx << QStringLiteral("pubspec_getx_logo.yaml");

        PubspecContent getxPlain;
        getxPlain.projectName = QStringLiteral("shop_app");
        getxPlain.sdkConstraint = QStringLiteral(">=3.5.0 <4.0.0");
        getxPlain.dependencies = {{QStringLiteral("get"), QStringLiteral("^4.6.6")}};
        getxPlain.devDependencies = none.devDependencies;
        getxPlain.assets = kFiveAssets;
        getxPlain.extraSections = {CodeBase::codeGeneratorSection(false)};
        QTest::newRow("getx without flutter_svg: no integration") << getxPlain << QStringLiteral("pubspec_getx.yaml");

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
        // Nothing of their packages is used yet, so nothing of them is imported.
        QTest::newRow("bloc") << ArchitectureType::bloc << QStringLiteral("main_basic.dart");
        QTest::newRow("provider") << ArchitectureType::provider << QStringLiteral("main_basic.dart");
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
        QCOMPARE(CodeBase::mainBloc(name), golden(QStringLiteral("main_basic.dart")));
        QCOMPARE(CodeBase::mainProvider(name), golden(QStringLiteral("main_basic.dart")));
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
        // Wrapped in ProviderScope, which its import is for.
        QTest::newRow("riverpod") << ArchitectureType::riverpod << kDefaultFlavors
                                  << QStringLiteral("main_flavors_riverpod.dart");
        QTest::newRow("no import, default flavor lower-cased")
            << ArchitectureType::none << QStringList{QStringLiteral("QA"), QStringLiteral("live")}
            << QStringLiteral("main_flavors_none_qa.dart");
        QTest::newRow("bloc imports nothing of its package")
            << ArchitectureType::bloc << QStringList{QStringLiteral("QA"), QStringLiteral("live")}
            << QStringLiteral("main_flavors_none_qa.dart");
        QTest::newRow("provider imports nothing of its package")
            << ArchitectureType::provider << QStringList{QStringLiteral("qa")}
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


    void widgetTest_data()
    {
        QTest::addColumn<ArchitectureType>("architecture");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << ArchitectureType::none << QStringLiteral("widget_test.dart");
        QTest::newRow("clean") << ArchitectureType::cleanArchitecture << QStringLiteral("widget_test.dart");
        QTest::newRow("getx") << ArchitectureType::getx << QStringLiteral("widget_test.dart");
        QTest::newRow("bloc") << ArchitectureType::bloc << QStringLiteral("widget_test.dart");
        QTest::newRow("provider") << ArchitectureType::provider << QStringLiteral("widget_test.dart");
        QTest::newRow("riverpod wraps") << ArchitectureType::riverpod << QStringLiteral("widget_test_riverpod.dart");
    }
    void widgetTest()
    {
        QFETCH(ArchitectureType, architecture);
        QFETCH(QString, file);
        QCOMPARE(CodeBase::widgetTest(architecture, QStringLiteral("my_app")), golden(file));
    }

    // The smoke test must pass against either entry file: it pumps what main runs and
    // finds a welcome text that is there once and does not depend on F, which stays
    // unset when the test pumps MyApp without running main.
    void smokeTestFitsEntryFile_data()
    {
        QTest::addColumn<ArchitectureType>("architecture");
        QTest::addColumn<bool>("flavored");
        for (const auto &[name, architecture] :
             {std::pair{"none", ArchitectureType::none}, std::pair{"clean", ArchitectureType::cleanArchitecture},
              std::pair{"getx", ArchitectureType::getx}, std::pair{"bloc", ArchitectureType::bloc},
              std::pair{"provider", ArchitectureType::provider}, std::pair{"riverpod", ArchitectureType::riverpod}}) {
            QTest::addRow("%s", name) << architecture << false;
            QTest::addRow("%s, flavored", name) << architecture << true;
        }
    }
    void smokeTestFitsEntryFile()
    {
        QFETCH(ArchitectureType, architecture);
        QFETCH(bool, flavored);
        const QString name = QStringLiteral("shop");
        const QString main = flavored ? CodeBase::mainWithFlavors(name, architecture, kDefaultFlavors)
                                      : CodeBase::mainFor(architecture, name);
        const QString test = CodeBase::widgetTest(architecture, name);

        QVERIFY(!pumpedWidget(test).isEmpty());
        QCOMPARE(pumpedWidget(test), runAppArgument(main));

        static const QRegularExpression finder(QStringLiteral(R"(find\.text\('([^']*)'\), findsOneWidget)"));
        const QString welcome = finder.match(test).captured(1);
        QCOMPARE(welcome, QStringLiteral("Welcome to shop!"));
        const QStringList shown = captures(main, QRegularExpression(QStringLiteral(R"(\bText\('([^']*)'\))")));
        QCOMPARE(shown.count(welcome), 1);
    }

    void generatedProjectAnalyzes_data()
    {
        QTest::addColumn<ArchitectureType>("architecture");
        QTest::addColumn<QStringList>("flavors");
        for (const auto &[name, architecture] :
             {std::pair{"none", ArchitectureType::none}, std::pair{"clean", ArchitectureType::cleanArchitecture},
              std::pair{"getx", ArchitectureType::getx}, std::pair{"bloc", ArchitectureType::bloc},
              std::pair{"provider", ArchitectureType::provider}, std::pair{"riverpod", ArchitectureType::riverpod}}) {
            QTest::addRow("%s", name) << architecture << QStringList();
            QTest::addRow("%s, flavors", name) << architecture << kDefaultFlavors;
            QTest::addRow("%s, flavors typed in capitals", name)
                << architecture << QStringList{QStringLiteral("QA"), QStringLiteral("Live")};
        }
    }
    void generatedProjectAnalyzes()
    {
        QFETCH(ArchitectureType, architecture);
        QFETCH(QStringList, flavors);
        DartProject project;
        project.packages = packagesOf(architecture);
        writeEntryFiles(project, architecture, flavors);
        QCOMPARE(importProblems(project), QStringList());
        QCOMPARE(flavorProblems(project), QStringList());
    }

    void starterTemplateAnalyzes_data()
    {
        QTest::addColumn<QStringList>("flavors");
        QTest::newRow("flavors off") << QStringList();
        QTest::newRow("the template's own flavors")
            << QStringList{QStringLiteral("dev"), QStringLiteral("prod")};
        QTest::newRow("one of them, one more")
            << QStringList{QStringLiteral("Dev"), QStringLiteral("staging")};
        QTest::newRow("none of them") << QStringList{QStringLiteral("qa"), QStringLiteral("live")};
    }
    void starterTemplateAnalyzes()
    {
        QFETCH(QStringList, flavors);
        const DartProject project = adaptedTemplate(flavors);
        QVERIFY(project.files.contains(QStringLiteral("lib/app/modules/home/views/home_view.dart")));
        QCOMPARE(importProblems(project), QStringList());
        QCOMPARE(flavorProblems(project), QStringList());
        if (flavors.isEmpty()) {
            for (const QString &text : project.files)
                QVERIFY(!text.contains(QLatin1String("flavors.dart")));
        }
    }

    // The template's own flavor entry files set their flavor before the shared start.
    void starterTemplateEntriesSetTheirFlavor()
    {
        const DartProject project = adaptedTemplate({QStringLiteral("qa")});
        for (const char *flavor : {"dev", "prod"}) {
            QFile file(QStringLiteral(VANTELO_TEMPLATE_DIR "/lib/main_%1.dart").arg(QLatin1String(flavor)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            const qsizetype set = text.indexOf(QStringLiteral("F.appFlavor = Flavor.%1;").arg(QLatin1String(flavor)));
            QVERIFY2(set >= 0, qPrintable(text));
            QVERIFY(set < text.indexOf(QLatin1String("mainCommon();")));
        }
        // The shared start stays, and needs nothing the generated flavors.dart lacks.
        QVERIFY(project.files.contains(QStringLiteral("lib/main_common.dart")));
    }

    // The two checks above must see the faults they stand for.
    void analyzerChecksSeeFaults_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unused package import")
            << "lib/main.dart"
            << "import 'package:flutter/material.dart';\nimport 'package:get/get.dart';\n\n"
               "void main() {\n  runApp(const Text('x'));\n}\n"
            << "lib/main.dart: unused import 'package:get/get.dart'";
        QTest::newRow("package not in the manifest")
            << "lib/main.dart" << "import 'package:flutter_svg/flutter_svg.dart';\n"
            << "lib/main.dart: package flutter_svg not in the manifest";
        QTest::newRow("unused file import")
            << "lib/main_qa.dart" << "import 'flavors.dart';\nimport 'main.dart' as app;\n\nvoid main() {\n  app.main();\n}\n"
            << "lib/main_qa.dart: unused import 'flavors.dart'";
        QTest::newRow("own main is no use of the project import")
            << "test/widget_test.dart"
            << "import 'package:flutter_test/flutter_test.dart';\nimport 'package:my_app/main.dart';\n\n"
               "void main() {\n  testWidgets('x', (tester) async {});\n}\n"
            << "test/widget_test.dart: unused import 'package:my_app/main.dart'";
        QTest::newRow("file that is not there")
            << "lib/main.dart" << "import 'my_app.dart';\n"
            << "lib/main.dart: 'my_app.dart' does not resolve";
        QTest::newRow("flavor the user did not name")
            << "lib/main_dev.dart" << "import 'flavors.dart';\n\nvoid main() {\n  F.appFlavor = Flavor.dev;\n}\n"
            << "lib/main_dev.dart: Flavor.dev undefined";
        QTest::newRow("file name in capitals")
            << "lib/main_Qa.dart" << "import 'flavors.dart';\n\nvoid main() {\n  F.appFlavor = Flavor.qa;\n}\n"
            << "lib/main_Qa.dart: file name";
    }
    void analyzerChecksSeeFaults()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        DartProject project;
        project.packages = packagesOf(ArchitectureType::getx);
        writeEntryFiles(project, ArchitectureType::none, {QStringLiteral("qa")});
        project.files[path] = text;
        const QStringList problems = importProblems(project) + flavorProblems(project);
        QVERIFY2(problems.contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));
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
