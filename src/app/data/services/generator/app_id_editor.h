#pragma once

#include <QString>
#include <QStringList>

// Makes the package name the user typed the app's id on every platform.
// `flutter create NAME --org ORG` names the app ORG.NAME (ORG.camelName on
// Apple platforms); these edits replace that id and leave every other byte of
// the files as it was.
namespace vantelo::AppIdEditor {

// The package in the characters Apple allows in a bundle id (A–Z a–z 0–9 '-'
// '.'): in each segment an underscore is dropped and the next letter raised,
// as the Flutter tool forms its own Apple ids (shop_app → shopApp).
QString appleBundleId(const QString &packageName);

// build.gradle(.kts): `namespace` and `applicationId` (Kotlin `x = "…"`, Groovy
// also `x "…"`, either quote) become the package. Only values equal to the
// namespace or to the first applicationId change, so a flavor's own id stays.
QString rewriteGradle(const QString &gradle, const QString &packageName);

// AndroidManifest.xml: the `package` attribute of <manifest>, which older
// projects use in place of a namespace; a manifest without one is unchanged.
QString rewriteManifestPackage(const QString &manifest, const QString &packageName);

// Kotlin or Java source: the first `package` line names the package (Java's
// `;` stays).
QString rewriteSourcePackage(const QString &source, const QString &packageName);

// project.pbxproj or an .xcconfig: each PRODUCT_BUNDLE_IDENTIFIER that is the
// app's id X, or X followed by a suffix such as .RunnerTests, becomes bundleId
// with the same suffix. X is the value that most of the others are or extend
// (X.RunnerTests counts for X); values built from variables ($(…)) and ids
// that are not X or X.something stay.
QString rewriteBundleIdentifiers(const QString &text, const QString &bundleId);

// linux/CMakeLists.txt: set(APPLICATION_ID "…") names the package.
QString rewriteLinuxApplicationId(const QString &cmake, const QString &packageName);

// Applies the edits to the files of the project that exist, moves
// MainActivity into the folders of the package (removing the folders it
// leaves empty, nothing else) and answers the changed files' paths relative
// to the project, '/'-separated; a moved activity is named by its new path.
// An empty package name changes nothing. Raises Exception when a file cannot
// be read or written, or when another file stands where MainActivity goes.
QStringList rewriteAppId(const QString &projectDirectory, const QString &packageName);

} // namespace vantelo::AppIdEditor
