#pragma once

#include "app/core/utils/process_runner.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace vantelo {

// The Flutter SDK that `flutter` on PATH runs: what a creation uses when no
// version is pinned with FVM.
struct PathFlutterSdk {
    QString flutterVersion; // "3.24.3"
    QString dartSdkVersion; // "3.5.3"; empty when the tool names none

    bool operator==(const PathFlutterSdk &) const = default;

    // The versions in `flutter --version` output ("Flutter 3.24.3 • channel
    // stable • …", "Tools • Dart 3.5.3 • DevTools …"); nothing when it names
    // no Flutter version of the catalogue's form.
    static std::optional<PathFlutterSdk> fromVersionOutput(const QString &text);

    // Asks `flutter --version`; nothing when there is no `flutter`, it fails,
    // stays silent past the time-out or answers something else. Never raises.
    static QCoro::Task<std::optional<PathFlutterSdk>> probe(
            std::chrono::milliseconds timeout = ProcessTimeouts::versionProbe);
};

} // namespace vantelo
