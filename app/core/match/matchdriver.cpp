#include "core/match/matchdriver.h"

#include "core/match/currentgame.h"
#include "core/match/limitinputs.h"
#include "core/match/playerchoice.h"
#include "core/match/storematch.h"
#include "core/match/virtualmatch.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "core/program/writelog.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <algorithm>

using namespace core::program;

namespace core::match {

namespace {

bool matchOpen() { return rsCurrentGame && rsCurrentGame->State() == ado::adStateOpen; }

// The innings of a virtual match: the text's number rounded half to even, within the
// limit inputs' range, so that no typo can freeze the program pre-filling rows.
int virtualInnings(const QString& text)
{
    return runtime::toLong(std::clamp(runtime::val(text), 0.0, double(core::match::MaxLimitInput)));
}

} // namespace

MatchDriverHost::~MatchDriverHost() = default;

void MatchDriver::restore()
{
    RestoreRequested = true;
    run();
}

void MatchDriver::run()
{
    Phase phase = Phase::CleanUp;
    try {
        phase = startAndPlay();
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(notStoredMessage(e), forms::vbCritical, gDB2Path);
        WriteLog(QStringLiteral("errGameStart;") + QString::number(e.number) + QLatin1Char(';') + e.description);
        phase = Phase::CleanUp;
    }
    if (phase == Phase::Ended)
        return;
    if (phase == Phase::Store) {
        bool stored = true;
        runtime::Steps steps;
        steps([&] { stored = m_host.storeMatch(); });
        // A failed store has unloaded the form and keeps everything for the operator.
        if (!stored)
            return;
    }
    cleanUp();
}

MatchDriver::Phase MatchDriver::startAndPlay()
{
    forms::UiServices& ui = forms::ui();
    // Both databases store the match, and its backup restores it, under the two owners'
    // keys: a match without them could be played but never stored.
    const QString refusal = matchPlayersRefusal();
    if (!refusal.isEmpty()) {
        RestoreRequested = false;
        ui.msgBox(refusal, forms::vbExclamation);
        return Phase::Ended;
    }
    GameStartTime = ui.now();

    const std::optional<VirtualMatchInput> virtualInput = m_host.virtualMatch();
    QDateTime enteredEnd;
    if (virtualInput) {
        GameStartTime = core::match::pickedDateTime(virtualInput->startDate, virtualInput->startTime);
        enteredEnd = core::match::pickedDateTime(virtualInput->endDate, virtualInput->endTime);
        const QString refusal = core::match::virtualTimesMessage(GameStartTime, enteredEnd, ui.now());
        if (!refusal.isEmpty()) {
            ui.msgBox(refusal, forms::vbExclamation);
            return Phase::Ended;
        }
    }

    m_host.setFormBusy(true);
    rsConditions.reset();
    rsPlayersGame.reset();
    NewCurrentGame();

    if (RestoreRequested) {
        RestoreRequested = false;
        // It has shown its own message.
        if (!LoadCurrentGame(GameStartTime))
            return Phase::CleanUp;
        // A virtual match goes on as one: its first inning may have begun live.
        if (const std::optional<VirtualTimes>& entered = CurrentGameVirtual())
            GameStartTime = entered->start;
        const RestoreCheck check = checkRestoredMatch();
        if (!check.refusal.isEmpty()) {
            ui.msgBox(check.refusal, forms::vbExclamation);
            rsCurrentGame->Close();
            return Phase::CleanUp;
        }
        if (const std::optional<MatchKinds>& kinds = CurrentGameKinds())
            m_host.showKinds(*kinds);
        else
            SetCurrentGameKinds(m_host.matchKinds());
        // Stored once, the match has ended: the database that misses it gets that game.
        if (check.stored)
            return Phase::Store;
    } else {
        SetCurrentGameKinds(m_host.matchKinds());
    }

    if (virtualInput) {
        SetCurrentGameVirtual({GameStartTime, enteredEnd});
        core::match::prefillInnings(*rsCurrentGame, virtualInnings(virtualInput->innings), GameStartTime);
    }

    m_host.showScoreboard();
    if (!matchOpen())
        return Phase::CleanUp;

    GameEndTime = ui.now();
    if (const std::optional<VirtualTimes>& entered = CurrentGameVirtual()) {
        const core::match::VirtualSchedule schedule = core::match::rebuildInningTimes(
            *rsCurrentGame, GameStartTime, entered->end, gPlayers[1].TotalPoints, gPlayers[2].TotalPoints);
        GameEndTime = schedule.gameEnd;
    }

    if (runtime::val(getSetting(user::ShowConditions)) != 0)
        m_host.showGameEnd();
    if (!matchOpen())
        return Phase::CleanUp;
    // A restore after a failed store finds the match by every inning as it is stored.
    SaveGameBackup();
    return Phase::Store;
}

void MatchDriver::cleanUp()
{
    rsConditions.reset();
    rsCurrentGame.reset();
    rsPlayersGame.reset();
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] { m_host.setFormBusy(false); });
    steps([&] { m_host.setControlStates(); });
}

} // namespace core::match
