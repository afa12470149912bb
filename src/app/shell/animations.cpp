#include "app/shell/animations.h"

#include <QAbstractAnimation>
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
#ifdef Q_OS_WIN
    BOOL animate = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
        s_enabled = animate != FALSE;
#endif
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
