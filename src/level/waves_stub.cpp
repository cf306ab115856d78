// Placeholder until the wave table lands; replace this file with the real table.
#include "level/waves.h"
void spawnWave(Manager&) {}
