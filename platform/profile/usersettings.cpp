#include "profile/usersettings.h"
