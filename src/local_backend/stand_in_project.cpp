/*
 * Turns an app description into a small GetX Flutter project in JSON, with the same answer for the
 * same description. The description is split into lowercase ASCII words twice: once to choose the
 * package name and title, and once to look for platform names. The file contents are fixed
 * templates, and the name and title replace their {{name}} and {{title}} markers as the files
 * array is built. Since the words hold nothing but letters and digits, the templates can place
 * them in YAML and Dart strings without escaping. Nothing is kept between calls.
 */
#include "stand_in_project.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <vector>

namespace vantelo::backend {

namespace {

// Words that say nothing about the app itself.
const std::set<std::string> kFillers = {
    "a",     "an",   "the",  "create", "build",  "make",  "generate", "write",    "design", "develop",
    "me",    "please", "i",  "we",     "want",   "need",  "would",    "like",     "simple", "basic",
    "new",   "my",   "our",  "small",  "some",   "flutter", "getx",   "complete", "full",
};

// Words after which the description usually turns to features.
const std::set<std::string> kConnectors = {
    "with", "that", "which", "for", "where", "using", "to", "and", "or", "of", "in", "on",
    "who", "so", "by", "from", "including", "featuring", "showing", "it", "is",
};

// Pub refuses these as package names; the last three would clash with the
// project's own dependencies.
const std::set<std::string> kRefusedNames = {
    "abstract", "as",       "assert",  "async",     "await",     "break",    "case",     "catch",   "class",
    "const",    "continue", "covariant", "default", "deferred",  "do",       "dynamic",  "else",    "enum",
    "export",   "extends",  "extension", "external", "factory",  "false",    "final",    "finally", "for",
    "function", "hide",     "if",      "implements", "import",   "in",       "interface", "is",     "late",
    "library",  "mixin",    "new",     "null",      "of",        "on",       "operator", "part",    "required",
    "rethrow",  "return",   "set",     "show",      "static",    "super",    "switch",   "sync",    "this",
    "throw",    "true",     "try",     "typedef",   "var",       "void",     "while",    "with",    "yield",
    "get",      "flutter",  "test",
};

// The result lists platforms in this order, whatever the order in the description: "a web and
// android app" gives android, then web.
const std::array<const char *, 6> kPlatforms = {"android", "ios", "web", "windows", "macos", "linux"};

// Counts the words kept, not the words read, so fillers and skipped connectors do not use it up.
constexpr std::size_t kMaxWords = 3;
// Three words of this length joined by underscores make a name of at most 62 characters, before
// "app_" or "_app" is added.
constexpr std::size_t kMaxWordLength = 20;

// Splits at each byte that is not an ASCII letter or digit, and lowercases the rest. The bytes of
// a non-ASCII letter are separators too: "Café-App 2" gives "caf", "app" and "2". Text without
// such characters gives an empty list, but no word in a list is ever empty.
std::vector<std::string> asciiWords(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    // Read as unsigned char because std::isalnum and std::tolower are undefined for negative
    // values, which bytes above 0x7F would be where char is signed.
    for (unsigned char c : text) {
        // The range check comes first, so a locale that counts high bytes as letters cannot let
        // them through.
        if (c < 0x80 && std::isalnum(c)) {
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        if (!word.empty())
            words.push_back(std::move(word));
        // A moved-from string may hold anything, so it is emptied before the next word begins.
        word.clear();
    }
    // Text that ends inside a word has no separator after it to store that word.
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// The search goes on behind the inserted text, so a replacement that contains the marker is not
// replaced again. The marker must not be empty: an empty one matches at every position and the
// loop would not end.
void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// The name stands here unquoted, so it must already be a valid package name. "get:" and
// "flutter_lints:" carry no constraint, which leaves the choice of version to pub.
const char *const kPubspec = R"(name: {{name}}
description: {{title}}, a Flutter app built with GetX.
publish_to: 'none'
version: 1.0.0+1

environment:
  sdk: ^3.0.0

dependencies:
  flutter:
    sdk: flutter
  get:

dev_dependencies:
  flutter_test:
    sdk: flutter
  flutter_lints:

flutter:
  uses-material-design: true
)";

const char *const kAnalysisOptions = R"(include: package:flutter_lints/flutter.yaml
)";

// The title goes inside a single-quoted Dart string, where a quote or a dollar sign would break
// the code. The relative imports hold only while the paths in standInProject stay as they are.
const char *const kMain = R"(import 'package:flutter/material.dart';
import 'package:get/get.dart';

import 'app/core/theme/app_theme.dart';
import 'app/routes/app_pages.dart';

void main() {
  runApp(const MyApp());
}

/// The root widget: GetX routing with the app's light and dark themes.
class MyApp extends StatelessWidget {
  const MyApp({super.key});

