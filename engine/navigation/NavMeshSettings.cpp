#include "engine/navigation/NavMeshSettings.h"
