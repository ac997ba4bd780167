#pragma once
// Twips, the old runtime's unit of length: 1440 per logical inch. Sizes are converted
// with a whole number of twips per pixel, as the old runtime did.

#include <Qt>
#include <cstdint>

namespace runtime {

constexpr int TwipsPerInch = 1440;

// 1440 / dpi, computed in single precision and rounded half to even (96 -> 15,
// 110 -> 13). Raises runtime error 11 when dpi is 0.
int32_t twipsPerPixel(double dpi);
// The same quotient unrounded (still single precision); error 11 when dpi is 0.
double twipsPerPixelExact(double dpi);

// Conversions with the whole twips per pixel; pixels are rounded half to even.
int twipsToPixels(int twips, double dpi);
int pixelsToTwips(int pixels, double dpi);

// The same for the primary screen's logical DPI in one direction (96 on the offscreen
// platform). Without a screen the DPI counts as 0, which raises error 11.
double screenDpi(Qt::Orientation orientation = Qt::Horizontal);
int32_t twipsPerPixel(Qt::Orientation orientation = Qt::Horizontal);
double twipsPerPixelExact(Qt::Orientation orientation = Qt::Horizontal);
int twipsToPixels(int twips, Qt::Orientation orientation = Qt::Horizontal);
int pixelsToTwips(int pixels, Qt::Orientation orientation = Qt::Horizontal);

} // namespace runtime
