#pragma once

#include <QWidget>

class QFrame;
class QVBoxLayout;

namespace vantelo {

// A dialog as a modal layer over the whole window: a dimmed backdrop and a
// card in the middle. A click beside the card or Escape closes it.
class ModalSheet : public QWidget
{
    Q_OBJECT

public:
    ModalSheet(QWidget *window, int designWidth, const QString &key);

    QFrame *card() const { return m_card; }
    QVBoxLayout *cardLayout() const { return m_layout; }

    // Shows the sheet over everything else in the window.
    void open();
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *m_card = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_dismissed = false;
};

} // namespace vantelo
