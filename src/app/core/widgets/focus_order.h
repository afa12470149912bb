#pragma once

#include <QString>

class QWidget;

namespace vantelo::focus_order {

// Puts the focusable widgets under root into the Tab chain in the order of
// the screen: each parent's layout from first item to last, then children
// outside a layout from the top. Widgets made after the screen (a region
// rebuilt later) would otherwise come last, after the navigation buttons.
void followLayout(QWidget *root);

// The element key of the focused widget when it lies inside scope, else empty.
QString focusedKey(const QWidget *scope);

// Gives focus back to the widget with that key inside scope, as after a
// rebuild that replaced the focused widget with a new one.
void restore(QWidget *scope, const QString &key);

} // namespace vantelo::focus_order
