#pragma once

#include "app/data/models/project_config.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vantelo {

class CreationRun;

// Steps 1 and 2: the SDK answers, FVM prepares the chosen version, and
// `flutter create` makes the bare project, which then gets the typed app id.
namespace SdkSteps {

QCoro::Task<void> checkFlutterInstallation(CreationRun &run);
QCoro::Task<void> createFlutterProject(CreationRun &run);

// The files `flutter create` makes that later steps read or edit, relative
// to the project (a Kotlin DSL Gradle file and a Kotlin MainActivity, as
// Flutter 3.29 and later write them).
QStringList createdFiles(const ProjectConfig &config);
// "android,ios,web" for mobile then web.
QString buildPlatformString(const QList<PlatformType> &platforms);
// The org handed to `flutter create`: every package segment but the last.
QString buildOrgParameter(const QString &packageName);
// Whether `fvm list` output names the version as a whole token.
bool listsVersion(const QString &fvmListOutput, const QString &version);
// "⬇️ Downloading 45 MB" for an FVM output line, or nothing.
std::optional<QString> classifyFvmLine(const QString &line);

} // namespace SdkSteps
} // namespace vantelo
