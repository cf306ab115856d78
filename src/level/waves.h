#pragma once
// The wave table: the Manager's wave-timer handler. Spawns the wave of level `score` and
// sets the zone background.
class Manager;
void spawnWave(Manager& manager);
