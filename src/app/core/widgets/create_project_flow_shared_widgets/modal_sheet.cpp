/*
 * Lays a dimmed, focus-trapping layer with a centred card over a window, and lets several such
 * layers stack. A shared list keeps the open sheets in order; open() appends to it, dismiss()
 * removes from it, and only the last entry pulls stray focus back. The sheet tracks its window's
 * size through an event filter and the application's focus through a signal. A dismissed sheet is
 * scheduled for deletion, so callers must not keep using it.
 */
#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"

#include "app/core/values/app_padding.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/shell/design_scale.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

namespace {

// The sheets now open, the newest last: only the newest holds the focus.
QList<ModalSheet *> &openSheets()
{
    static QList<ModalSheet *> sheets;
    return sheets;
}

bool takesTabFocus(const QWidget *widget)
{
    // A widget with a focus proxy hands focus on to another widget, so it would never be found as
    // the focus widget when the cycle looks up its current position.
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
           && !widget->focusProxy();
}

} // namespace

ModalSheet::ModalSheet(QWidget *window, int designWidth, const QString &key)
    : QWidget(window)
    , m_designWidth(designWidth)
{
    setObjectName(key);
    setGeometry(window->rect());
    window->installEventFilter(this);

    m_card = new QFrame(this);
    m_card->setObjectName(key + QStringLiteral("_card"));
    m_layout = new QVBoxLayout(m_card);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    setFocusPolicy(Qt::StrongFocus);

    DesignScale::follow(this, [this] {
        m_card->setStyleSheet(QStringLiteral("#%1 { background: #1A1A2E; border: 1px solid #2A2A3E;"
                                             " border-radius: %2px; }")
                                  .arg(m_card->objectName())
                                  .arg(DesignScale::px(16)));
        m_layout->setContentsMargins(AppPadding::large());
        m_layout->setSpacing(DesignScale::px(AppPadding::kMedium));
        fitToWindow();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInside(now); });
}

ModalSheet::~ModalSheet()
{
    // The window can delete the sheet as its child without dismiss() having run; the shared list
    // must not keep a dangling pointer.
    openSheets().removeAll(this);
}

void ModalSheet::fitToWindow()
{
    const QWidget *window = parentWidget();
    // The card leaves 40 px of the window's width free but is never narrower than 200: a 1000 x
    // 800 window allows at most 960 wide and 680 high.
    m_card->setFixedWidth(std::min(DesignScale::px(m_designWidth), std::max(200, window->width() - 40)));
    m_card->setMaximumHeight(std::max(200, int(window->height() * 0.85)));
}

void ModalSheet::open()
{
    // Read before show() and takeFocus() move the focus. Focus already inside the sheet is not
    // recorded, so opening it again keeps the earlier return target.
    QWidget *focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused))
        m_returnFocus = focused;
    openSheets().removeAll(this);
    openSheets().append(this);
    show();
    raise();
    takeFocus();
}

void ModalSheet::dismissAll()
{
    while (!openSheets().isEmpty())
        openSheets().last()->dismiss();
}

void ModalSheet::dismiss()
{
    if (m_dismissed)
        return;
    // Set before hide(), because hiding can move focus and so call keepFocusInside(), which must
    // no longer react. deleteLater() lets a click handler of the sheet's own close button finish
    // before the sheet is destroyed.
    m_dismissed = true;
    openSheets().removeAll(this);
    hide();
    deleteLater();
    // Focus goes back where it was; if that is gone, to the sheet below, if any.
    if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    else if (!openSheets().isEmpty())
        openSheets().last()->takeFocus();
    Q_EMIT dismissed();
}

QList<QWidget *> ModalSheet::focusCycle() const
{
    QList<QWidget *> cycle;
    // The focus chain is a ring through the window's widgets, so the walk ends on coming back to
    // the sheet; widgets outside it are passed over.
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && takesTabFocus(widget))
            cycle.append(widget);
    }
    return cycle;
}

void ModalSheet::takeFocus()
{
    const QList<QWidget *> cycle = focusCycle();
    if (cycle.isEmpty())
        setFocus(Qt::OtherFocusReason);
    else
        cycle.first()->setFocus(Qt::TabFocusReason);
}

bool ModalSheet::isTopSheet() const
{
    return !openSheets().isEmpty() && openSheets().last() == this;
}

void ModalSheet::keepFocusInside(QWidget *now)
{
    // Focus that leaves an open sheet for the screen below (a focused row
    // was rebuilt, a click reached a widget behind) is taken back.
    if (m_dismissed || !now || !isTopSheet() || !isVisible() || now == this || isAncestorOf(now))
        return;
    // Focus in another top-level window is left alone; only focus within the same window is pulled
    // back.
    if (now->window() != window())
        return;
    takeFocus();
}

bool ModalSheet::focusNextPrevChild(bool next)
{
    if (m_dismissed)
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget *> cycle = focusCycle();
    // With nothing to focus, Tab still counts as handled, so it cannot move on to the screen
    // below.
    if (cycle.isEmpty())
        return true;
    const qsizetype count = cycle.size();
    const qsizetype at = cycle.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0)
        target = next ? 0 : count - 1;
    else
        target = (at + (next ? 1 : count - 1)) % count;
    cycle.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void ModalSheet::mousePressEvent(QMouseEvent *event)
{
    // Presses the card's children do not accept travel up to the sheet, so the position has to be
    // tested before closing.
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
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        fitToWindow();
    }
    return QWidget::eventFilter(watched, event);
}

QToolButton *ModalSheet::addTitleRow(char16_t iconGlyph, QWidget *title, const QString &closeKey,
                                     const QString &closeTip)
{
    auto *row = new QHBoxLayout;
    row->addWidget(creator::iconLabel(iconGlyph, 26, AppColors::seed, m_card));
    row->addWidget(title, 1);
    auto *close = new QToolButton(m_card);
    close->setObjectName(closeKey);
    close->setToolTip(closeTip);
    close->setText(creator::glyph(0xE5CD)); // close
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    DesignScale::follow(close, [close] {
        QFont icon;
        icon.setFamilies({AppFonts::icons()});
        icon.setPixelSize(std::max(8, DesignScale::px(20)));
        close->setFont(icon);
    });
    connect(close, &QToolButton::clicked, this, &ModalSheet::dismiss);
    row->addWidget(close);
    m_layout->addLayout(row);
    return close;
}

} // namespace vantelo
