#include "shell/programfolder.h"
