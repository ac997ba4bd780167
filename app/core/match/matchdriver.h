#pragma once
// The match driver: what the players form's "S&tart" runs, a whole match in one call.
//
// A run: the entered times of a replayed (virtual) match are checked; the form is made
// busy; a new running match (currentgame.h) is built, or restored from the backup file,
// or pre-filled with the innings of a virtual match; the scoreboard is shown; the end
// time is taken (a virtual match gets timestamps spread over its points); the end-of-
// match ratings are asked for when the setting "Settings"/"ShowConditions" is not 0; the
// match is stored when rsCurrentGame is still open after each window. Then the shared
// recordsets are released and the form made idle again.
//
// A run is refused before anything changes (exclamation icon) unless the two slots hold
// two known owners who know each other (playerchoice.h, matchPlayersRefusal): the match
// would have no player to be stored for, nor its backup to be restored with.
//
// A match is played and stored as the kinds and tournament chosen when it starts; a
// restored one as its backup says, which the form then shows (a backup that does not say
// takes the form's choices).
//
// A restore is refused (exclamation icon, nothing changed) when the backup belongs to
// other players or to these two the other way round. A restored match that a database
// holds already has ended: it is stored at once (the other database gets that game),
// without the scoreboard and the ratings. A restored virtual match goes on as one: it
// starts at its entered start and is stored with its entered end and rebuilt timestamps.
//
// An error before storing shows "<number>: <description>\r\n\r\nSpiel wurde NICHT
// gespeichert!" (critical icon, titled with gDB2Path), logs "errGameStart;<number>;
// <description>", stores nothing and leaves the backup file as it was.
//
// rsConditions and rsPlayersGame are released when a run starts too: ratings left over
// from an earlier failed store must never reach a later match.

#include "core/match/currentgame.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace core::match {

// What a virtual match was entered with on the players form.
struct VirtualMatchInput {
    QDate startDate; // dtpStartDate
    QTime startTime; // dtpStartTime
    QDate endDate;   // dtpEndDate
    QTime endTime;   // dtpEndTime
    QString innings; // mskReceptions' text
};

// What the driver needs of the players form and the windows it opens. The players form
// implements it; tests fake it. The calls come in this order: virtualMatch, setFormBusy(true),
// matchKinds or showKinds, showScoreboard, showGameEnd, storeMatch, setFormBusy(false),
// setControlStates; a run that ends early skips the later ones. A call may raise runtime::VbError; before storing that
// counts as a failed start.
class MatchDriverHost {
public:
    virtual ~MatchDriverHost();

    // The entered times and innings when "&nachspielen" (mnuVirtualGame) is checked, else
    // nothing.
    virtual std::optional<VirtualMatchInput> virtualMatch() = 0;

    // SetFormBusy of the players form.
    virtual void setFormBusy(bool busy) = 0;

    // The kinds and the tournament chosen on the form, for a new match or a restored one
    // whose backup does not keep them.
    virtual MatchKinds matchKinds() = 0;

    // Shows on the form the kinds and the tournament a restored match is played as.
    virtual void showKinds(const MatchKinds& kinds) = 0;

    // Shows the scoreboard frmGame modally; it returns when the match has ended or was
    // discarded (rsCurrentGame closed).
    virtual void showScoreboard() = 0;

    // Shows the end-of-match ratings frmGameEnd modally; it leaves the ratings in
    // rsConditions, or closes rsCurrentGame when storing is declined.
    virtual void showGameEnd() = 0;

    // Stores the match (rsCurrentGame, its kinds CurrentGameKinds, the driver's
    // GameStartTime and GameEndTime) in both player databases. False when storing failed: it has then reported the
    // failure and unloaded the players form, and the run ends without the clean-up. It reports its own errors and
    // raises none.
    virtual bool storeMatch() = 0;

    // SetControlStates of the players form.
    virtual void setControlStates() = 0;
};

class MatchDriver {
public:
    explicit MatchDriver(MatchDriverHost& host) : m_host(host) {}

    // The start of the match; the scoreboard shows it and the store writes it.
    QDateTime GameStartTime;
    // The end of the match, taken when the scoreboard returns.
    QDateTime GameEndTime;
    // Set by "&wiederherstellen": the next run restores the backup file (and clears it).
    bool RestoreRequested = false;

    // One run of "S&tart".
    void run();
    // "&wiederherstellen": a run that restores the interrupted match.
    void restore();

private:
    enum class Phase { Ended, CleanUp, Store };
    Phase startAndPlay();
    void cleanUp();

    MatchDriverHost& m_host;
};

} // namespace core::match
