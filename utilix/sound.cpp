#include "utilix/sound.h"
