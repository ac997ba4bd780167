#include "dirpick/dirpickcontrol.h"
