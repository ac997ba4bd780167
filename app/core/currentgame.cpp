/*
 * Holds the running match in the global recordset rsCurrentGame and keeps a file-scoped flag for
 * whether that match came from the backup file. NewCurrentGame builds an empty in-memory recordset
 * and clears the flag. SaveGameBackup writes the open recordset to gCurrentGameFile and skips
 * every error. LoadCurrentGame reopens the recordset from that file, and the flag that
 * CurrentGameRestored reports is set only when that load succeeds.
 */
#include "core/currentgame.h"

#include "core/globals.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/errorpolicy.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

namespace shell {

namespace {
// Raised for a backup whose first row has no start time, so that such a file takes the same catch
// and message as one the layer refuses.
constexpr int ErrInvalidUseOfNull = 94;
bool g_restored = false;
} // namespace

void NewCurrentGame()
{
    // Cleared first, so a match begun after a restore no longer counts as restored.
    g_restored = false;
    auto rs = std::make_unique<ado::Recordset>();
    rs->Fields().Append(QStringLiteral("Receptions"), ado::adDouble, 0);
    rs->Fields().Append(QStringLiteral("Player1"), ado::adDouble, 0);
    rs->Fields().Append(QStringLiteral("Player2"), ado::adDouble, 0);
    rs->Fields().Append(QStringLiteral("DateTime1"), ado::adDate, 0);
    rs->Fields().Append(QStringLiteral("DateTime2"), ado::adDate, 0);
    rs->Open();
    rsCurrentGame = std::move(rs);
}

void SaveGameBackup()
{
    // Not even debug mode reports a failed backup: the match must go on.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([] {
        if (rsCurrentGame && rsCurrentGame->State() == ado::adStateOpen)
            rsCurrentGame->Save(gCurrentGameFile);
    });
}

bool LoadCurrentGame(QDateTime& gameStartTime)
{
    try {
        if (!rsCurrentGame)
            rsCurrentGame = std::make_unique<ado::Recordset>();
        // Closed before Open, because the same object is reused for whatever it held before: a
        // new, a live or a restored match.
        rsCurrentGame->Close();
        rsCurrentGame->Open(gCurrentGameFile, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdFile);
        rsCurrentGame->MoveFirst();
        const QVariant start = rsCurrentGame->Fields(QStringLiteral("DateTime1")).Value();
        if (start.isNull())
            runtime::raise(ErrInvalidUseOfNull);
        rsCurrentGame->MoveLast();
        gameStartTime = start.toDateTime();
        // Reached only after every step above has worked, so a thrown error leaves the flag as it
        // was.
        g_restored = true;
        return true;
    } catch (const runtime::VbError& e) {
        // A half-restored match must not reach the scoreboard.
        if (rsCurrentGame)
            rsCurrentGame->Close();
        forms::ui().msgBox(runtime::errorText(e), forms::vbCritical);
        return false;
    }
}

bool CurrentGameRestored() { return g_restored; }

} // namespace shell
