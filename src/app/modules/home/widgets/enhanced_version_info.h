#pragma once

#include "app/modules/home/widgets/home_motion.h"

#include <QWidget>

namespace vantelo::home {

// A gradient line that widens as it fades in, above a pill with the Flutter
// mascot, the product version and a pulsing green dot.
class EnhancedVersionInfo : public QWidget
{
    Q_OBJECT

public:
    explicit EnhancedVersionInfo(QWidget *parent = nullptr);

    QString versionText() const { return QStringLiteral("Vantelo v1.0.0"); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The pill, and where its pulsing dot sits.
    QRectF _pill() const;
    QPointF _dotCentre() const;

    Motion *m_line;
    Motion *m_pulse;
    LayerCache m_pill;
};

} // namespace vantelo::home
