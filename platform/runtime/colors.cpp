#include "runtime/colors.h"
