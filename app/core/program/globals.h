#pragma once
// The program's shared state: one instance each, alive for the whole run, read and
// written directly by every part of the program. Strings start empty, numbers at 0,
// flags False.

#include "runtime/errorpolicy.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace ado {
class Recordset;
}

namespace core::program {

struct tPlayer {
    QString FirstName;
    QString LastName;
    QString OwnerID;
    int32_t TotalPoints = 0;
    int32_t HighSeries = 0;
    float Average = 0.0f;
};

// The two players, indexed 1 (database slot 1, the beginner) and 2 (slot 2); any other
// index is runtime error 9.
class PlayerArray {
public:
    tPlayer& operator[](int index);
    const tPlayer& operator[](int index) const;

private:
    std::array<tPlayer, 2> m_players;
};

// Debug mode lives in the error policy, so gDebug reads and switches that one flag:
// `if (gDebug)`, `gDebug = true`.
struct DebugSwitch {
    operator bool() const { return runtime::debugMode(); }
    DebugSwitch& operator=(bool on)
    {
        runtime::setDebugMode(on);
        return *this;
    }
};

extern QString gIniFile;     // quma.ini in the state folder
extern QString gCommandLine; // the command line, upper-cased
inline DebugSwitch gDebug;
extern int32_t gDBTimeOut;  // connection wait in seconds, at most 60
extern int32_t gDbVerMajor; // version of the master database
extern int32_t gDbVerMinor;
extern int32_t gDbVerRevision;
extern QString gDb1Name; // last database opened in slot 1, "" when none
extern QString gDB1Path; // databases connected by the players form, "" while none
extern QString gDB2Path;
extern PlayerArray gPlayers;
extern QString gWavTimeWarning;
extern QString gWavTimeEnd;
extern QString gCurrentGameFile; // the running-match backup
extern bool gEndGame;            // the inning list asked to end the running match
extern QString gStatisticTemplate;

// ---- Database connections and recordsets -------------------------------------------
// The connections gConnMain(), gConn1() and gConn2() are functions (core/program/database.h):
// a slot-2 connect puts a new connection object in place, so hold no reference to
// gConn2() across DBConnect(2, ...).
//
// The recordsets are created by their users (`rsCurrentGame =
// std::make_unique<ado::Recordset>()`, include "ado/recordset.h") and released with
// reset(); null is the old "Nothing".
extern std::unique_ptr<ado::Recordset> rsCurrentGame; // the running match
extern std::unique_ptr<ado::Recordset> rsConditions;  // end-of-match ratings
extern std::unique_ptr<ado::Recordset> rsPlayersGame; // player rows while a match is stored
// ------------------------------------------------------------------------------------

} // namespace core::program
