#pragma once
// A report host for the report run's tests: it hands out a set selection and keeps what
// the run told it.

#include "core/statistics/reportrun.h"

#include <QList>
#include <QStringList>

namespace testsupport {

struct FakeReportHost : core::statistics::ReportHost {
    core::statistics::GamesSelection s;
    bool offered = true;
    QStringList statuses;
    QList<bool> busy;
    void setBusy(bool b) override { busy.append(b); }
    void setStatus(const QString& text) override { statuses.append(text); }
    bool opponentsOffered() override { return offered; }
    core::statistics::GamesSelection selection(int mode) override
    {
        core::statistics::GamesSelection out = s;
        out.mode = mode;
        return out;
    }
};

} // namespace testsupport
