#include "registry/hivefile.h"
