#include "engine/services/Screen.h"
