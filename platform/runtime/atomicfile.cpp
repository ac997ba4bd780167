#include "runtime/atomicfile.h"
