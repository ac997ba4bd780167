#include "utilix/filesearch.h"
