#include "app/core/widgets/route_placeholder_view.h"

#include "app/core/widgets/app_text.h"

#include <QVBoxLayout>

namespace vantelo {

RoutePlaceholderView::RoutePlaceholderView(const QString &route, QWidget *parent)
    : AppScaffold(parent)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *title = new AppText(route, AppTextStyles::h2);
    title->setObjectName(QStringLiteral("route_name"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    addLayer(content);
}

} // namespace vantelo
