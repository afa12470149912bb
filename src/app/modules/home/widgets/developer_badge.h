#pragma once

#include "app/modules/home/widgets/home_motion.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace vantelo::home {

// "Developed by Ebrinor" in a pill with a verified mark. Hovering highlights
// it; a click opens the support link in the system's browser.
class DeveloperBadge : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kDeveloperName = "Ebrinor";

    explicit DeveloperBadge(QWidget *parent = nullptr);

    // Opens the support link when it is an http or https address; a refusal
    // or a failure only reaches the console.
    static void openSupportLink();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _hoverTo(double level);

    Motion *m_glow;
    LayerCache m_fill;
    LayerCache m_border;
    double m_hover = 0;
    bool m_pressed = false;
    QPointer<QVariantAnimation> m_hoverAnimation;
};

} // namespace vantelo::home
