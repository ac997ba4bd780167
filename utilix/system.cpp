#include "utilix/system.h"
