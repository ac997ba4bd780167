#include "utilix/stopwatch.h"

namespace utilix::stopwatch {

void unloadWindow() {}

} // namespace utilix::stopwatch
