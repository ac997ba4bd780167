#include "runtime/colors.h"

namespace runtime {

namespace {
struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Indexes of the system colours (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30) and the
// palette entries that play the same part in a Qt application.
constexpr SystemColor systemColors[] = {
    {QPalette::Active, QPalette::Button},          // 0x00 scroll bar
    {QPalette::Active, QPalette::Window},          // 0x01 desktop
    {QPalette::Active, QPalette::Highlight},       // 0x02 active caption
    {QPalette::Inactive, QPalette::Dark},          // 0x03 inactive caption
    {QPalette::Active, QPalette::Window},          // 0x04 menu
    {QPalette::Active, QPalette::Base},            // 0x05 window background
    {QPalette::Active, QPalette::Shadow},          // 0x06 window frame
    {QPalette::Active, QPalette::WindowText},      // 0x07 menu text
    {QPalette::Active, QPalette::Text},            // 0x08 window text
    {QPalette::Active, QPalette::HighlightedText}, // 0x09 caption text
    {QPalette::Active, QPalette::Button},          // 0x0A active border
    {QPalette::Inactive, QPalette::Button},        // 0x0B inactive border
    {QPalette::Active, QPalette::Dark},            // 0x0C application workspace
    {QPalette::Active, QPalette::Highlight},       // 0x0D highlight
    {QPalette::Active, QPalette::HighlightedText}, // 0x0E highlighted text
    {QPalette::Active, QPalette::Button},          // 0x0F button face
    {QPalette::Active, QPalette::Dark},            // 0x10 button shadow
    {QPalette::Disabled, QPalette::Text},          // 0x11 grey text
    {QPalette::Active, QPalette::ButtonText},      // 0x12 button text
    {QPalette::Disabled, QPalette::WindowText},    // 0x13 inactive caption text
    {QPalette::Active, QPalette::Light},           // 0x14 button highlight
    {QPalette::Active, QPalette::Shadow},          // 0x15 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 0x16 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 0x17 tool tip text
    {QPalette::Active, QPalette::ToolTipBase},     // 0x18 tool tip background
    {QPalette::Active, QPalette::NoRole},          // 0x19 (unused)
    {QPalette::Active, QPalette::Link},            // 0x1A hot-tracked item
    {QPalette::Active, QPalette::Highlight},       // 0x1B active caption gradient
    {QPalette::Inactive, QPalette::Dark},          // 0x1C inactive caption gradient
    {QPalette::Active, QPalette::Highlight},       // 0x1D menu highlight
    {QPalette::Active, QPalette::Window},          // 0x1E menu bar
};
constexpr uint32_t SystemColorFlag = 0x80000000u;
} // namespace

QColor oleColorToQColor(int32_t ole, const QPalette& palette)
{
    const uint32_t v = uint32_t(ole);
    if ((v & 0xFF000000u) == 0)
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    if ((v & 0xFFFFFF00u) == SystemColorFlag) {
        const uint32_t index = v & 0xFF;
        if (index < std::size(systemColors) && systemColors[index].role != QPalette::NoRole)
            return palette.color(systemColors[index].group, systemColors[index].role);
    }
    return QColor();
}

int32_t qColorToOleColor(const QColor& color)
{
    if (!color.isValid())
        return 0;
    const QColor rgb = color.toRgb();
    return int32_t(uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16));
}

} // namespace runtime
