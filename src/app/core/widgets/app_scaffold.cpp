#include "app/core/widgets/app_scaffold.h"

#include "app/shell/theme.h"

#include <QPainter>
#include <QResizeEvent>

namespace vantelo {

AppScaffold::AppScaffold(QWidget *parent, const QString &key)
    : QWidget(parent)
{
    if (!key.isEmpty())
        setObjectName(key);
}

void AppScaffold::addLayer(QWidget *layer)
{
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->show();
    m_layers.append(layer);
}

void AppScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *layer : std::as_const(m_layers))
        layer->setGeometry(rect());
}

void AppScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::background);
}

} // namespace vantelo
