#include "engine/navigation/NavMeshBakeSettings.h"
