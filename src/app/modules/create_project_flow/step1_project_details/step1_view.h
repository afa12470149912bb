#pragma once

#include <QCoroTask>
#include <QWidget>

#include <memory>

class QFrame;
class QVBoxLayout;

namespace vantelo {

class AppTextField;
class AppText;
class Step1Controller;

// The project-details step: name, package, folder and the logo section.
class Step1View : public QWidget
{
    Q_OBJECT

public:
    explicit Step1View(QWidget *parent = nullptr);
    ~Step1View() override;

private:
    QWidget *buildContent();
    void refresh(const QStringList &regions);
    void _refreshProjectName();
    void _refreshPackageName();
    void _refreshProjectPath();
    void _refreshAppLogo();
    void _refreshPreset();
    void _openPresetPicker();
    QCoro::Task<void> _selectProjectPath();

    // Kept for as long as the screen lives, even after its route is left.
    std::shared_ptr<Step1Controller> m_controller;
    AppTextField *m_projectName = nullptr;
    AppTextField *m_packageName = nullptr;
    AppText *m_pathText = nullptr;
    QFrame *m_logoBox = nullptr;
    QVBoxLayout *m_logoLayout = nullptr;
    QFrame *m_presetBox = nullptr;
    QVBoxLayout *m_presetLayout = nullptr;
};

} // namespace vantelo
