#include "ado/persist.h"
