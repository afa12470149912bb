#pragma once

#include <QWidget>

namespace vantelo {

// The accent ring around a control that has keyboard focus, for controls
// that paint themselves and know nothing of focus. It lies over its target,
// takes no input, and shows only while focus came from the keyboard.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    // Adds a ring to target; it lives and dies with target.
    static FocusRing *attach(QWidget *target, double designRadius);

    bool isLit() const { return isVisible(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FocusRing(QWidget *target, double designRadius);

    QWidget *m_target;
    double m_designRadius;
};

} // namespace vantelo
