#pragma once

#include "app/modules/create_project_flow/step_controller.h"

#include <QCoroTask>
#include <QString>

namespace vantelo {

// Step 1 of the wizard: project name, package name, project folder and logo.
// Every change goes straight into the generator's configuration.
class Step1Controller : public StepController
{
    Q_OBJECT

public:
    // Region ids of the screen.
    static inline const QString kProjectName = QStringLiteral("project_name");
    static inline const QString kPackageName = QStringLiteral("package_name");
    static inline const QString kProjectPath = QStringLiteral("project_path");
    static inline const QString kAppLogo = QStringLiteral("app_logo");

    Step1Controller();

    // The two fields' texts; the project name's caret sits at its end after
    // every change.
    QString projectNameText;
    QString packageNameText;

    void _initializeFields();
    void updateProjectName(const QString &text);
    void updatePackageName(const QString &text);
    void updateProjectPath(const QString &path);
    // Empty when valid, else the message.
    QString validateProjectName(const QString &text) const;
    QString validatePackageName(const QString &text) const;
    bool validateStep();
    void nextStep();
    QCoro::Task<void> selectAppLogo();
    void removeAppLogo();

    // The file name the logo preview shows: after the last backslash.
    static QString logoFileName(const QString &path);
};

} // namespace vantelo
