#pragma once

#include "app/core/utils/exceptions.h"
#include "app/core/utils/platform_profile.h"
#include "app/data/models/ai_generated_project.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace vantelo {

// The target folder is there already; raised before anything runs.
class ProjectExistsException : public Exception
{
public:
    explicit ProjectExistsException(const QString &projectDir);
    QString projectDir() const { return m_projectDir; }

private:
    QString m_projectDir;
};

// Puts an AI-generated project on disk: `flutter create` for the platform
// scaffolding, every generated file written over it, then `flutter pub get`.
// No part of the answer reaches a command interpreter or a path outside the
// new project folder.
class AiProjectCreator
{
public:
    using StatusCallback = std::function<void(const QString &)>;

    // The platforms `flutter create --platforms` knows.
    static const QStringList &supportedPlatforms();

    explicit AiProjectCreator(PlatformProfile profile = PlatformProfile::host());

    // projectPath + "/" + projectName.
    static QString projectDirectory(const QString &projectPath, const QString &projectName);

    // Creates the project in projectPath and answers its folder. Every progress
    // text goes to onStatus, from "Initializing..." to "Project created
    // successfully!". Raises ProjectExistsException when the folder exists,
    // Exception for a refused name, organisation, platform or file path, and
    // ProcessException when a tool fails; what was made before a failure stays.
    // A cancel() meanwhile stops the running tool, removes the folder this call made and
    // raises ProcessCancelled.
    QCoro::Task<QString> create(AiGeneratedProject project, QString projectPath, StatusCallback onStatus);

    // Stops the running tool and starts no more: for a screen that goes away mid-creation.
    void cancel();

    // VS Code's launcher, else the file explorer. Never raises.
    QCoro::Task<void> _openProjectFolder(QString projectDir);

    // Writes file.content to projectDir/file.path, making missing folders.
    // Raises Exception for a path that is empty, names a folder, is absolute
    // or drive-qualified, climbs with ".." (either separator), or leads
    // through a symbolic link out of projectDir (which must exist).
    static void _writeFile(const QString &projectDir, const GeneratedFile &file);

    // The first two "."-pieces of the package name, or "com.example".
    static QString _getOrgFromPackage(const QString &packageName);

private:
    // `flutter create`, the generated files, `flutter pub get`.
    QCoro::Task<void> runTools(const AiGeneratedProject &project, const QString &projectPath,
                               const QString &projectDir, const QString &org,
                               StatusCallback status);

    PlatformProfile m_profile;
    // Its tools end with it.
    std::unique_ptr<ProcessRunner> m_processes = std::make_unique<ProcessRunner>();
};

} // namespace vantelo
