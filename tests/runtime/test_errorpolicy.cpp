// Ignore unless debug: how a procedure made of steps behaves in both modes.

#include "runtime/errorpolicy.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

using runtime::Steps;
using runtime::VbError;

namespace {

// Debug mode and reporter as a test sets them, restored afterwards.
class ErrorPolicy : public ::testing::Test {
protected:
    // Reports are collected as "number: description", so assertions can compare the exact text.
    void SetUp() override
    {
        runtime::setErrorReporter(
            [this](const VbError& e) { reported << QString::number(e.number) + QStringLiteral(": ") + e.description; });
    }
    // Debug mode and the reporter are set through free functions rather than per Steps object, so
    // both are reset here; otherwise one test's settings would carry into the next.
    void TearDown() override
    {
        runtime::setDebugMode(false);
        runtime::setErrorReporter({});
    }

    // A procedure of three steps, the second of which fails; returns what ran.
    QStringList runProcedure(Steps& steps)
    {
        QStringList ran;
        steps([&] { ran << QStringLiteral("a"); });
        // Whether "b after the error" and "c" appear in the result shows how Steps handled the
        // raise.
        steps([&] {
            ran << QStringLiteral("b");
            // raise throws a VbError, so the rest of this lambda never runs in either mode.
            runtime::raise(53);
            ran << QStringLiteral("b after the error");
        });
        steps([&] { ran << QStringLiteral("c"); });
        return ran;
    }

    QStringList reported;
};

} // namespace

TEST_F(ErrorPolicy, OutsideDebugModeAFailingStepIsSkippedSilently)
{
    Steps steps;
    // Default behaviour outside debug mode: "b" ends at the error, "c" still runs, nothing is
    // reported, and the error is kept for later inspection.
    EXPECT_EQ(runProcedure(steps), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(steps.hasFailed());
    EXPECT_FALSE(steps.stopped());
    ASSERT_TRUE(steps.lastError());
    EXPECT_EQ(steps.lastError()->number, 53);
}

TEST_F(ErrorPolicy, InDebugModeTheErrorIsReportedAndTheRestSkipped)
{
    runtime::setDebugMode(true);
    Steps steps;
    EXPECT_EQ(runProcedure(steps), (QStringList{"a", "b"}));
    // The reporter receives the error number together with the runtime's description for 53.
    EXPECT_EQ(reported, QStringList{QStringLiteral("53: Datei nicht gefunden")});
    EXPECT_TRUE(steps.stopped());
    // Later steps of the same procedure stay skipped.
    bool ran = false;
    // Once a Steps has stopped, it returns false for each further call without running the lambda.
    EXPECT_FALSE(steps([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(ErrorPolicy, EveryFailureOutsideDebugModeIsKeptAsTheLastError)
{
    Steps steps;
    // Each call returns whether its lambda completed. A later success does not clear lastError,
    // which holds the most recent failure, 13.
    EXPECT_FALSE(steps([] { runtime::raise(5); }));
    EXPECT_FALSE(steps([] { runtime::raise(13); }));
    EXPECT_TRUE(steps([] {}));
    EXPECT_EQ(steps.lastError()->number, 13);
}

TEST_F(ErrorPolicy, ASuccessfulProcedureReportsNothing)
{
    runtime::setDebugMode(true);
    Steps steps;
    EXPECT_TRUE(steps([] {}));
    EXPECT_FALSE(steps.hasFailed());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(ErrorPolicy, ProceduresAreIndependent)
{
    // A procedure stopped in debug mode does not stop its caller's next procedure.
    runtime::setDebugMode(true);
    Steps first;
    first([] { runtime::raise(70); });
    // Stopping is state of the Steps object, so a fresh one runs normally even in debug mode.
    Steps second;
    bool ran = false;
    EXPECT_TRUE(second([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST_F(ErrorPolicy, OtherExceptionsAreNotSwallowed)
{
    Steps steps;
    // A std::logic_error passes through Steps unchanged.
    EXPECT_THROW(steps([] { throw std::logic_error("bug"); }), std::logic_error);
}

TEST_F(ErrorPolicy, AnEmptyReporterRestoresTheDefault)
{
    // Clearing the fixture's reporter makes the runtime use its default one, so reported stays
    // empty.
    runtime::setErrorReporter({});
    runtime::setDebugMode(true);
    Steps steps;
    steps([] { runtime::raise(6); }); // goes to the default reporter: no crash, no throw
    EXPECT_TRUE(steps.stopped());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(ErrorPolicy, EachPolicyInBothModes)
{
    struct Case {
        runtime::ErrorPolicy policy;
        bool debug;
        QStringList ran;
        bool reports;
        bool throws;
    };
    const QStringList all{"a", "b", "c"};
    const QStringList untilTheError{"a", "b"};
    // SkipUnlessDebug behaves like the default Steps. AlwaysSkip runs every step in both modes.
    // LetThrough throws the VbError out of the failing call, so "c" never runs and nothing is
    // reported.
    const Case cases[] = {
        {runtime::ErrorPolicy::SkipUnlessDebug, false, all, false, false},
        {runtime::ErrorPolicy::SkipUnlessDebug, true, untilTheError, true, false},
        {runtime::ErrorPolicy::AlwaysSkip, false, all, false, false},
        {runtime::ErrorPolicy::AlwaysSkip, true, all, false, false},
        {runtime::ErrorPolicy::LetThrough, false, untilTheError, false, true},
        {runtime::ErrorPolicy::LetThrough, true, untilTheError, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << int(c.policy) << ", debug " << c.debug);
        runtime::setDebugMode(c.debug);
        reported.clear();
        Steps steps(c.policy);
        QStringList ran;
        bool thrown = false;
        // The try encloses all three calls, so an error let through also skips the third step.
        try {
            steps([&] { ran << QStringLiteral("a"); });
            steps([&] {
                ran << QStringLiteral("b");
                runtime::raise(53);
            });
            steps([&] { ran << QStringLiteral("c"); });
        } catch (const VbError& e) {
            thrown = true;
            EXPECT_EQ(e.number, 53);
        }
        EXPECT_EQ(thrown, c.throws);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(!reported.isEmpty(), c.reports);
    }
}

TEST_F(ErrorPolicy, NoteInDebugGoesOnAndNotesOnlyInDebugMode)
{
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(testing::Message() << "debug " << debug);
        runtime::setDebugMode(debug);
        reported.clear();
        QList<int> noted;
        // A Steps built from a callback sends each error there in debug mode and keeps going;
        // outside debug mode it skips the error without a note.
        Steps steps([&](const VbError& e) { noted << e.number; });
        bool last = false;
        steps([] { runtime::raise(53); });
        steps([] { runtime::raise(70); });
        steps([&] { last = true; });
        EXPECT_TRUE(last);
        EXPECT_FALSE(steps.stopped());
        EXPECT_EQ(noted, debug ? (QList<int>{53, 70}) : QList<int>());
        EXPECT_TRUE(reported.isEmpty()); // the note stands in for the reporter
    }
}

TEST(ErrorText, NumberColonDescription)
{
    EXPECT_EQ(runtime::errorText(VbError{53, QStringLiteral("Datei nicht gefunden")}),
              QStringLiteral("53: Datei nicht gefunden"));
    // Negative numbers keep their sign and are written in decimal.
    EXPECT_EQ(runtime::errorText(-2147467259, QStringLiteral("x")), QStringLiteral("-2147467259: x"));
}
