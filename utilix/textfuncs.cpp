#include "utilix/textfuncs.h"
