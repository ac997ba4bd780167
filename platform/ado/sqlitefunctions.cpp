#include "ado/sqlitefunctions.h"
