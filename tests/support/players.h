#pragma once
// The players and the tournament the match tests share: person ids as the program makes
// them (last name, first name, birthday), with an umlaut and an apostrophe among them.

#include <QString>

namespace testsupport::players {

inline const QString Anna = QStringLiteral("MüllerAnna01011990");
inline const QString Sean = QStringLiteral("O'BrienSean17031985");
inline const QString Bert = QStringLiteral("BauerBert02021980");
// A tournament's id: the time it was added and a random number.
inline const QString TourId = QStringLiteral("07.03.2004 10:00:0042");

} // namespace testsupport::players
