#include "app/core/widgets/create_project_flow_shared_widgets/creator_card_screen.h"

#include "app/core/widgets/animated_background.h"
#include "app/core/widgets/app_scaffold.h"
#include "app/shell/design_scale.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vantelo::creator {

void centreCardOnBackground(QWidget *screen, QWidget *card)
{
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scaffold = new AppScaffold(screen);
    scaffold->addLayer(new AnimatedBackground);
    auto *centre = new QWidget;
    centre->setAttribute(Qt::WA_TranslucentBackground);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->addWidget(card, 0, Qt::AlignCenter);
    scaffold->addLayer(centre);
    layout->addWidget(scaffold);
}

void paintCardFace(QWidget *card, const QPen &border)
{
    QPainter painter(card);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(card->rect()).adjusted(1, 1, -1, -1);
    const qreal radius = DesignScale::pxF(24);
    painter.setPen(border);
    painter.setBrush(QColor(0x14, 0x14, 0x2A, 230));
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace vantelo::creator
