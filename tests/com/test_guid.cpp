/*
 * Checks that a GUID written in source and parsed at compile time matches the runtime parse and
 * prints upper case, that malformed text parses to nothing, and how runtime error numbers map into
 * HRESULTs and back.
 */
#include "com/guid.h"
#include "com/hresult.h"

#include <gtest/gtest.h>

using namespace com;

TEST(Guid, CompileTimeAndParsedFormsAgreeAndPrintUpperCase)
{
    constexpr Guid g = guid("{295167F0-CF48-421E-90BB-59F42327894D}");
    // data1, data2 and data3 hold the first three groups as numbers, and data4[7] is the final
    // byte.
    static_assert(g.data1 == 0x295167F0 && g.data2 == 0xCF48 && g.data3 == 0x421E && g.data4[7] == 0x4D);
    EXPECT_EQ(g.toString(), QStringLiteral("{295167F0-CF48-421E-90BB-59F42327894D}"));
    // Parsing ignores the case of hex digits.
    EXPECT_EQ(Guid::parse(u"{295167f0-cf48-421e-90bb-59f42327894d}"), g);
    EXPECT_EQ(IID_IDispatch.toString(), QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
}

TEST(Guid, MalformedTextParsesToNothing)
{
    // Text without braces, with a non-hex digit, with a wrong separator or missing its closing
    // brace is rejected.
    for (const char* bad : {"", "{}", "295167F0-CF48-421E-90BB-59F42327894D", "{295167F0-CF48-421E-90BB-59F42327894G}",
                            "{295167F0+CF48-421E-90BB-59F42327894D}", "{295167F0-CF48-421E-90BB-59F42327894D"})
        EXPECT_FALSE(Guid::parse(QString::fromLatin1(bad))) << bad;
}

TEST(HResult, RuntimeErrorsUseTheControlFacility)
{
    // Runtime error n becomes 0x800A0000 plus n, and runtimeErrorNumber recovers n.
    EXPECT_EQ(uint32_t(fromRuntimeError(6)), 0x800A0006u);
    EXPECT_TRUE(isRuntimeError(fromRuntimeError(53)));
    EXPECT_EQ(runtimeErrorNumber(fromRuntimeError(429)), 429);
    EXPECT_FALSE(isRuntimeError(E_FAIL));
}
