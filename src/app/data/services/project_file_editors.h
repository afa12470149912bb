#pragma once

#include <QString>

#include <optional>

// Pure edits of files that `flutter create` or the starter template left in a project.
namespace vantelo::ProjectFileEditors {

// Inserts "\n" + block + "\n" right behind the opening brace of the `android {` of the
// first match of android\s*\{[\s\S]*?defaultConfig\s*\{ ; std::nullopt when there is no match.
std::optional<QString> insertFlavorBlock(const QString &gradle, const QString &block);

// Every android:label="…" becomes android:label="@string/app_name".
QString useAppNameResource(const QString &manifest);

// Starter template's lib/my_app.dart with flavors on: F.flavorName and
// Flavor.flavorName become F.name.
QString fixFlavorNames(const QString &text);

// Starter template's lib/my_app.dart with flavors off: drops the flavors.dart imports,
// puts the quoted project name in place of F.title and F.name, then drops every line
// that still contains "F." or "Flavor.".
QString removeFlavorReferences(const QString &text, const QString &projectName);

// Replaces the first "flutter:\s*\n" by the assets section unless the text contains
// "assets:"; returns the text unchanged otherwise.
QString addAssetsSection(const QString &pubspec);

} // namespace vantelo::ProjectFileEditors
