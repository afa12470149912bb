#pragma once

#include <array>

class QImage;

namespace vantelo::detail {

// Widths of the three box blurs whose succession approximates a normal blur
// of the given sigma (each width odd, their variances summing to sigma^2).
std::array<int, 3> boxWidthsForSigma(double sigma);

// Blurs a premultiplied ARGB image in place with a normal blur of sigma,
// treating everything outside the image as transparent (what spreads past
// the edge is lost, as when drawing a blurred shape at a window's edge).
void blurImage(QImage &image, double sigma);

// How far a blur of sigma reaches, for margins and cache sizes.
int blurReach(double sigma);

} // namespace vantelo::detail
