#include "app/data/services/code_base.h"

namespace vantelo {

namespace {

// Collects lines, each ended by a line feed.
class Lines
{
public:
    Lines &operator<<(const QString &line)
    {
        m_text += line;
        m_text += QLatin1Char('\n');
        return *this;
    }
    Lines &operator<<(const char *line) { return *this << QString::fromUtf8(line); }
    QString text() const { return m_text; }

private:
    QString m_text;
};

QString capitalizeFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// What an architecture's entry files import and build on. Only a package the text
// uses is imported: an unused import is an analyzer warning in the fresh project.
struct ArchitectureEntry {
    QString importLine; // empty: none
    QString appClass;
    bool wrapInProviderScope = false;

    // The Dart expression of the widget handed to runApp and pumped by the smoke test.
    QString rootWidget() const
    {
        return wrapInProviderScope ? QStringLiteral("const ProviderScope(child: MyApp())")
                                   : QStringLiteral("const MyApp()");
    }
};

ArchitectureEntry architectureEntry(ArchitectureType architecture)
{
    switch (architecture) {
    case ArchitectureType::getx:
        return {QStringLiteral("import 'package:get/get.dart';"), QStringLiteral("GetMaterialApp")};
    case ArchitectureType::riverpod:
        return {QStringLiteral("import 'package:flutter_riverpod/flutter_riverpod.dart';"),
                QStringLiteral("MaterialApp"), true};
    // The bloc and provider entry files use nothing of their packages yet.
    case ArchitectureType::bloc:
    case ArchitectureType::provider:
    case ArchitectureType::none:
    case ArchitectureType::cleanArchitecture:
        break;
    }
    return {QString(), QStringLiteral("MaterialApp")};
}

QString welcomeText(const QString &projectName)
{
    return QStringLiteral("Welcome to %1!").arg(projectName);
}

// The MyApp class; `title` is the Dart expression of the application title.
void appClassLines(Lines &lines, const ArchitectureEntry &entry, const QString &title)
{
    lines << "class MyApp extends StatelessWidget {"
          << "  const MyApp({super.key});"
          << ""
          << "  @override"
          << "  Widget build(BuildContext context) {"
          << QStringLiteral("    return %1(").arg(entry.appClass)
          << QStringLiteral("      title: %1,").arg(title)
          << "      theme: ThemeData("
          << "        colorScheme: ColorScheme.fromSeed(seedColor: Colors.deepPurple),"
          << "        useMaterial3: true,"
          << "      ),"
          << "      home: const HomePage(),"
          << "    );"
          << "  }"
          << "}";
}

// From the blank line before HomePage to the opening of its Scaffold.
void homePageOpening(Lines &lines)
{
    lines << ""
          << "class HomePage extends StatelessWidget {"
          << "  const HomePage({super.key});"
          << ""
          << "  @override"
          << "  Widget build(BuildContext context) {"
          << "    return Scaffold(";
}

QString mainText(ArchitectureType architecture, const QString &projectName)
{
    const ArchitectureEntry entry = architectureEntry(architecture);
    Lines lines;
    lines << "import 'package:flutter/material.dart';";
    if (!entry.importLine.isEmpty())
        lines << entry.importLine;
    lines << ""
          << "void main() {"
          << QStringLiteral("  runApp(%1);").arg(entry.rootWidget())
          << "}"
          << "";
    appClassLines(lines, entry, QStringLiteral("'%1'").arg(projectName));
    homePageOpening(lines);
    lines << QStringLiteral("      appBar: AppBar(title: const Text('%1')),").arg(projectName)
          << QStringLiteral("      body: const Center(child: Text('%1')),")
                 .arg(welcomeText(projectName))
          << "    );"
          << "  }"
          << "}";
    return lines.text();
}

// The basename's extension with its point; a leading point does not start one.
// Both separators count, since the logo path may come from Windows.
QString extensionOf(const QString &path)
{
    QString name = path;
    while (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    const qsizetype separator =
        qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot);
}

const char *const kFlavorBaseUrlPattern = "https://%1.api.example.com";

} // namespace

QString CodeBase::pubspecYaml(const PubspecContent &content)
{
    Lines lines;
    lines << QStringLiteral("name: %1").arg(content.projectName)
          << "description: \"A new Flutter project.\""
          << "publish_to: \"none\""
          << "version: 1.0.0+1"
          << ""
          << "environment:"
          << QStringLiteral("  sdk: \"%1\"").arg(content.sdkConstraint)
          << ""
          << "dependencies:"
          << "  flutter:"
          << "    sdk: flutter"
          << "";
    for (const auto &[name, version] : content.dependencies)
        lines << QStringLiteral("  %1: %2").arg(name, version);
    lines << "dev_dependencies:"
          << "  flutter_test:"
          << "    sdk: flutter"
          << "";
    for (const auto &[name, version] : content.devDependencies)
        lines << QStringLiteral("  %1: %2").arg(name, version);
    lines << "flutter:"
          << "  uses-material-design: true"
          << "";
    if (!content.assets.isEmpty()) {
        lines << "  assets:";
        for (const QString &asset : content.assets)
            lines << QStringLiteral("    - %1").arg(asset);
        lines << "";
    }
    if (!content.fonts.isEmpty())
        lines << content.fonts.join(QLatin1Char('\n')) << "";
    if (!content.extraSections.isEmpty())
        lines << content.extraSections.join(QStringLiteral("\n\n"));
    return lines.text();
}

QString CodeBase::codeGeneratorSection(bool withFlutterSvg)
{
    Lines lines;
    lines << "# Run: dart run build_runner build"
          << "flutter_gen:";
    // The svg integration makes the generated code import flutter_svg, which only
    // resolves when the project depends on it.
    if (withFlutterSvg)
        return lines.text() + QStringLiteral("  integrations:\n"
                                             "    flutter_svg: true");
    return lines.text() + QStringLiteral("  output: lib/gen/");
}

QString CodeBase::launcherIconsSection(const QString &logoFileName)
{
    Lines lines;
    lines << "# App Launcher Icons Configuration"
          << "# Run: dart run flutter_launcher_icons"
          << "flutter_launcher_icons:"
          << "  android: true"
          << "  ios: true"
          << "  remove_alpha_ios: true"
          << QStringLiteral("  image_path: \"assets/images/%1\"").arg(logoFileName)
          << QStringLiteral("  adaptive_icon_foreground: \"assets/images/%1\"").arg(logoFileName);
    return lines.text() + QStringLiteral("  adaptive_icon_background: \"#ffffff\"");
}

QString CodeBase::logoFileName(const QString &appLogoPath)
{
    if (appLogoPath.isEmpty())
        return QStringLiteral("app_logo.png");
    return QStringLiteral("app_logo") + extensionOf(appLogoPath);
}

QString CodeBase::mainBasic(const QString &projectName)
{
    return mainText(ArchitectureType::none, projectName);
}

QString CodeBase::mainGetX(const QString &projectName)
{
    return mainText(ArchitectureType::getx, projectName);
}

QString CodeBase::mainBloc(const QString &projectName)
{
    return mainText(ArchitectureType::bloc, projectName);
}

QString CodeBase::mainProvider(const QString &projectName)
{
    return mainText(ArchitectureType::provider, projectName);
}

QString CodeBase::mainRiverpod(const QString &projectName)
{
    return mainText(ArchitectureType::riverpod, projectName);
}

QString CodeBase::mainFor(ArchitectureType architecture, const QString &projectName)
{
    return mainText(architecture, projectName);
}

QString CodeBase::flavorsFile(const QStringList &flavors)
{
    Lines lines;
    lines << "enum Flavor {";
    for (const QString &flavor : flavors)
        lines << QStringLiteral("  %1,").arg(flavor.toLower());
    lines << "}"
          << ""
          << "class F {"
          << "  static Flavor? appFlavor;"
          << ""
          << "  static String get name => appFlavor?.name ?? '';"
          << ""
          << "  static String get title {"
          << "    switch (appFlavor) {";
    for (const QString &flavor : flavors) {
        lines << QStringLiteral("      case Flavor.%1:").arg(flavor.toLower())
              << QStringLiteral("        return '%1';").arg(flavor.toUpper());
    }
    lines << "      default:"
          << "        return 'non-flavor';"
          << "    }"
          << "  }"
          << ""
          << "  static String get baseUrl {"
          << "    switch (appFlavor) {";
    for (const QString &flavor : flavors) {
        lines << QStringLiteral("      case Flavor.%1:").arg(flavor.toLower())
              << QStringLiteral("        return '%1';").arg(flavorBaseUrl(flavor));
    }
    lines << "      default:"
          << "        return '';"
          << "    }"
          << "  }"
          << "}";
    return lines.text();
}

QString CodeBase::flavorMain(const QString &flavor)
{
    Lines lines;
    lines << "import 'flavors.dart';"
          << "import 'main.dart' as main_app;"
          << ""
          << "void main() {"
          << QStringLiteral("  F.appFlavor = Flavor.%1;").arg(flavor.toLower())
          << "  main_app.main();"
          << "}";
    return lines.text();
}

QString CodeBase::mainWithFlavors(const QString &projectName, ArchitectureType architecture,
                                  const QStringList &flavors)
{
    const ArchitectureEntry entry = architectureEntry(architecture);
    const QString defaultFlavor =
        flavors.isEmpty() ? QStringLiteral("dev") : flavors.first().toLower();
    Lines lines;
    lines << "import 'package:flutter/material.dart';";
    if (!entry.importLine.isEmpty())
        lines << entry.importLine;
    lines << "import 'flavors.dart';"
          << ""
          << "void main() {"
          << QStringLiteral("  F.appFlavor ?" "?= Flavor.%1;").arg(defaultFlavor) // split: no trigraph
          << "  "
          << QStringLiteral("  runApp(%1);").arg(entry.rootWidget())
          << "}"
          << "";
    appClassLines(lines, entry, QStringLiteral("F.title"));
    // The welcome line stays free of F, so it reads the same when no flavor is set,
    // as in the smoke test, which pumps MyApp without running main.
    homePageOpening(lines);
    lines << "      appBar: AppBar("
          << QStringLiteral("        title: Text('%1 - ${F.title}'),").arg(projectName)
          << "      ),"
          << "      body: Center("
          << "        child: Column("
          << "          mainAxisAlignment: MainAxisAlignment.center,"
          << "          children: ["
          << QStringLiteral("            const Text('%1'),").arg(welcomeText(projectName))
          << "            const SizedBox(height: 20),"
          << "            Text('Flavor: ${F.name}'),"
          << "          ],"
          << "        ),"
          << "      ),"
          << "    );"
          << "  }"
          << "}";
    return lines.text();
}

QString CodeBase::widgetTest(ArchitectureType architecture, const QString &projectName)
{
    const ArchitectureEntry entry = architectureEntry(architecture);
    Lines lines;
    if (entry.wrapInProviderScope)
        lines << "import 'package:flutter_riverpod/flutter_riverpod.dart';";
    lines << "import 'package:flutter_test/flutter_test.dart';"
          << ""
          << QStringLiteral("import 'package:%1/main.dart';").arg(projectName)
          << ""
          << "void main() {"
          << "  testWidgets('Home page shows the welcome text', (WidgetTester tester) async {"
          << QStringLiteral("    await tester.pumpWidget(%1);").arg(entry.rootWidget())
          << ""
          << QStringLiteral("    expect(find.text('%1'), findsOneWidget);").arg(welcomeText(projectName))
          << "  });"
          << "}";
    return lines.text();
}

QString CodeBase::launchJson(const QString &projectName, const QStringList &flavors)
{
    QStringList entries;
    for (const QString &flavor : flavors) {
        const QString f = flavor.toLower();
        const QString d = capitalizeFirst(f);
        for (const QString &mode :
             {QStringLiteral("Debug"), QStringLiteral("Profile"), QStringLiteral("Release")}) {
            Lines lines;
            lines << "    {"
                  << QStringLiteral("      \"name\": \"%1 (%2 %3)\",").arg(projectName, d, mode)
                  << "      \"request\": \"launch\","
                  << "      \"type\": \"dart\","
                  << QStringLiteral("      \"program\": \"lib/main_%1.dart\",").arg(f);
            if (mode != QLatin1String("Debug"))
                lines << QStringLiteral("      \"flutterMode\": \"%1\",").arg(mode.toLower());
            lines << "      \"args\": ["
                  << "        \"--flavor\","
                  << QStringLiteral("        \"%1\"").arg(f)
                  << "      ]";
            // The closing brace is left open for the separator.
            entries << lines.text() + QStringLiteral("    }");
        }
    }
    Lines lines;
    lines << "{"
          << "  \"version\": \"0.2.0\","
          << "  \"configurations\": [";
    if (!entries.isEmpty())
        lines << entries.join(QStringLiteral(",\n"));
    lines << "  ]"
          << "}";
    return lines.text();
}

QString CodeBase::appDisplayName(const QString &projectName)
{
    QStringList parts = projectName.split(QLatin1Char('_'));
    for (QString &part : parts)
        part = capitalizeFirst(part);
    return parts.join(QLatin1Char(' '));
}

QString CodeBase::flavorDisplayName(const QString &projectName, const QString &flavor)
{
    return appDisplayName(projectName) + QLatin1Char(' ') + capitalizeFirst(flavor);
}

QString CodeBase::gradleFlavorBlock(const QString &projectName, const QStringList &flavors,
                                    bool kotlinDsl)
{
    Lines lines;
    lines << (kotlinDsl ? "    flavorDimensions += \"default\"" : "    flavorDimensions \"default\"")
          << ""
          << "    productFlavors {";
    for (qsizetype i = 0; i < flavors.size(); ++i) {
        const QString &n = flavors.at(i);
        const QString displayName = flavorDisplayName(projectName, n);
        const bool last = i == flavors.size() - 1;
        if (i > 0)
            lines << "";
        if (kotlinDsl) {
            lines << QStringLiteral("        create(\"%1\") {").arg(n)
                  << "            dimension = \"default\"";
            if (!last) {
                lines << QStringLiteral("            applicationIdSuffix = \".%1\"").arg(n)
                      << QStringLiteral("            versionNameSuffix = \"-%1\"").arg(n);
            }
            lines << QStringLiteral("            resValue(\"string\", \"app_name\", \"%1\")")
                         .arg(displayName);
        } else {
            lines << QStringLiteral("        %1 {").arg(n) << "            dimension \"default\"";
            if (!last) {
                lines << QStringLiteral("            applicationIdSuffix \".%1\"").arg(n)
                      << QStringLiteral("            versionNameSuffix \"-%1\"").arg(n);
            }
            lines << QStringLiteral("            resValue \"string\", \"app_name\", \"%1\"")
                         .arg(displayName);
        }
        lines << "        }";
    }
    lines << "    }";
    return lines.text();
}

QString CodeBase::flavorStringsXml(const QString &displayName)
{
    Lines lines;
    lines << "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
          << "<resources>"
          << QStringLiteral("    <string name=\"app_name\">%1</string>").arg(displayName)
          << "</resources>";
    return lines.text();
}

QString CodeBase::firebaseSetupInstructions()
{
    const QString console = QStringLiteral("https://console.firebase.google.com/");
    const QString flutterFireDocs = QStringLiteral("https://firebase.google.com/docs/flutter/setup");
    const QString cliDocs = QStringLiteral("https://firebase.google.com/docs/cli");
    Lines lines;
    lines << "# Firebase Setup Instructions"
          << ""
          << "Firebase dependencies are already added to pubspec.yaml! ✅"
          << ""
          << "---"
          << ""
          << "## 🚀 Option 1: Automatic Setup (Recommended)"
          << ""
          << "Run these commands in your project directory:"
          << ""
          << "```bash"
          << "# 1. Install Firebase CLI (if not installed)"
          << "npm install -g firebase-tools"
          << ""
          << "# 2. Login to Firebase"
          << "firebase login"
          << ""
          << "# 3. Install FlutterFire CLI"
          << "dart pub global activate flutterfire_cli"
          << ""
          << "# 4. Configure Firebase (This will do everything automatically!)"
          << "flutterfire configure"
          << "```"
          << ""
          << "This will automatically:"
          << "- Create/select Firebase project"
          << "- Download configuration files"
          << "- Generate `lib/firebase_options.dart`"
          << "- Configure Android & iOS"
          << ""
          << "---"
          << ""
          << "## 📝 Option 2: Manual Setup"
          << ""
          << "### 1. Create Firebase Project"
          << QStringLiteral("- Go to %1").arg(console)
          << "- Create a new project"
          << ""
          << "### 2. Android Setup"
          << "- Register your Android app with package name"
          << "- Download `google-services.json`"
          << "- Place it in `android/app/` directory"
          << "- Add Firebase SDK to `android/build.gradle`:"
          << "  ```gradle"
          << "  classpath 'com.google.gms:google-services:4.4.0'"
          << "  ```"
          << "- Add plugin to `android/app/build.gradle`:"
          << "  ```gradle"
          << "  apply plugin: 'com.google.gms.google-services'"
          << "  ```"
          << ""
          << "### 3. iOS Setup"
          << "- Register your iOS app with bundle ID"
          << "- Download `GoogleService-Info.plist`"
          << "- Place it in `ios/Runner/` directory (use Xcode to add)"
          << ""
          << "### 4. Initialize Firebase in Code"
          << "```dart"
          << "import 'package:firebase_core/firebase_core.dart';"
          << ""
          << "void main() async {"
          << "  WidgetsFlutterBinding.ensureInitialized();"
          << "  await Firebase.initializeApp();"
          << "  runApp(MyApp());"
          << "}"
          << "```"
          << ""
          << "---"
          << ""
          << "## 🔗 Useful Links"
          << QStringLiteral("- Firebase Console: %1").arg(console)
          << QStringLiteral("- FlutterFire Docs: %1").arg(flutterFireDocs)
          << QStringLiteral("- Firebase CLI: %1").arg(cliDocs);
    return lines.text();
}

QString CodeBase::flavorBaseUrl(const QString &flavor)
{
    return QString::fromLatin1(kFlavorBaseUrlPattern).arg(flavor.toLower());
}

} // namespace vantelo
