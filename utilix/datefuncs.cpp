#include "utilix/datefuncs.h"
