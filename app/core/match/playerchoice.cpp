#include "core/match/playerchoice.h"

#include "runtime/numeric.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace core::match {

ControlStates controlStates(const ControlInputs& in)
{
    ControlStates out;
    out.statistic = in.slot1Open;
    if (in.slot1Open && in.slot2Open) {
        out.start = in.kindOfGame != -1 && in.kindOfTable != -1 && in.kindOfGamePlay != -1;
        out.exchange = true;
    }
    // A restore would mix with the rows a virtual match pre-fills.
    out.restore = !in.virtualMatch && out.start;
    if (!in.backupExists)
        out.restore = false;
    if (in.slot1Open && in.kindOfGamePlay + 1 == TournamentPlayId) {
        out.tournamentVisible = true;
        if (!in.tournamentRows)
            out.start = false;
    }
    return out;
}

namespace {

QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

bool sameDatabaseFile(const QString& path1, const QString& path2)
{
    if (path1.isEmpty() || path2.isEmpty())
        return false;
    if (comparablePath(path1) == comparablePath(path2))
        return true;
    // Hard links: two names of one file.
    struct stat s1 {};
    struct stat s2 {};
    const QByteArray file1 = QFile::encodeName(path1);
    const QByteArray file2 = QFile::encodeName(path2);
    return ::stat(file1.constData(), &s1) == 0 && ::stat(file2.constData(), &s2) == 0 && s1.st_dev == s2.st_dev
           && s1.st_ino == s2.st_ino;
}

QString ownerCaption(const QString& firstName, const QString& lastName) { return firstName + u' ' + lastName; }

QStringList preGameAttributes()
{
    return {QStringLiteral("Gegenspieler"), QStringLiteral("Material"), QStringLiteral("Umgebung"),
            QStringLiteral("KörpEmpfinden")};
}

std::optional<int> ratingValue(QStringView entry)
{
    const double v = runtime::val(entry);
    for (int rating = 1; rating <= 5; ++rating)
        if (v == rating)
            return rating;
    return std::nullopt;
}

QString tournamentQuery()
{
    return QStringLiteral("SELECT T_Tournaments.*, T_TournamentClasses.ClassName FROM T_Tournaments "
                          "LEFT JOIN T_TournamentClasses ON T_Tournaments.ClassID = T_TournamentClasses.ClassID "
                          "ORDER BY T_Tournaments.StartTime, T_Tournaments.TourName");
}

QString tournamentFilter(int tableId, int kindOfGameId)
{
    return QStringLiteral("TableID = %1 AND KindOfGameID = %2").arg(tableId).arg(kindOfGameId);
}

QString tournamentCriterion(const QString& tournamentId)
{
    QString literal = tournamentId;
    literal.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("TournamentID = '") + literal + u'\'';
}

} // namespace core::match
