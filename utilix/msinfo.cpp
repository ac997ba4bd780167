#include "utilix/msinfo.h"
