#include "app/shell/theme.h"

#include "app/shell/app_style.h"

#include <QApplication>
#include <QPalette>

namespace vantelo {

namespace {
// A surface tone: the background lifted towards the seed colour.
QColor surface(int lift)
{
    const QColor &bg = AppColors::background;
    const QColor &seed = AppColors::seed;
    auto mix = [lift](int a, int b) { return a + (b - a) * lift / 100; };
    return QColor(mix(bg.red(), seed.red()), mix(bg.green(), seed.green()), mix(bg.blue(), seed.blue()));
}
} // namespace

void applyTheme(QApplication &app)
{
    app.setStyle(new AppStyle);

    QPalette palette;
    palette.setColor(QPalette::Window, AppColors::background);
    palette.setColor(QPalette::WindowText, AppColors::text);
    palette.setColor(QPalette::Base, surface(8));
    palette.setColor(QPalette::AlternateBase, surface(12));
    palette.setColor(QPalette::Text, AppColors::text);
    palette.setColor(QPalette::PlaceholderText, AppColors::hint);
    palette.setColor(QPalette::Button, surface(14));
    palette.setColor(QPalette::ButtonText, AppColors::text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, AppColors::seed);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, AppColors::seed.lighter(130));
    palette.setColor(QPalette::ToolTipBase, surface(18));
    palette.setColor(QPalette::ToolTipText, AppColors::text);
    palette.setColor(QPalette::Disabled, QPalette::Text, AppColors::mutedText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, AppColors::mutedText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, AppColors::mutedText);
    app.setPalette(palette);
}

} // namespace vantelo
