#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The Xcode side of build flavors. The Flutter tool runs `--flavor f` on iOS
// and macOS with the shared scheme named f (any case) and the build
// configurations Debug-f, Profile-f and Release-f; CocoaPods must be told
// which of those build in debug mode. These functions make the edits as text
// changes of the files `flutter create` wrote, leaving every other byte as it
// was. Each raises FormatException when a file is not what they can edit.
namespace vantelo::XcodeFlavors {

enum class ApplePlatform { ios, macos };

// "ios" or "macos": the project's folder for the platform.
QString folderName(ApplePlatform platform);
// "iOS" or "macOS".
QString displayName(ApplePlatform platform);

struct Flavor {
    QString name;        // the flavor as the user typed it
    QString bundleId;    // the app's id in this flavor
    QString displayName; // the name shown under the app's icon
};

// The flavors in the user's order: the last keeps `appleAppId`, every other
// flavor gets `.` and the flavor in the characters Apple allows (qa_eu → qaEu),
// as Android's applicationIdSuffix does.
QList<Flavor> flavorsFor(const QString &projectName, const QString &appleAppId, const QStringList &flavorNames);

// The build setting the app's Info.plist takes its name from.
inline constexpr char kDisplayNameSetting[] = "APP_DISPLAY_NAME";

// What the other edits need to know of a project.pbxproj.
struct ProjectFacts {
    QString runnerTargetId;   // the object id of the Runner app target
    QString deploymentTarget; // IPHONEOS_ / MACOSX_DEPLOYMENT_TARGET of the project; empty when unset
};
ProjectFacts readProjectFacts(const QString &pbxproj, ApplePlatform platform);

// project.pbxproj with, for each flavor and in its order, Debug-f, Profile-f
// and Release-f added to every configuration list (the project's and every
// target's) as copies of Debug, Profile and Release with the same settings
// and base configuration file. Runner's copies name the flavor's bundle id and
// display name, RunnerTests' copies the flavor's id + ".RunnerTests"; Runner's
// own Debug, Profile and Release get `plainDisplayName`. New object ids are
// derived from the flavor and the copied object's id, so the same project and
// flavors always give the same text. A list that already holds a
// configuration of the name is left as it is.
QString addFlavorConfigurations(const QString &pbxproj, const QList<Flavor> &flavors, const QString &plainDisplayName);

// The edit in words, with the settings each copy gets, for a plan.
QString describeConfigurations(ApplePlatform platform, const QList<Flavor> &flavors, const QString &plainDisplayName);

// The name Runner's own configurations show: the title `flutter create` gives
// the iOS app, and on macOS the product name, as before.
QString plainDisplayName(ApplePlatform platform, const QString &projectName);

// Info.plist with the app's name taken from kDisplayNameSetting: iOS shows
// CFBundleDisplayName under the icon, macOS CFBundleName in the menu bar and
// the Dock (the .app keeps its file name, which the Flutter tool looks for).
QString useDisplayNameSetting(const QString &infoPlist, ApplePlatform platform);

// `flavor`.xcscheme made from the Runner.xcscheme `flutter create` wrote:
// Launch, Test and Analyze build Debug-f, Profile builds Profile-f, Archive
// Release-f, and every reference to the Runner target names `runnerTargetId`.
QString flavorScheme(const QString &runnerScheme, const QString &flavor, const QString &runnerTargetId);

// The Podfile the Flutter tool writes for the platform, with its platform
// line set to `deploymentTarget` and each flavor's configurations mapped to
// CocoaPods' debug and release modes (anything unmapped builds as release).
QString podfile(ApplePlatform platform, const QString &deploymentTarget, const QStringList &flavorNames);

// Flutter 3.24's own minimums, for a project that names none.
QString defaultDeploymentTarget(ApplePlatform platform);

} // namespace vantelo::XcodeFlavors
