#pragma once
// frmStatistic: the statistics form. Its reports come later; for now it is an empty
// window.

#include "forms/form.h"

namespace statistics {

class StatisticForm : public forms::Form {
    Q_OBJECT
public:
    StatisticForm();

protected:
    void Form_Load() override;
};

// The default instance.
StatisticForm& frmStatistic();

} // namespace statistics
