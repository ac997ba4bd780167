#pragma once
// A fixture association in the test run's own XDG folders: the old spreadsheet type (.xls,
// .xlt) opens with a viewer of the test's own, CSV files with "true" from PATH. Nothing
// system-wide interferes; the system's MIME database stays visible. The desktop's
// association library reads the XDG folders once per process, so this must run before the
// first lookup of the test executable.

#include <QString>

namespace testsupport {

// Returns the viewer's path; it has capitals and a blank, and must come back as it is.
QString installFixtureAssociation();

} // namespace testsupport
