#pragma once
// The screens the run opens from below them: the screens (src/screens) define these, so the
// Ball and the Manager need not know the screens' kinds.
class World;

// The pause overlay over the game room, at the Manager's place.
void openPause(World& w, double x, double y);
// The end of the run, once the last ball has left the room.
void openGameOver(World& w);
