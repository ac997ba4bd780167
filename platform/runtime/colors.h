#pragma once
// Colour values of the old runtime: 0x00BBGGRR for a plain colour (255 is red), or
// 0x80000000 | index for one of the system's colours, which follow the application
// palette here.

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

namespace runtime {

// The colour for an old colour value; an invalid QColor for a value that is neither a
// plain colour nor a known system colour.
QColor oleColorToQColor(int32_t ole, const QPalette& palette = QGuiApplication::palette());

// 0x00BBGGRR of a colour (alpha ignored); 0 for an invalid colour.
int32_t qColorToOleColor(const QColor& color);

} // namespace runtime
