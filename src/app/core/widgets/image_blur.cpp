#include "app/core/widgets/image_blur.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantelo::detail {

namespace {

// One box pass from `in` to `out` (both `count` long); zero outside.
void boxPass(const quint32 *in, quint32 *out, int count, int radius)
{
    const int width = 2 * radius + 1;
    // Division by the width as a multiplication, rounded to nearest.
    const quint64 reciprocal = ((quint64(1) << 32) + width / 2) / width;
    const quint64 rounding = quint64(1) << 31;
    quint32 sum[4] = {0, 0, 0, 0};
    auto add = [&sum](quint32 pixel) {
        for (int c = 0; c < 4; ++c)
            sum[c] += (pixel >> (8 * c)) & 0xFF;
    };
    auto remove = [&sum](quint32 pixel) {
        for (int c = 0; c < 4; ++c)
            sum[c] -= (pixel >> (8 * c)) & 0xFF;
    };
    for (int i = 0; i < std::min(radius, count); ++i)
        add(in[i]);
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            add(in[i + radius]);
        if (i - radius - 1 >= 0)
            remove(in[i - radius - 1]);
        quint32 pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel |= quint32(std::min<quint64>(255, (sum[c] * reciprocal + rounding) >> 32)) << (8 * c);
        out[i] = pixel;
    }
}

// Blurs `count` pixels spaced `stride` apart with the three boxes. The line is
// padded by the boxes' whole reach, so what one pass spreads past the image's
// edge still comes back in the next, as it would from a transparent outside.
void blurLine(quint32 *pixels, int count, qsizetype stride, const std::array<int, 3> &radii, int padding,
              std::vector<quint32> &a, std::vector<quint32> &b)
{
    const int padded = count + 2 * padding;
    a.assign(padded, 0);
    b.resize(padded);
    for (int i = 0; i < count; ++i)
        a[padding + i] = pixels[i * stride];
    for (int radius : radii) {
        boxPass(a.data(), b.data(), padded, radius);
        a.swap(b);
    }
    for (int i = 0; i < count; ++i)
        pixels[i * stride] = a[padding + i];
}

} // namespace

std::array<int, 3> boxWidthsForSigma(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double lowerCount =
        (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int m = int(std::lround(lowerCount));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < m ? lower : upper;
    return widths;
}

int blurReach(double sigma)
{
    return int(std::ceil(3 * sigma));
}

void blurImage(QImage &image, double sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    std::array<int, 3> radii{};
    int padding = 0;
    const auto widths = boxWidthsForSigma(sigma);
    for (size_t i = 0; i < widths.size(); ++i) {
        radii[i] = std::max(0, (widths[i] - 1) / 2);
        padding += radii[i];
    }
    if (padding == 0)
        return;
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine() / 4;
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> a;
    std::vector<quint32> b;
    for (int y = 0; y < height; ++y)
        blurLine(pixels + y * stride, width, 1, radii, padding, a, b);
    for (int x = 0; x < width; ++x)
        blurLine(pixels + x, height, stride, radii, padding, a, b);
}

} // namespace vantelo::detail
