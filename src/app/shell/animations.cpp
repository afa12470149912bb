#include "app/shell/animations.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QStyle>
#include <QVariantAnimation>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vantelo {

namespace {
bool s_enabled = true;
}

bool Animations::enabled()
{
    return s_enabled;
}

void Animations::setEnabled(bool enabled)
{
    s_enabled = enabled;
}

void Animations::followSystemPreference()
{
    // Every platform's style reports the user's animation setting; a duration
    // of 0 asks for no motion. The preference only ever turns motion off, so
    // a switch made before (tests, a command line) stands.
    bool systemAllows = true;
    if (QStyle *style = QApplication::style())
        systemAllows = style->styleHint(QStyle::SH_Widget_Animation_Duration) > 0;
#ifdef Q_OS_WIN
    BOOL animate = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0) && animate == FALSE)
        systemAllows = false;
#endif
    if (!systemAllows)
        s_enabled = false;
}

void Animations::start(QAbstractAnimation *animation)
{
    if (!s_enabled) {
        if (auto *variant = qobject_cast<QVariantAnimation *>(animation))
            variant->setDuration(0);
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vantelo
