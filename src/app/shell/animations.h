#pragma once

class QAbstractAnimation;

namespace vantelo {

// The one switch for motion: off in tests and for users who ask the system
// for reduced motion. When off, animations jump to their end at once.
class Animations
{
public:
    static bool enabled();
    static void setEnabled(bool enabled);

    // Turns motion off when the system asks for reduced motion: the style's
    // animation duration is 0 (every platform), or Windows' client-area
    // animation setting is off.
    static void followSystemPreference();

    // Starts the animation, or finishes it at once when motion is off.
    static void start(QAbstractAnimation *animation);
};

} // namespace vantelo
