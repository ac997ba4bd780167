#include "utilix/folders.h"
