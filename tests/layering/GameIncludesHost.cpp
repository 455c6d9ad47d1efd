// Must not compile: the game knows nothing of the hosts that run it.
#include "host/RunGame.h"
