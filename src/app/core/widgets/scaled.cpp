
#include "app/core/widgets/scaled.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"

#include <QBoxLayout>
#include <QWidget>

#include <algorithm>

namespace vantelo::scaled {

void margins(QLayout *layout, double left, double top, double right, double bottom)
{
    DesignScale::follow(layout, [layout, left, top, right, bottom] {
        layout->setContentsMargins(DesignScale::px(left), DesignScale::px(top), DesignScale::px(right),
                                   DesignScale::px(bottom));
    });
}

void margins(QLayout *layout, double all)
{
    margins(layout, all, all, all, all);
}

void spacing(QLayout *layout, double design)
{
    DesignScale::follow(layout, [layout, design] { layout->setSpacing(DesignScale::px(design)); });
}

QWidget *addSpacing(QBoxLayout *layout, double design)
{
    auto *gap = new QWidget;
    gap->setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool across = layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
    if (across)
        fixedWidth(gap, design);
    else
        fixedHeight(gap, design);
    layout->addWidget(gap);
    return gap;
}

void fixedWidth(QWidget *widget, double design)
{
    DesignScale::follow(widget, [widget, design] { widget->setFixedWidth(DesignScale::px(design)); });
}

void fixedHeight(QWidget *widget, double design)
{
    DesignScale::follow(widget, [widget, design] { widget->setFixedHeight(DesignScale::px(design)); });
}

void fixedSize(QWidget *widget, double width, double height)
{
    DesignScale::follow(widget, [widget, width, height] {
        widget->setFixedSize(DesignScale::px(width), DesignScale::px(height));
    });
}

void minimumWidth(QWidget *widget, double design)
{
    DesignScale::follow(widget, [widget, design] { widget->setMinimumWidth(DesignScale::px(design)); });
}

void minimumHeight(QWidget *widget, double design)
{
    DesignScale::follow(widget, [widget, design] { widget->setMinimumHeight(DesignScale::px(design)); });
}

void maximumWidth(QWidget *widget, double design)
{
    DesignScale::follow(widget, [widget, design] { widget->setMaximumWidth(DesignScale::px(design)); });
}

void font(QWidget *widget, const TextStyle &style)
{
    DesignScale::follow(widget, [widget, style] { widget->setFont(style.font()); });
}

void iconFont(QWidget *widget, double design)
{
    DesignScale::follow(widget, [widget, design] {
        QFont font;
        font.setFamilies({AppFonts::icons()});
        font.setPixelSize(std::max(8, DesignScale::px(design)));
        widget->setFont(font);
    });
}

} // namespace vantelo::scaled
