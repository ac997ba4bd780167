// Late binding over a small interface: defaults, conversions and by-reference arguments.

#include "com/dispatch.h"
#include "com/server.h"
#include "runtime/datetext.h"

#include <gtest/gtest.h>

using namespace com;

namespace {

// Five methods reached by name lookup and Invoke. The protected destructor keeps callers from
// deleting through this interface.
class ISample : public IDispatchLite {
public:
    virtual HRESULT twice(int32_t n, VariantBool negate, int32_t* result) = 0;
    virtual HRESULT bump(QString* text, int32_t* counter) = 0;
    virtual HRESULT flag(VariantBool value, int32_t* result) = 0;
    virtual HRESULT when(OleDate d, OleDate* result) = 0;
    virtual HRESULT fails(int32_t number) = 0;

protected:
    ~ISample() = default;
};

class Sample final : public ISample {
public:
    // Reference counting is stubbed at 1 because each Sample lives on its test's stack.
    HRESULT QueryInterface(const Guid&, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(uint32_t, uint32_t, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const QString* names, uint32_t count, DISPID* ids) override
    {
        return idsOfNames(table(), names, count, ids);
    }
    HRESULT Invoke(DISPID id, uint16_t flags, DispArgs* args, QVariant* result) override
    {
        // The cast to ISample gives the thunks, built from ISample member pointers, the base they
        // expect.
        return invokeFromTable(table(), static_cast<ISample*>(this), id, flags, args, result);
    }

    HRESULT twice(int32_t n, VariantBool negate, int32_t* result) override
    {
        *result = negate == VARIANT_TRUE ? -2 * n : 2 * n;
        return S_OK;
    }
    HRESULT bump(QString* text, int32_t* counter) override
    {
        *text += QStringLiteral("!");
        // counter can be null, so the increment is guarded.
        if (counter)
            ++*counter;
        return S_OK;
    }
    HRESULT flag(VariantBool value, int32_t* result) override
    {
        *result = value;
        return S_OK;
    }
    HRESULT when(OleDate d, OleDate* result) override
    {
        *result = OleDate{d.value + 1};
        return S_OK;
    }
    HRESULT fails(int32_t number) override
    {
        // server::guard turns the runtime error raised inside it into the HRESULT returned: 6
        // becomes 0x800A0006.
        return server::guard([&] { runtime::raise(number); });
    }

    static const MethodTable& table()
    {
        // Built once on first use. Each entry gives a name, a DISPID, call flags, parameters and a
        // thunk; from the entries, a parameter lists name, optional, default and by-reference. The
        // thunk's bool is true just for the methods whose last parameter is their out result.
        static const MethodTable t = {
            {"twice", 1, DISPATCH_METHOD, {{"n"}, {"negate", true, false}}, thunk<&ISample::twice, true>()},
            {"bump",
             2,
             DISPATCH_METHOD,
             {{"text", false, {}, true}, {"counter", true, 10, true}},
             thunk<&ISample::bump, false>()},
            {"flag", 3, DISPATCH_METHOD, {{"value"}}, thunk<&ISample::flag, true>()},
            {"when", 4, DISPATCH_METHOD, {{"d"}}, thunk<&ISample::when, true>()},
            {"fails", 5, DISPATCH_METHOD, {{"number"}}, thunk<&ISample::fails, false>()},
        };
        return t;
    }
};

HRESULT call(Sample& s, const char* name, DispArgs& args, QVariant* result)
{
    const QString n = QString::fromLatin1(name);
    DISPID id = 0;
    // A failed lookup returns its HRESULT unchanged and Invoke is never reached.
    const HRESULT h = s.GetIDsOfNames(&n, 1, &id);
    if (failed(h))
        return h;
    return s.Invoke(id, DISPATCH_METHOD, &args, result);
}

} // namespace

TEST(Dispatch, OptionalArgumentsTakeTheirDefaults)
{
    Sample s;
    QVariant r;
    // negate is left out, so it takes its default false and 21 doubles to 42.
    DispArgs args{DispArg{21}};
    ASSERT_EQ(call(s, "TWICE", args, &r), S_OK);
    EXPECT_EQ(r.toInt(), 42);
    EXPECT_EQ(args.size(), 1u); // the caller's list comes back as given
    DispArgs explicitArgs{DispArg{21}, DispArg{true}};
    ASSERT_EQ(call(s, "twice", explicitArgs, &r), S_OK);
    EXPECT_EQ(r.toInt(), -42);
}

TEST(Dispatch, ByReferenceArgumentsAreWrittenBackUnlessOmitted)
{
    Sample s;
    DispArgs args{DispArg{QStringLiteral("Hallo")}, DispArg{5}};
    ASSERT_EQ(call(s, "bump", args, nullptr), S_OK);
    // By-reference values are written back into the caller's list: "Hallo" gains "!" and 5 becomes
    // 6.
    EXPECT_EQ(args[0].value.toString(), QStringLiteral("Hallo!"));
    EXPECT_EQ(args[1].value.toInt(), 6);
    DispArgs omitted{DispArg{QStringLiteral("x")}, DispArg{{}, true}};
    ASSERT_EQ(call(s, "bump", omitted, nullptr), S_OK);
    // An omitted by-reference argument stays marked missing and empty, without its declared
    // default.
    EXPECT_TRUE(omitted[1].missing);
    EXPECT_FALSE(omitted[1].value.isValid());
}

TEST(Dispatch, ConversionsFollowTheOldCoercions)
{
    Sample s;
    struct Case {
        const char* method;
        QVariant in;
        HRESULT hr;
        QVariant out;
    };
    // A true boolean arrives as -1 and a plain number keeps its value. "2.5" rounds to the even 2,
    // so twice gives 4, and 3.5 rounds to 4, giving 8. 1e12 is beyond int32 range, so a type
    // mismatch. 31 Dec 1899 is day 1, and one more day is 1 Jan 1900.
    const Case cases[] = {
        {"flag", true, S_OK, -1},
        {"flag", false, S_OK, 0},
        {"flag", 1, S_OK, 1}, // a number keeps its value
        {"flag", QStringLiteral("True"), S_OK, -1},
        {"twice", QStringLiteral("2.5"), S_OK, 4}, // half to even
        {"twice", 3.5, S_OK, 8},
        {"twice", QStringLiteral("abc"), DISP_E_TYPEMISMATCH, {}},
        {"twice", 1e12, DISP_E_TYPEMISMATCH, {}},
        {"when", QDate(1899, 12, 31), S_OK, runtime::naiveDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        // 2:30 on 27 March 2005 did not happen in the tests' zone: a naive value all the same.
        {"when", QStringLiteral("27.03.2005 02:30:00"), S_OK, runtime::naiveDateTime(QDate(2005, 3, 28), QTime(2, 30))},
        {"when", QStringLiteral("2005-03-27"), S_OK, runtime::naiveDateTime(QDate(2005, 3, 28), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        DispArgs args{DispArg{c.in}};
        QVariant r;
        EXPECT_EQ(call(s, c.method, args, &r), c.hr) << c.method << " " << qPrintable(c.in.toString());
        if (c.hr == S_OK)
            EXPECT_EQ(r, c.out) << c.method << " " << qPrintable(c.in.toString());
    }
}

TEST(Dispatch, ErrorsAreHResults)
{
    Sample s;
    QVariant r;
    DispArgs none;
    // n is required, so an empty list fails before the method runs.
    EXPECT_EQ(call(s, "twice", none, &r), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(call(s, "nope", none, &r), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(s.Invoke(99, DISPATCH_METHOD, &none, &r), DISP_E_MEMBERNOTFOUND);
    DispArgs six{DispArg{6}};
    // The error raised inside fails comes back as a runtime-error HRESULT rather than an
    // exception.
    EXPECT_EQ(uint32_t(call(s, "fails", six, &r)), 0x800A0006u);
    // The first name is the method and later names are its parameters, matched without case.
    // NEGATE gets its index 1, and an unknown name gets -1 and fails the whole call.
    const QString names[] = {QStringLiteral("twice"), QStringLiteral("NEGATE"), QStringLiteral("other")};
    DISPID ids[3];
    EXPECT_EQ(s.GetIDsOfNames(names, 3, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 1); // parameter index
    EXPECT_EQ(ids[2], -1);
}

TEST(OleDate, DaysSinceTheZeroDate)
{
    // Day 0 is 30 December 1899, and the fraction is the time of day, so 36526.5 is noon on 1
    // January 2000.
    EXPECT_EQ(OleDate::fromDate(QDate(1899, 12, 30)).value, 0.0);
    EXPECT_EQ(OleDate::fromDate(QDate(2000, 1, 1)).value, 36526.0);
    const OleDate noon = OleDate::fromDateTime(runtime::naiveDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(noon.value, 36526.5);
    EXPECT_EQ(noon.dateTime(), runtime::naiveDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    // For negative values the whole part counts days back and the fraction still counts forward:
    // -1.25 is 29 December 1899 plus 0.25 day, so 06:00.
    EXPECT_EQ(OleDate{-1.25}.dateTime(), runtime::naiveDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}
