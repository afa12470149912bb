#pragma once

#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

namespace vantelo {

// The wizard's top bar: back to home (through the exit dialog), the logo and
// title, the project badge and the developer badge. Fades in once when made.
class CreatorHeader : public QWidget
{
    Q_OBJECT

public:
    explicit CreatorHeader(QWidget *parent = nullptr);
    ~CreatorHeader() override;

    // Asks whether to drop the wizard's progress and go home.
    void _showExitDialog();

private:
    QWidget *_buildBackButton();
    QWidget *_buildLogo();
    QWidget *_buildProjectBadge(const QString &projectName);
    QWidget *_buildDeveloperBadge();

    QGraphicsOpacityEffect *m_fade = nullptr;
    QPointer<QPropertyAnimation> m_controller;
};

// The exit question as a modal layer over the whole window; a click outside
// its card or Escape counts as "Cancel".
class CreatorExitDialog : public ModalSheet
{
    Q_OBJECT

public:
    explicit CreatorExitDialog(QWidget *window);

Q_SIGNALS:
    void exitConfirmed();

private:
    bool m_confirmed = false;
};

} // namespace vantelo
