#pragma once
// The dispatch table of _clsUtilix, in slot order.

#include "com/dispatch.h"

namespace utilix {

const com::MethodTable& methodTable();

} // namespace utilix
