#pragma once
// Small routines that windows of several parts of the program share.

#include <QString>

class QAbstractItemView;

namespace forms {
class Form;
}

namespace shell {

// A form larger than the screen's available area is maximised when it can be resized
// and otherwise left alone. A form that fits is centred on each axis on which it lies
// partly off the screen.
void FitFormToScreen(forms::Form& form);

// The name with \ / : * ? < > | and " replaced by replacement ("" removes them). A
// replacement that is itself one of these characters becomes "_".
QString MakeValidFileName(const QString& name, const QString& replacement);

// Busy: the hourglass, the form disabled, and every control disabled except timers
// (names beginning with "tim") and controls with a Tag, which keep their state. Not busy:
// the same controls enabled again. Then pending events are processed once.
void SetFormBusy(forms::Form& form, bool busy);

// The text colour of each control that has one from the per-user setting
// Settings/<name>_Color (default red for lblScore1 and lblScore2, else the button
// text colour), and the form's background from Settings/BackColor (default button
// face). Values are old colour numbers; one that is no colour leaves the control as it is.
void LoadColors(forms::Form& form);

// Widens or narrows the last column of a tree or table view to the view's remaining
// width, but not below minTwips.
void AdjustRightColumn(QAbstractItemView* view, double minTwips);

// The program the desktop opens the file with (the file taken in folder unless its path
// is absolute), its path as found; "" when the file does not exist or no program is
// associated with its extension.
QString FindApp(const QString& file, const QString& folder);

} // namespace shell
