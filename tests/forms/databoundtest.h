#pragma once
// What the tests of the data-bound widgets share: a player database made from the
// generated master with a few rows, the scripted UI, and data controls on the file.

#include "support/errors.h"
#include "support/printers.h"
#include "support/sqlitedb.h"

#include "forms/datacontrol.h"
#include "ui/scriptedui.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace databoundtest {

// A copy of the generated master, readable by its owner only, holding besides its own
// placeholder person:
//   T_Persons      MüllerHans01021970 (Hans Müller, born 1.2.1970), O'BrienSean05061980,
//                  ÄrgerÖmer12121990 (no LastModified)
//   T_Games        1: 6.3.2004 19:00-20:10, Statistic 1; 2: 7.3.2004 10:00, no end, Statistic 0
//   T_Tournaments  'Frühjahr' (class 2, 1.3.2004-5.3.2004 10:00), 'Herbst' (class 0: none)
QString playerDatabase();

class DataboundTest : public ::testing::Test {
protected:
    // A data control on the database, opened on `source`.
    std::unique_ptr<forms::DataControl> openControl(const QString& source,
                                                    ado::LockType lockType = ado::adLockOptimistic,
                                                    ado::CommandType commandType = ado::adCmdUnknown);
    QStringList db(const char* sql) const { return testsupport::rows(path, QString::fromUtf8(sql)); }
    QStringList messages() const { return ui->messages(); }

    QString path = playerDatabase();
    forms::ScopedUi<forms::ScriptedUi> ui;
};

} // namespace databoundtest
