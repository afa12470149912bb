#pragma once

#include <QWidget>

namespace vantelo::home {

class Motion;

// The tagline typed out over 2 seconds, starting 500 ms after the screen
// opens, with a blinking cursor that goes once the text is complete.
class TypewriterText : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDelayMs = 500;
    static constexpr int kDurationMs = 2000;

    static QString tagline();
    // The part of the tagline shown at progress p (0 to 1): the first 23 x p
    // characters, rounded half up.
    static QString textAt(double progress);
    static bool showsCursor(double progress) { return progress < 1.0; }

    explicit TypewriterText(QWidget *parent = nullptr);

    double progress() const;
    QString shownText() const { return textAt(progress()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Motion *m_typing;
};

} // namespace vantelo::home
