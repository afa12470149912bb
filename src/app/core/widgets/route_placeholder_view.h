#pragma once

#include "app/core/widgets/app_scaffold.h"

namespace vantelo {

// A screen that shows only its route name, for routes whose screen is not built yet.
class RoutePlaceholderView : public AppScaffold
{
    Q_OBJECT

public:
    explicit RoutePlaceholderView(const QString &route, QWidget *parent = nullptr);
};

} // namespace vantelo
