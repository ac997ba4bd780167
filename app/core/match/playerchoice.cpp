/*
 * Decides the players form's enabled controls, the saved kind-list choices, whether two slots hold
 * one player's database, the pre-game rating values and the tournament list's query, filter and
 * Find criterion. Only slotCaption and matchPlayersRefusal read shared state: the two slot
 * connections and gPlayers, whose OwnerID must already be filled when they run.
 */
#include "core/match/playerchoice.h"

#include "ado/connection.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "runtime/numeric.h"

namespace core::match {

ControlStates controlStates(const ControlInputs& in)
{
    // Every field starts false, so one open slot enables only cmdStatistic.
    ControlStates out;
    out.statistic = in.slot1Open;
    if (in.slot1Open && in.slot2Open) {
        out.start = in.kindOfGame != -1 && in.kindOfTable != -1 && in.kindOfGamePlay != -1;
        out.exchange = true;
    }
    // A restore would mix with the rows a virtual match pre-fills.
    out.restore = !in.virtualMatch && out.start;
    if (!in.backupExists)
        out.restore = false;
    // Position 1 is kind ID 2; the frame shows only once slot 1 is open.
    if (in.slot1Open && in.kindOfGamePlay + 1 == TournamentPlayId) {
        out.tournamentVisible = true;
        if (!in.tournamentRows)
            out.start = false;
    }
    return out;
}

int savedListChoice(const program::SettingKey& key, int current, int count)
{
    const QString stored =
        program::getSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.key), QString::number(current));
    // The default is current as text, so nothing saved keeps current; "1.6" gives 2, and with
    // count 3 "3" gives -1.
    const int index = runtime::toLong(runtime::val(stored));
    return index >= 0 && index < count ? index : -1;
}

bool sameDatabase(ado::Connection& slot1, ado::Connection& slot2)
{
    if (slot1.State() != ado::adStateOpen || slot2.State() != ado::adStateOpen)
        return false;
    // Checked first because one file is always one owner, even when no owner row was read.
    if (slot1.SameFileAs(slot2))
        return true;
    // Owner keys compare as the databases compare them, without regard to case.
    const QString owner1 = program::databaseOwnerId(slot1);
    // An empty owner key never matches, so two unknown owners count as different databases.
    return !owner1.isEmpty() && owner1.compare(program::databaseOwnerId(slot2), Qt::CaseInsensitive) == 0;
}

QString ownerCaption(const QString& firstName, const QString& lastName) { return firstName + u' ' + lastName; }

QString slotCaption(int slot)
{
    ado::Connection& connection = slot == 1 ? program::gConn1() : program::gConn2();
    if (connection.State() != ado::adStateOpen)
        return QStringLiteral("nicht ausgewählt");
    const program::tPlayer& owner = program::gPlayers[slot];
    if (owner.OwnerID.isEmpty())
        return QStringLiteral("Besitzer nicht bekannt");
    return ownerCaption(owner.FirstName, owner.LastName);
}

QString matchPlayersRefusal()
{
    // Slot 1 is checked before slot 2, so with both unknown the message names player 1.
    for (int player : {1, 2}) {
        if (!program::isSlotOwner(player))
            return QStringLiteral("Der Besitzer der Datenbank von Spieler %1 ist nicht bekannt!\r\n"
                                  "Bitte die Datenbank erneut auswählen.")
                .arg(player);
    }
    const QString& owner1 = program::gPlayers[1].OwnerID;
    const QString& owner2 = program::gPlayers[2].OwnerID;
    if (owner1.compare(owner2, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Kann nicht gleiche Datenbanken verwenden!");
    // Each database stores the match under both keys.
    if (!program::holdsPerson(program::gConn1(), owner2))
        return QStringLiteral("Spieler 2 fehlt in der Datenbank von Spieler 1!\r\nBitte die Datenbanken erneut "
                              "auswählen.");
    if (!program::holdsPerson(program::gConn2(), owner1))
        return QStringLiteral("Spieler 1 fehlt in der Datenbank von Spieler 2!\r\nBitte die Datenbanken erneut "
                              "auswählen.");
    return QString();
}

QStringList preGameAttributes()
{
    return {QStringLiteral("Gegenspieler"), QStringLiteral("Material"), QStringLiteral("Umgebung"),
            QStringLiteral("KörpEmpfinden")};
}

std::optional<int> ratingValue(QStringView entry)
{
    const double v = runtime::val(entry);
    // Exact comparison on the double: "2.5" and "0.99" match no rating.
    for (int rating = 1; rating <= 5; ++rating)
        if (v == rating)
            return rating;
    return std::nullopt;
}

QString tournamentQuery()
{
    return QStringLiteral("SELECT T_Tournaments.*, T_TournamentClasses.ClassName FROM T_Tournaments "
                          "LEFT JOIN T_TournamentClasses ON T_Tournaments.ClassID = T_TournamentClasses.ClassID "
                          "ORDER BY T_Tournaments.StartTime, T_Tournaments.TourName");
}

QString tournamentFilter(int tableId, int kindOfGameId)
{
    return QStringLiteral("TableID = %1 AND KindOfGameID = %2").arg(tableId).arg(kindOfGameId);
}

QString tournamentCriterion(const QString& tournamentId)
{
    QString literal = tournamentId;
    // A single quote is doubled, so an ID of O'B becomes the literal 'O''B'.
    literal.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("TournamentID = '") + literal + u'\'';
}

} // namespace core::match
