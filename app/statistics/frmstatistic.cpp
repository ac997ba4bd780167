#include "statistics/frmstatistic.h"

namespace statistics {

StatisticForm::StatisticForm() : Form(QStringLiteral("frmStatistic")) {}

void StatisticForm::Form_Load() { setCaption(QStringLiteral("Statistik")); }

StatisticForm& frmStatistic() { return forms::defaultInstance<StatisticForm>(); }

} // namespace statistics