  @override
  Widget build(BuildContext context) {
    return GetMaterialApp(
      title: '{{title}}',
      debugShowCheckedModeBanner: false,
      theme: AppTheme.light,
      darkTheme: AppTheme.dark,
      initialRoute: AppPages.initial,
      getPages: AppPages.routes,
    );
  }
}
)";

// _Paths is private to its Dart library. It is visible here because app_routes.dart is a part of
// this file, so the two must stay in the same folder and keep naming each other.
const char *const kAppPages = R"(import 'package:get/get.dart';

import '../modules/home/bindings/home_binding.dart';
import '../modules/home/views/home_view.dart';

part 'app_routes.dart';

/// Every page of the app with the binding that prepares its controller.
class AppPages {
  AppPages._();

  static const initial = Routes.home;

  static final routes = [
    GetPage(
      name: _Paths.home,
      page: () => const HomeView(),
      binding: HomeBinding(),
    ),
  ];
}
)";

const char *const kAppRoutes = R"(part of 'app_pages.dart';

/// Route names used for navigation, e.g. Get.toNamed(Routes.home).
abstract class Routes {
  Routes._();

  static const home = _Paths.home;
}

abstract class _Paths {
  _Paths._();

  static const home = '/home';
}
)";

const char *const kAppColors = R"(import 'package:flutter/material.dart';

/// The palette shared by both themes.
class AppColors {
  AppColors._();

  static const Color primary = Color(0xFF4F46E5);
  static const Color secondary = Color(0xFF06B6D4);
  static const Color error = Color(0xFFDC2626);
}
)";

// The import climbs from core/theme to core/values, so a move of either file in the list below
// must change it. The dark scheme passes no secondary or error colour and takes both from the
// seed.
const char *const kAppTheme = R"(import 'package:flutter/material.dart';

import '../values/app_colors.dart';

/// Material 3 themes seeded from the app's primary colour.
class AppTheme {
  AppTheme._();

  static ThemeData get light => ThemeData(
        useMaterial3: true,
        colorScheme: ColorScheme.fromSeed(
          seedColor: AppColors.primary,
          secondary: AppColors.secondary,
          error: AppColors.error,
        ),
      );

  static ThemeData get dark => ThemeData(
        useMaterial3: true,
        colorScheme: ColorScheme.fromSeed(
          seedColor: AppColors.primary,
          brightness: Brightness.dark,
        ),
      );
}
)";

// lazyPut only registers the factory. The controller is built when HomeView first reads it through
// GetView.
const char *const kHomeBinding = R"(import 'package:get/get.dart';

import '../controllers/home_controller.dart';

/// Creates the home controller when the home page is first opened.
class HomeBinding extends Bindings {
  @override
  void dependencies() {
    Get.lazyPut<HomeController>(() => HomeController());
  }
}
)";

// The ${...} in addEntry is Dart interpolation with single braces, so the marker replacement
// leaves it alone.
const char *const kHomeController = R"(import 'package:get/get.dart';

/// State of the home page: a list of entries the user adds and removes.
class HomeController extends GetxController {
  final entries = <String>[].obs;
  final isLoading = false.obs;

  @override
  void onInit() {
    super.onInit();
    _load();
  }

  // Stands in for reading saved entries; shows the loading state meanwhile.
  Future<void> _load() async {
    isLoading.value = true;
    await Future<void>.delayed(const Duration(milliseconds: 300));
    isLoading.value = false;
  }

  void addEntry() {
    entries.add('Item ${entries.length + 1}');
  }

  void removeEntry(int index) {
    if (index < 0 || index >= entries.length) {
      Get.snackbar('{{title}}', 'That item is already gone.');
      return;
    }
    entries.removeAt(index);
  }
}
)";

// The loading flag is tested before the empty list, so the "Nothing here yet" text does not flash
// up while the first load runs.
const char *const kHomeView = R"(import 'package:flutter/material.dart';
import 'package:get/get.dart';

import '../controllers/home_controller.dart';

/// The home page: the entries, an empty state and a button to add more.
class HomeView extends GetView<HomeController> {
  const HomeView({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(
        title: const Text('{{title}}'),
        centerTitle: true,
      ),
      body: Obx(() {
        if (controller.isLoading.value) {
          return const Center(child: CircularProgressIndicator());
        }
        if (controller.entries.isEmpty) {
          return Center(
            child: Text(
              'Nothing here yet. Tap + to add an item.',
              style: Theme.of(context).textTheme.bodyLarge,
            ),
          );
        }
        return ListView.builder(
          padding: const EdgeInsets.all(16),
          itemCount: controller.entries.length,
          itemBuilder: (context, index) => Card(
            child: ListTile(
              title: Text(controller.entries[index]),
              trailing: IconButton(
                icon: const Icon(Icons.delete_outline),
                onPressed: () => controller.removeEntry(index),
              ),
            ),
          ),
        );
      }),
      floatingActionButton: FloatingActionButton(
        onPressed: controller.addEntry,
        child: const Icon(Icons.add),
      ),
    );
  }
}
)";

