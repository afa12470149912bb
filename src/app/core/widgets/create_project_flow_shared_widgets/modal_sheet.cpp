#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"

#include "app/core/values/app_padding.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vantelo {

ModalSheet::ModalSheet(QWidget *window, int designWidth, const QString &key)
    : QWidget(window)
{
    setObjectName(key);
    setGeometry(window->rect());
    window->installEventFilter(this);

    m_card = new QFrame(this);
    m_card->setObjectName(key + QStringLiteral("_card"));
    m_card->setStyleSheet(QStringLiteral("#%1 { background: #1A1A2E; border: 1px solid #2A2A3E;"
                                         " border-radius: %2px; }")
                              .arg(m_card->objectName())
                              .arg(DesignScale::px(16)));
    m_card->setFixedWidth(std::min(DesignScale::px(designWidth), std::max(200, window->width() - 40)));
    m_card->setMaximumHeight(std::max(200, int(window->height() * 0.85)));
    m_layout = new QVBoxLayout(m_card);
    m_layout->setContentsMargins(AppPadding::large());
    m_layout->setSpacing(DesignScale::px(AppPadding::kMedium));

    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    setFocusPolicy(Qt::StrongFocus);
}

void ModalSheet::open()
{
    show();
    raise();
    setFocus();
}

void ModalSheet::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    hide();
    deleteLater();
    Q_EMIT dismissed();
}

void ModalSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void ModalSheet::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ModalSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

bool ModalSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace vantelo
