/*
 * Defines the program-wide variables declared in the header, each starting empty, zero or false,
 * and the player array's two accessors. The accessors keep the 1-based indexing callers use: they
 * map 1 and 2 onto the array's two slots and raise a subscript error for anything else.
 */
#include "core/program/globals.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/vberror.h"

namespace core::program {

QString gIniFile;
QString gCommandLine;
int32_t gDBTimeOut = 0;
int32_t gDbVerMajor = 0;
int32_t gDbVerMinor = 0;
int32_t gDbVerRevision = 0;
QString gDb1Name;
QString gDB1Path;
QString gDB2Path;
PlayerArray gPlayers;
QString gWavTimeWarning;
QString gWavTimeEnd;
QString gCurrentGameFile;
bool gEndGame = false;
QString gStatisticTemplate;

tPlayer& PlayerArray::operator[](int index)
{
    // Index 2 reads m_players[1]; 0, 3 or a negative index raises before any element is touched.
    if (index < 1 || index > 2)
        runtime::raise(runtime::ErrSubscript);
    return m_players[index - 1];
}

const tPlayer& PlayerArray::operator[](int index) const
{
    if (index < 1 || index > 2)
        runtime::raise(runtime::ErrSubscript);
    return m_players[index - 1];
}

// ---- Database connections and recordsets -------------------------------------------
// The connections live in database.cpp.
std::unique_ptr<ado::Recordset> rsCurrentGame;
std::unique_ptr<ado::Recordset> rsConditions;
std::unique_ptr<ado::Recordset> rsPlayersGame;
// ------------------------------------------------------------------------------------

} // namespace core::program
