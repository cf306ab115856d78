#pragma once
// When a save fails the player sees a small line at the bottom of the screen for three
// seconds ("Not saved: disk full"), and the debug log gets one line per file and reason with
// the file's full path. It is drawn over the room on no entity's behalf, with no random draw
// and nothing to touch, so it changes nothing of the game.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

class World;
class Draw;

class SaveNotice {
  public:
    static constexpr std::uint64_t kSteps = 180; // three seconds
    // Takes what the storage has to tell since the last step: logs it, shows failures.
    void update(World& w);
    void draw(World& w, Draw& d) const;
    const std::string& text() const { return text_; }
    bool showing(const World& w) const;
    // "disk full" and the like, for the player.
    static std::string shortReason(int error, const std::string& reason);

  private:
    std::set<std::pair<std::string, std::string>> told_; // file and reason already logged
    std::string text_;
    std::uint64_t until_ = 0; // the step number it goes away at
};

// Puts a notice over every room of this world, for as long as the world lasts.
void showSaveFailures(World& w);
// A save the game holds back itself (its file is there but could not be read, and writing it
// would put defaults over the player's): told like a failed write, `why` short for the player.
void tellNotSaved(World& w, const std::string& file, const std::string& why);
// The saves made as the program ends fail after the last step that could show them: waits
// for the storage, then tells each failure in the log and on `out` (standard error).
void reportLastSaves(World& w, std::FILE* out);
