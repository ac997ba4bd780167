#pragma once
// 128-bit class, interface and library identifiers in their registry text form.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace com {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    QString toString() const;
    // Accepts the braced form in either case; anything else gives nothing.
    static std::optional<Guid> parse(QStringView text);
};

namespace detail {
constexpr uint8_t hexNibble(char c)
{
    return c >= '0' && c <= '9'   ? uint8_t(c - '0')
           : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 10)
                                  : throw "not a hexadecimal digit";
}
constexpr uint64_t hexField(const char* s, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 16 + hexNibble(s[i]);
    return v;
}
} // namespace detail

// Compile-time GUID from its braced text: guid("{295167F0-CF48-421E-90BB-59F42327894D}").
consteval Guid guid(const char (&s)[39])
{
    if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
        throw "malformed GUID";
    Guid g;
    g.data1 = uint32_t(detail::hexField(s + 1, 8));
    g.data2 = uint16_t(detail::hexField(s + 10, 4));
    g.data3 = uint16_t(detail::hexField(s + 15, 4));
    g.data4[0] = uint8_t(detail::hexField(s + 20, 2));
    g.data4[1] = uint8_t(detail::hexField(s + 22, 2));
    for (int i = 0; i < 6; ++i)
        g.data4[2 + i] = uint8_t(detail::hexField(s + 25 + 2 * i, 2));
    return g;
}

// The standard interface identifiers.
inline constexpr Guid IID_IUnknown = guid("{00000000-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IClassFactory = guid("{00000001-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IDispatch = guid("{00020400-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IConnectionPointContainer = guid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
inline constexpr Guid IID_IConnectionPoint = guid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
// Our own: a control hands its widget to the hosting form through this.
inline constexpr Guid IID_IQtControl = guid("{6E8A1C52-3B0F-4D7E-9A61-2F4C8B7D0E13}");

} // namespace com
