#include "clsutilix.h"

#include "methodtable.h"
#include "stopwatch.h"

namespace utilix {

clsUtilix::clsUtilix() : DispatchObject(IID__clsUtilix, DIID___clsUtilix, methodTable()) {}

// The stopwatch window is shared by all instances; any instance's end closes it.
clsUtilix::~clsUtilix() { stopwatch::unloadWindow(); }

} // namespace utilix
