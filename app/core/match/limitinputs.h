#pragma once
// The rules of the players form's limit inputs (innings of a replayed match, time limit and
// warning time, in seconds) and of its sound switch.

#include <QString>
#include <QStringView>

namespace core::match {

// The largest value a limit input keeps: more innings would freeze the program pre-filling
// them, and more seconds mean nothing to a shot clock.
inline constexpr int MaxLimitInput = 9999;

// The whole number a limit input's text stands for: the number at its start (leading blanks
// skipped; sign, digits, one ".", exponent; none gives 0), floored, then its absolute value,
// at most MaxLimitInput. "12abc" -> 12, "-3.7" -> 4, "1e400" -> 9999.
int limitValue(QStringView text);

// The text a limit input holds after every change: limitValue as decimal text.
QString normalisedLimitText(QStringView text);

struct SoundControlStates {
    bool soundEnabled = false;       // chkSound
    bool timeWarningEnabled = false; // mskTimeWarning, and lblTimeWarning shown
};

// The sound switch is usable with a sound output and the warning sound; the warning time only
// while the switch is checked and the end-of-time sound exists. The two test different files.
SoundControlStates soundControlStates(bool soundDevice, bool timeWarningWavExists, bool timeEndWavExists,
                                      bool soundChecked);

} // namespace core::match
