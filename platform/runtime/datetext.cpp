#include "runtime/datetext.h"
