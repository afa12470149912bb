#pragma once

#include <QCoroTask>
#include <QString>

namespace vantelo {

class CreationRun;

// Step 4: the assets folders, the manifest written from the configuration
// with versions that fit the project's Dart SDK, and `pub get`.
namespace ManifestStep {

QCoro::Task<void> addDependencies(CreationRun &run);

// ">=3.5.0 <4.0.0" from "3.5.3"; raises FormatException on a bad major number.
QString sdkVersionConstraint(const QString &dartSdkVersion);

} // namespace ManifestStep
} // namespace vantelo
