#include "desktop/association.h"
