#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QToolButton;
class QVBoxLayout;

namespace vantelo {

// A dialog as a modal layer over the whole window: a dimmed backdrop and a
// card in the middle. A click beside the card or Escape closes it. While
// open, keyboard focus stays inside: Tab and Shift+Tab go round the card's
// controls, and on closing focus returns to where it was before.
class ModalSheet : public QWidget
{
    Q_OBJECT

public:
    ModalSheet(QWidget *window, int designWidth, const QString &key);
    ~ModalSheet() override;

    QFrame *card() const { return m_card; }
    QVBoxLayout *cardLayout() const { return m_layout; }

    // Shows the sheet over everything else in the window and takes focus.
    void open();
    void dismiss();
    // Closes every open sheet, the top one first: a sheet belongs to the
    // screen it was opened over, and leaving that screen closes it.
    static void dismissAll();

    // The controls Tab goes round, in order.
    QList<QWidget *> focusCycle() const;

    // The card's first row: the icon glyph, the title (stretched), and a close
    // button named closeKey that dismisses the sheet.
    QToolButton *addTitleRow(char16_t iconGlyph, QWidget *title, const QString &closeKey, const QString &closeTip);

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitToWindow();
    void takeFocus();
    void keepFocusInside(QWidget *now);
    bool isTopSheet() const;

    QFrame *m_card = nullptr;
    QVBoxLayout *m_layout = nullptr;
    int m_designWidth = 0;
    bool m_dismissed = false;
    QPointer<QWidget> m_returnFocus;
};

} // namespace vantelo
