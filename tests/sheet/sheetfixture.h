#pragma once
// An application whose released workbooks go to a fresh folder and are "opened" by a
// recorder instead of the desktop.

#include "sheet/handover.h"
#include "sheet/sheet.h"
#include "support/testenv.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace sheettest {

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        opened.clear();
        sheet::setFileOpener([](const QString& path) {
            opened << path;
            return true;
        });
        reports = testsupport::freshDir(QStringLiteral("reports"));
        app = sheet::Application::create();
        app->setReportsFolder(reports);
    }
    void TearDown() override
    {
        app.reset();
        sheet::setFileOpener({});
    }

    std::shared_ptr<sheet::Worksheet> newSheet() { return app->workbooks().add()->worksheets().item(1); }

    inline static QStringList opened;
    QString reports;
    std::shared_ptr<sheet::Application> app;
};

} // namespace sheettest
