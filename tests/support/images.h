#pragma once
// Comparing drawn images where edges may lie a fraction of a pixel apart.

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace testsupport {

// The largest difference of one channel of one pixel; -1 when the sizes differ.
inline int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage cb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int most = 0;
    for (int y = 0; y < ca.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(ca.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(cb.constScanLine(y));
        for (int x = 0; x < ca.width(); ++x) {
            most = std::max({most, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                             std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
        }
    }
    return most;
}

// Pixels that are not fully transparent.
inline int inkedPixels(const QImage& image)
{
    const QImage c = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (int y = 0; y < c.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(c.constScanLine(y));
        n += int(std::count_if(p, p + c.width(), [](QRgb px) { return qAlpha(px) > 0; }));
    }
    return n;
}

} // namespace testsupport
