#pragma once
// The statistics of the player database in slot 1 (owner in gPlayers(1)).

class QWidget;

namespace statistics {

// Finds the template workbook (gStatisticTemplate) and, when a spreadsheet program is
// associated with the template type, shows the statistics form modally over owner;
// otherwise it tells the user that one is needed. Opens and closes no database slot.
// Settings that cannot be read raise runtime::VbError; the caller applies its error
// policy.
void ShowStatistic(QWidget* owner);

} // namespace statistics
