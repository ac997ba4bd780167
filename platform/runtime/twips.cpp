/*
 * Converts between twips and pixels through a whole number of twips per pixel, taken from a DPI
 * given directly or read from the primary screen. The screen overloads only look up the DPI and
 * defer to the DPI overloads.
 */
#include "runtime/twips.h"

#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QGuiApplication>
#include <QScreen>

namespace runtime {

namespace {
float quotient(double dpi)
{
    if (dpi == 0)
        raise(ErrDivisionByZero);
    // The division is done in float, so even the double result carries float rounding.
    return float(TwipsPerInch) / float(dpi);
}
} // namespace

int32_t twipsPerPixel(double dpi) { return toLong(double(quotient(dpi))); }

double twipsPerPixelExact(double dpi) { return double(quotient(dpi)); }

int twipsToPixels(int twips, double dpi)
{
    const int32_t factor = twipsPerPixel(dpi);
    // The rounded factor is still 0 for a DPI of 2880 or more, since 1440 / 2880 = 0.5 rounds half
    // to even to 0.
    if (factor == 0)
        raise(ErrDivisionByZero);
    // At 96 DPI the factor is 15, so 1440 twips give 96 pixels and 20 twips give 1.33, rounded to
    // 1.
    return toLong(double(twips) / double(factor));
}

int pixelsToTwips(int pixels, double dpi) { return toLong(double(pixels) * double(twipsPerPixel(dpi))); }

double screenDpi(Qt::Orientation orientation)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    return orientation == Qt::Vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX();
}

int32_t twipsPerPixel(Qt::Orientation orientation) { return twipsPerPixel(screenDpi(orientation)); }

double twipsPerPixelExact(Qt::Orientation orientation) { return twipsPerPixelExact(screenDpi(orientation)); }

int twipsToPixels(int twips, Qt::Orientation orientation) { return twipsToPixels(twips, screenDpi(orientation)); }

int pixelsToTwips(int pixels, Qt::Orientation orientation) { return pixelsToTwips(pixels, screenDpi(orientation)); }

} // namespace runtime
