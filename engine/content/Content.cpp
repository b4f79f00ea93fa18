#include "engine/content/Content.h"
