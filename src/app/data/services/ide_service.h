#pragma once

#include "app/core/utils/platform_profile.h"
#include "app/data/models/project_config.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vantelo {

// One IDE choice, whether it is installed, and where it was found.
struct DetectedIDE {
    IDEOption ide;
    bool isInstalled;
    std::optional<QString> path;

    bool operator==(const DetectedIDE &) const = default;
};

// Finds the installed IDEs and opens a project folder in one. Never raises:
// detection ends as "not installed" and opening falls back to the file
// explorer, with a console line as the only trace. The service owns the
// helper programs it starts; stopPrograms() or its end stops them.
class IDEService
{
public:
    explicit IDEService(PlatformProfile profile = PlatformProfile::host());
    ~IDEService();

    // Stops the running probes and starts no more: for a screen that goes away mid-detection.
    void stopPrograms();

    QCoro::Task<QList<DetectedIDE>> detectAvailableIDEs();   // six entries, three detections concurrently
    QCoro::Task<DetectedIDE> detectVSCode();
    QCoro::Task<DetectedIDE> detectAndroidStudio();
    QCoro::Task<DetectedIDE> detectCursor();
    QCoro::Task<std::optional<QString>> _findAndroidStudioInToolbox(QString folder);

    QCoro::Task<void> openProjectInIDE(QString path, IDEOption option);  // never raises
    QCoro::Task<bool> openInVSCode(QString path);
    QCoro::Task<bool> openInCursor(QString path);
    QCoro::Task<bool> openInAndroidStudio(QString path);
    QCoro::Task<void> _openInFileExplorer(QString path);
    QCoro::Task<void> _openWithAutoDetect(QString path);
    QString _normalizePath(const QString &path) const;

    const PlatformProfile &profile() const { return m_profile; }

private:
    // Fixed paths, then the command search, then `<command> --version`.
    QCoro::Task<DetectedIDE> detectEditor(IDEOption ide, QStringList candidates, QString command);
    QCoro::Task<std::optional<QString>> searchCommand(QString command);
    QCoro::Task<bool> openInEditor(QString command, QString label, QString path);

    QStringList vscodeCandidates() const;
    QStringList cursorCandidates() const;
    QStringList androidStudioCandidates() const;
    QStringList androidStudioFallbacks() const;
    QString toolboxFolder() const;
    QString toolboxExecutable() const;
    QString androidStudioCommand() const;

    PlatformProfile m_profile;
    std::unique_ptr<ProcessRunner> m_processes = std::make_unique<ProcessRunner>();
};

} // namespace vantelo
