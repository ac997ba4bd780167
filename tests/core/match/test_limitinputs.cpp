// The limit inputs of the players form and its sound switch.

#include "core/match/limitinputs.h"

#include <gtest/gtest.h>

#include "support/printers.h"

namespace {

struct LimitCase {
    QString text;
    QString normalised;
};

class LimitText : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitText, BecomesAWholeNumberFromZeroToTheCap)
{
    const LimitCase c = GetParam();
    EXPECT_EQ(core::match::normalisedLimitText(c.text), c.normalised);
    EXPECT_EQ(core::match::limitValue(c.text), c.normalised.toInt());
    // Writing the result back changes nothing more, which ends the box's change loop.
    EXPECT_EQ(core::match::normalisedLimitText(c.normalised), c.normalised);
}

const QString FourHundredDigits = QString(400, u'9');

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitText,
    ::testing::Values(LimitCase{"", "0"}, LimitCase{"12abc", "12"}, LimitCase{"3.7", "3"}, LimitCase{"-3.7", "4"},
                      LimitCase{"-5", "5"}, LimitCase{"-0.5", "1"}, LimitCase{"  7", "7"}, LimitCase{"\t8", "8"},
                      LimitCase{"-", "0"}, LimitCase{".", "0"}, LimitCase{"-0", "0"}, LimitCase{".5", "0"},
                      LimitCase{"-.5", "1"}, LimitCase{"1.", "1"}, LimitCase{"2e", "2"}, LimitCase{"1e-400", "0"},
                      LimitCase{"abc", "0"}, LimitCase{"1e3", "1000"}, LimitCase{"1e-3", "0"},
                      // A blank ends the number; there are no hex literals in these boxes.
                      LimitCase{"1 2", "1"}, LimitCase{"&H10", "0"},
                      // At most 9999, however large or odd the text.
                      LimitCase{"9999", "9999"}, LimitCase{"9999.9", "9999"}, LimitCase{"10000", "9999"},
                      LimitCase{"99999999", "9999"}, LimitCase{"-99999999", "9999"}, LimitCase{"1e400", "9999"},
                      LimitCase{"-1e400", "9999"}, LimitCase{FourHundredDigits, "9999"}, LimitCase{"1e308x", "9999"}));

struct SoundCase {
    bool device, warningWav, endWav, checked;
    bool soundEnabled, warningEnabled;
};

class SoundRules : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundRules, EnableTheSwitchAndTheWarningTime)
{
    const SoundCase c = GetParam();
    const core::match::SoundControlStates states =
        core::match::soundControlStates(c.device, c.warningWav, c.endWav, c.checked);
    EXPECT_EQ(states.soundEnabled, c.soundEnabled);
    EXPECT_EQ(states.timeWarningEnabled, c.warningEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundRules,
                         ::testing::Values(
                             // device, TimeWarning.wav, TimeEnd.wav, "Ton" -> switch, warning time
                             SoundCase{true, true, true, true, true, true},
                             SoundCase{true, true, true, false, true, false},   // unchecked: off whatever exists
                             SoundCase{true, true, false, true, true, false},   // no end-of-time sound
                             SoundCase{false, true, true, false, false, false}, // no sound output
                             SoundCase{true, false, true, false, false, false}, // no warning sound
                             SoundCase{true, false, true, true, false, true},   // the two test different files
                             SoundCase{false, false, false, false, false, false}));

} // namespace
