#pragma once

#include <QColor>

class QApplication;

namespace vantelo {

// The brand colours and the dark theme derived from the seed colour.
namespace AppColors {
inline const QColor seed{0x66, 0x7E, 0xEA};
inline const QColor brandEnd{0x76, 0x4B, 0xA2};
inline const QColor background{0x0A, 0x0A, 0x1A};
inline const QColor error{0xFF, 0x6B, 0x6B};
inline const QColor success{0x38, 0xEF, 0x7D};
inline const QColor text{0xE8, 0xE8, 0xF0};
inline const QColor mutedText{0xA0, 0xA0, 0xB0};
inline const QColor hint{0x6A, 0x6A, 0x7A};
inline const QColor disabled{0x4A, 0x4A, 0x5A};
} // namespace AppColors

// The same dark look serves the system's light and dark modes.
void applyTheme(QApplication &app);

} // namespace vantelo
