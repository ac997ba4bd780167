#pragma once
// The rules of the players form that need no window: which of its buttons and menus are
// usable, the kind lists' saved choices, whether the two slots hold one database, the
// pre-game ratings, and the tournament list's selection.

#include "core/program/settings.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace ado {
class Connection;
}

namespace core::match {

// ---- control states ---------------------------------------------------------------

// What the enabling rules look at. A list position of -1 means nothing is chosen.
struct ControlInputs {
    bool slot1Open = false;
    bool slot2Open = false;
    int kindOfGame = -1; // list positions; the kind's ID is position + 1
    int kindOfTable = -1;
    int kindOfGamePlay = -1;
    bool virtualMatch = false;   // mnuVirtualGame checked
    bool backupExists = false;   // the running-match backup file
    bool tournamentRows = false; // the tournament list offers at least one tournament
};

struct ControlStates {
    bool statistic = false;         // cmdStatistic
    bool start = false;             // cmdStart
    bool exchange = false;          // cmdExchangePlayers
    bool restore = false;           // mnuRestoreGame
    bool tournamentVisible = false; // fraTournament
};

// The kind of game play whose matches belong to a tournament.
inline constexpr int TournamentPlayId = 2;

// Start needs both databases, all three kinds and, for tournament play, a tournament on
// offer. The restore menu follows start, except in virtual mode, where it is never
// usable; without a backup file it is never usable either.
ControlStates controlStates(const ControlInputs& in);

// The position a kind list of count rows takes when the form loads: the choice saved
// under key, rounded; current when none is saved; -1 (nothing chosen) for a position the
// list does not have. A number beyond a whole number's range raises.
int savedListChoice(const program::SettingKey& key, int current, int count);

// ---- the two databases -------------------------------------------------------------

// Whether the databases open in the two slots cannot be a match's two players: one file
// (whatever names it was opened by), or two files of one owner (a copy of a database),
// whose match would carry the same player on both sides. False unless both are open.
bool sameDatabase(ado::Connection& slot1, ado::Connection& slot2);

// "First Last", as the players form labels an owner.
QString ownerCaption(const QString& firstName, const QString& lastName);

// What the players form's label of a slot shows: "nicht ausgewählt" while it holds no
// database, the owner's names once the owner's row was read, else that the owner is not
// known.
QString slotCaption(int slot);

// Why no match can start or be restored with the two slots as they are; empty when one can.
// Each owner must be known, each still the owner of the database in its slot, the two must
// differ, and each database must hold the other owner's row, which its games name. The one
// check before a match, for "S&tart" and "&wiederherstellen" alike.
QString matchPlayersRefusal();

// ---- pre-game ratings --------------------------------------------------------------

// The rating columns each player fills in before a match, in list order.
QStringList preGameAttributes();

// The value a rating entry stands for: its numeric value ("2abc" is 2, "3.0" is 3) when
// that is exactly 1, 2, 3, 4 or 5; nothing for any other entry ("", "0", "6", "x").
std::optional<int> ratingValue(QStringView entry);

// ---- tournaments ----------------------------------------------------------------------

// The tournaments of the tournament list: every tournament with its class name, by start
// time. No values in it: the list's Filter (tournamentFilter) picks the kinds.
QString tournamentQuery();

// The filter of the tournament list for the chosen kinds (IDs, list position + 1).
QString tournamentFilter(int tableId, int kindOfGameId);

// A Find criterion that matches this TournamentID literally (no wildcards, quotes
// doubled).
QString tournamentCriterion(const QString& tournamentId);

} // namespace core::match
