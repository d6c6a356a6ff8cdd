// The game's object library always has this file, so that it exists before any subsystem does.
#include "game/Version.h"
