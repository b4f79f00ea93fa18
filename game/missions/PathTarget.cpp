#include "game/missions/PathTarget.h"

// PathTarget carries no behaviour; this unit gives it a home in the game library.
