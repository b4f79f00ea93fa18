#include "engine/platform/Screen.h"
