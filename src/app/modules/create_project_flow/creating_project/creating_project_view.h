#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace vantelo {

class AppText;
class CreatingProjectController;
class CustomButton;
class LoadingSpinner;

// The centred card of the creating screen: spinner, latest progress text and
// hint; after a failure, the error and the ways out.
class CreatingProjectWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CreatingProjectWidget(std::shared_ptr<CreatingProjectController> controller, QWidget *parent = nullptr);
    ~CreatingProjectWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _refreshProgress();
    void _refreshFailure();
    void _refreshCancel();

    std::shared_ptr<CreatingProjectController> m_controller;
    LoadingSpinner *m_spinner = nullptr;
    QLabel *m_failureIcon = nullptr;
    QLabel *m_progress = nullptr;
    QWidget *m_hint = nullptr;
    QWidget *m_failure = nullptr;
    AppText *m_failureText = nullptr;
    CustomButton *m_cancel = nullptr;
};

// Shown while the generator builds the project.
class CreatingProjectView : public QWidget
{
    Q_OBJECT

public:
    explicit CreatingProjectView(QWidget *parent = nullptr);
    ~CreatingProjectView() override;

private:
    std::shared_ptr<CreatingProjectController> m_controller;
};

} // namespace vantelo
