#pragma once

#include "app/data/models/project_config.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vantelo {

// Insertion-ordered name -> version.
using NameVersionList = QList<QPair<QString, QString>>;

// Everything the generated pubspec.yaml is made of.
struct PubspecContent {
    QString projectName;
    QString sdkConstraint;
    NameVersionList dependencies;
    NameVersionList devDependencies;
    QStringList assets;
    QStringList fonts;
    // Ready texts appended at the end, each without a trailing line feed.
    QStringList extraSections;
};

// The texts written into a generated project. All pure; every line ends with "\n"
// unless a function says otherwise. Names are inserted verbatim.
class CodeBase
{
public:
    static QString pubspecYaml(const PubspecContent &content);
    // Extra sections of pubspecYaml: no trailing line feed, since pubspecYaml joins
    // the sections with one empty line and ends the last one itself.
    // The flutter_gen section; its flutter_svg integration only when the project
    // depends on flutter_svg.
    static QString codeGeneratorSection(bool withFlutterSvg);
    static QString launcherIconsSection(const QString &logoFileName);
    // "app_logo" + the extension of the path with its point; "app_logo.png" without a path.
    static QString logoFileName(const QString &appLogoPath);

    static QString mainBasic(const QString &projectName);
    static QString mainGetX(const QString &projectName);
    static QString mainBloc(const QString &projectName);
    static QString mainProvider(const QString &projectName);
    static QString mainRiverpod(const QString &projectName);
    static QString mainFor(ArchitectureType architecture, const QString &projectName);

    static QString flavorsFile(const QStringList &flavors);
    static QString flavorMain(const QString &flavor);
    static QString mainWithFlavors(const QString &projectName, ArchitectureType architecture,
                                   const QStringList &flavors);
    // test/widget_test.dart: pumps the MyApp of any main.dart above (flavored or not)
    // and finds its welcome text.
    static QString widgetTest(ArchitectureType architecture, const QString &projectName);
    static QString launchJson(const QString &projectName, const QStringList &flavors);

    // my_app -> "My App"; with flavor dev -> "My App Dev".
    static QString appDisplayName(const QString &projectName);
    static QString flavorDisplayName(const QString &projectName, const QString &flavor);
    // The productFlavors block for android/app/build.gradle(.kts), every line ended by "\n".
    static QString gradleFlavorBlock(const QString &projectName, const QStringList &flavors,
                                     bool kotlinDsl);
    static QString flavorStringsXml(const QString &displayName);
    static QString firebaseSetupInstructions();
    // Placeholder API address of a flavor on a reserved example domain.
    static QString flavorBaseUrl(const QString &flavor);
};

} // namespace vantelo
