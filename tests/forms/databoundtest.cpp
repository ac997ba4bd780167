/*
 * Builds the shared fixture for the data-bound widget tests. playerDatabase copies the generated
 * master into a fresh directory, makes the copy writable by its owner and adds a few persons,
 * games and tournaments through an ado connection. DataboundTest::openControl points a new data
 * control at that copy. The fixture's path member is initialised by calling playerDatabase, so
 * every test gets its own file and never sees another test's writes.
 */
#include "databoundtest.h"

#include "support/testenv.h"

#include "ado/connection.h"

#include <QFile>

namespace databoundtest {

QString playerDatabase()
{
    const QString path = testsupport::freshDir(QStringLiteral("databound")) + QStringLiteral("/Spieler.quma");
    // A failed copy marks the test failed without aborting it, and the path is still returned, so
    // the later open and the test's own checks report what follows.
    if (!QFile::copy(QStringLiteral(QUMA_MASTER_DB), path)) {
        ADD_FAILURE() << "cannot copy the master to " << path.toStdString();
        return path;
    }
    // Sets owner read and write explicitly, so the copy can be written whatever permissions the
    // copy step left on it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ado::Connection connection;
    connection.Open(path);
    // Apostrophes are doubled as SQL requires. The third person has a NULL LastModified and the
    // second game a NULL EndTime, so tests can check how empty values show.
    for (const char* sql : {
             "INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName, Birthday) VALUES "
             "('MüllerHans01021970', '2004-03-01 08:00:00', 'Hans', 'Müller', '1970-02-01 00:00:00'), "
             "('O''BrienSean05061980', '2004-03-02 09:30:00', 'Sean', 'O''Brien', '1980-06-05 00:00:00'), "
             "('ÄrgerÖmer12121990', NULL, 'Ömer', 'Ärger', '1990-12-12 00:00:00')",
             "INSERT INTO T_Games (GameID, KindOfGamePlayID, BeginnerID, StartTime, EndTime, Statistic) VALUES "
             "(1, 1, 'MüllerHans01021970', '2004-03-06 19:00:00', '2004-03-06 20:10:00', 1), "
             "(2, 2, 'O''BrienSean05061980', '2004-03-07 10:00:00', NULL, 0)",
             "INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, EndTime, ClassID) VALUES "
             "('01.03.2004 10:00:0042', '2004-03-01 10:00:00', 'Frühjahr', '2004-03-01 00:00:00', "
             "'2004-03-05 10:00:00', 2), "
             "('01.09.2004 10:00:0007', '2004-09-01 10:00:00', 'Herbst', '2004-09-01 00:00:00', "
             "'2004-09-01 00:00:00', 0)",
         })
        connection.Execute(QString::fromUtf8(sql));
    return path;
}

std::unique_ptr<forms::DataControl> DataboundTest::openControl(const QString& source, ado::LockType lockType,
                                                               ado::CommandType commandType)
{
    auto control = std::make_unique<forms::DataControl>();
    // The path goes into the Data Source part of a provider-style connection string, which the
    // data control reads to find the file.
    control->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    control->SetRecordSource(source);
    control->SetCommandType(commandType);
    control->SetLockType(lockType);
    // Refresh opens the connection and recordset with the settings made above, so every setter has
    // to come first; the control comes back already on its first row.
    control->Refresh();
    return control;
}

} // namespace databoundtest
