#include "profile/inifile.h"
