#pragma once

#include <QLayout>
#include <QWidget>

namespace vantelo {

// Empties a layout, nested layouts included. The widgets are hidden now and
// deleted later: a refresh may run inside one of these widgets' own click.
inline void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

} // namespace vantelo
