#pragma once
// Local time as the program reads it.

namespace runtime {

// With TZ unset, the C library looks at /etc/localtime again for every local-time
// conversion, a file-system call per date value. Naming that same file in TZ makes it
// read the zone once. Does nothing when TZ is set or the file does not exist. Call it at
// the start of main(), before any thread exists.
void pinLocalTimeZone();

} // namespace runtime
