#pragma once

#include <QWidget>

namespace vantelo::home {

class Motion;

// "Developer Tools" between an accent bar that grows to full height and a
// pulsing dot; fades in and slides up 300 ms after the screen opens.
class AnimatedSectionTitle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDelayMs = 300;

    explicit AnimatedSectionTitle(QWidget *parent = nullptr);

    QString title() const { return QStringLiteral("Developer Tools"); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the pulsing dot may reach once the title has entered.
    QRect _dotArea() const;

    Motion *m_entrance;
    Motion *m_pulse;
};

} // namespace vantelo::home
