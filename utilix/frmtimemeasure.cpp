#include "utilix/frmtimemeasure.h"
