#pragma once
// The eyes' one-sound-per-step gates: however many eyes charge or fire in one step, one charge
// sound starts and one laser sound plays. The run's Manager keeps the gates and opens them
// again, the charge gate at the next step's timers and the laser gate at the end of the step;
// with no run going, every asker gets its sound.
class World;

// True when the caller may start the charge sound now; the gate is then shut for the step.
bool takeChargeSound(World& w);
// True when the caller may play the laser sound now; the gate is then shut for the step.
bool takeLaserSound(World& w);