const char *const kReadme = R"(# {{title}}

A Flutter app built with GetX.

## Getting started

    flutter pub get
    flutter run
)";

} // namespace

// Picks up to three words, then builds both names from them. "Build me an expense tracker for
// students" drops build, me and an, keeps expense and tracker, and stops at "for": expense_tracker
// and "Expense Tracker".
ProjectNames projectNamesFor(const std::string &description)
{
    std::vector<std::string> picked;
    for (std::string &word : asciiWords(description)) {
        if (picked.size() == kMaxWords)
            break;
        // A connector ends the name once two words are there, and is skipped before that: "App for
        // tracking expenses" passes over "for" and becomes app_tracking_expenses.
        if (kConnectors.count(word)) {
            if (picked.size() >= 2)
                break;
            continue;
        }
        if (kFillers.count(word))
            continue;
        picked.push_back(word.substr(0, kMaxWordLength));
    }
    // An empty description, or one made up of fillers and connectors, becomes my_app with the
    // title "My App".
    if (picked.empty())
        picked = {"my", "app"};

    ProjectNames names;
    for (const std::string &word : picked) {
        if (!names.name.empty()) {
            names.name += '_';
            names.title += ' ';
        }
        names.name += word;
        std::string capitalised = word;
        capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
        names.title += capitalised;
    }
    // A Dart package name may not start with a digit: "2048 game" becomes app_2048_game, while the
    // title stays "2048 Game".
    if (std::isdigit(static_cast<unsigned char>(names.name[0])))
        names.name = "app_" + names.name;
    // The refused names hold no underscore, so only a one-word name can match: "test" becomes
    // test_app.
    if (kRefusedNames.count(names.name))
        names.name += "_app";
    return names;
}

nlohmann::ordered_json standInProject(const std::string &description)
{
    const ProjectNames names = projectNamesFor(description);

    // Compared as whole words, so "webshop" does not select web.
    const std::vector<std::string> words = asciiWords(description);
    nlohmann::ordered_json platforms = nlohmann::ordered_json::array();
    for (const char *platform : kPlatforms) {
        if (std::find(words.begin(), words.end(), platform) != words.end())
            platforms.push_back(platform);
    }
    // A description that names no platform gets the two mobile ones.
    if (platforms.empty())
        platforms = {"android", "ios"};

    // The content is taken by value, so the replacements work on a copy of the template. Replacing
    // the name first is harmless, since it can contain no braces for the second pass to find.
    const auto file = [&names](const char *path, const char *about, std::string content) {
        replaceAll(content, "{{name}}", names.name);
        replaceAll(content, "{{title}}", names.title);
        return nlohmann::ordered_json{{"path", path}, {"description", about}, {"content", content}};
    };

    nlohmann::ordered_json project;
    project["projectName"] = names.name;
    project["packageName"] = "com.example." + names.name;
    project["description"] = names.title + ", a Flutter app built with GetX.";
    project["platforms"] = platforms;
    project["architecture"] = "GetX";
    project["recommendations"] = "Run flutter pub get, then add a module under lib/app/modules for each new "
                                 "screen and register its page in app_pages.dart.";
    // ordered_json keeps this order, with pubspec.yaml first; the command line's ai test expects
    // that file at the top of its list.
    project["files"] = {
        file("pubspec.yaml", "Project dependencies and configuration", kPubspec),
        file("analysis_options.yaml", "Lint rules", kAnalysisOptions),
        file("README.md", "How to run the app", kReadme),
        file("lib/main.dart", "App entry point", kMain),
        file("lib/app/routes/app_pages.dart", "GetX routes", kAppPages),
        file("lib/app/routes/app_routes.dart", "Route constants", kAppRoutes),
        file("lib/app/core/theme/app_theme.dart", "Light and dark themes", kAppTheme),
        file("lib/app/core/values/app_colors.dart", "Colour palette", kAppColors),
        file("lib/app/modules/home/bindings/home_binding.dart", "Home dependencies", kHomeBinding),
        file("lib/app/modules/home/controllers/home_controller.dart", "Home state and actions", kHomeController),
        file("lib/app/modules/home/views/home_view.dart", "Home page", kHomeView),
    };
    return project;
}

} // namespace vantelo::backend
