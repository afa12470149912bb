#pragma once

#include "app/core/values/app_text_styles.h"

class QBoxLayout;
class QLayout;
class QWidget;

namespace vantelo {

// Sizes in design pixels that stay in step with the window's scale: each call
// applies the size now and again whenever the design scale changes, for as
// long as the widget or layout lives.
namespace scaled {

void margins(QLayout *layout, double left, double top, double right, double bottom);
void margins(QLayout *layout, double all);
void spacing(QLayout *layout, double design);
// A gap along the layout's direction, like QBoxLayout::addSpacing.
QWidget *addSpacing(QBoxLayout *layout, double design);

void fixedWidth(QWidget *widget, double design);
void fixedHeight(QWidget *widget, double design);
void fixedSize(QWidget *widget, double width, double height);
void minimumWidth(QWidget *widget, double design);
void minimumHeight(QWidget *widget, double design);
void maximumWidth(QWidget *widget, double design);

void font(QWidget *widget, const TextStyle &style);
// The Material Icons font at a design size, never below 8 px.
void iconFont(QWidget *widget, double design);

} // namespace scaled

} // namespace vantelo
