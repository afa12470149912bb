#pragma once

#include "app/data/providers/preset_store.h"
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
    static inline const QString kPreset = QStringLiteral("preset");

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

    // Starting from a preset: the saved ones, a file the user picks, and the
    // step to go on with once name and folder are in.
    QList<PresetEntry> savedPresets() const;
    // Reads the preset, checks its Flutter version against the release
    // catalogue (or the copy last read; unchecked when there is neither) and
    // puts it into the configuration. What it left out is kept in presetSkipped.
    QCoro::Task<void> applyPreset(QString filePath, QString presetName);
    QCoro::Task<void> openPresetFile();
    // After a preset: review when the preset filled everything, else the first
    // step that still needs a choice.
    void continueWithPreset();

    // The preset the configuration started from; empty before one is applied.
    QString appliedPresetName;
    QStringList presetSkipped;
    bool isApplyingPreset = false;

    // The file name the logo preview shows: after the last backslash.
    static QString logoFileName(const QString &path);

private:
    // The applied preset's package prefix: the package name follows the
    // project name (prefix.name) until the user edits the package name.
    QString m_presetPackagePrefix;
};

} // namespace vantelo
