#include "utilix/gui.h"
