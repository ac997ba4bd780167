#include "runtime/twips.h"
