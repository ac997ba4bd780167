#pragma once
// A report host for the report run's tests: it hands out a set selection and keeps what
// the run told it.

#include "core/reportrun.h"

#include <QList>
#include <QStringList>

namespace testsupport {

struct FakeReportHost : statistics::ReportHost {
    statistics::GamesSelection s;
    bool offered = true;
    QStringList statuses;
    QList<bool> busy;
    void setBusy(bool b) override { busy.append(b); }
    void setStatus(const QString& text) override { statuses.append(text); }
    bool opponentsOffered() override { return offered; }
    statistics::GamesSelection selection(int mode) override
    {
        statistics::GamesSelection out = s;
        out.mode = mode;
        return out;
    }
};

} // namespace testsupport
