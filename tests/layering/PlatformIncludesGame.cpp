// Must not compile: the emulated PC knows nothing of the game it runs.
#include "game/Game.h"
