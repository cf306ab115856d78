#pragma once
// The five backend interfaces. The game reaches them only through World; the headless
// backends (platform/headless) and the desktop ones (platform/desktop) implement them.
#include "engine/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Sprite;
struct Font;

// One draw call; coordinates are room pixels (the camera view offset is already applied by
// World before calling the renderer). Alpha is 0..1.
struct SpriteDraw {
    const Sprite* sprite = nullptr;
    int frame = 0;
    double x = 0, y = 0, xScale = 1, yScale = 1, angle = 0;
    Color blend = kWhite;
    double alpha = 1;
    bool flat = false; // drawn wholly in `blend` (a silhouette tint)
};

enum class BlendMode { Normal, Additive };
using ImageId = int; // an off-screen image; -1 none

class Renderer {
  public:
    virtual ~Renderer() = default;
    // The render surface is the room-sized canvas times the pixel scale.
    virtual void setSurfaceSize(int width, int height) = 0;
    virtual void beginFrame(int roomWidth, int roomHeight) = 0; // clears the surface to black
    virtual void endFrame() = 0;                                // presents
    virtual void setBlendMode(BlendMode mode) = 0;
    virtual void drawSprite(const SpriteDraw& d) = 0;
    // A glyph cut from a font image, top-left at (x, y), scaled.
    virtual void drawGlyph(const Font& font, int gx, int gy, int gw, int gh, double x, double y, double scale,
                           Color color, double alpha) = 0;
    virtual void fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) = 0;
    virtual void circleOutline(double x, double y, double r, Color c, double alpha) = 0;
    virtual void line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) = 0;
    // Copies the last finished frame into an off-screen image.
    virtual ImageId captureLastFrame() = 0;
    // False once the backend has lost the image (device or target reset); it must be re-made.
    virtual bool imageExists(ImageId id) const = 0;
    virtual ImageId makeEmptyImage(int width, int height) = 0;
    virtual void freeImage(ImageId id) = 0;
    virtual void drawImageStretched(ImageId id, double x, double y, double w, double h) = 0;
};

class Audio {
  public:
    virtual ~Audio() = default;
    virtual SoundHandle play(std::string_view asset, double gain, double pitch, bool loop) = 0;
    virtual bool isPlaying(SoundHandle h) const = 0;
    virtual bool isAssetPlaying(std::string_view asset) const = 0;
    virtual void stop(SoundHandle h) = 0;
    virtual void stopAsset(std::string_view asset) = 0;
    virtual void setGain(SoundHandle h, double gain) = 0;
    // Called once per step by the loop (the headless backend counts sound lengths by it).
    virtual void update() {}
    // Holds every sound where it is, or lets them all go on; a sound held counts as playing.
    // For a viewer's pause outside the game (a replay's); backends that keep no real time
    // have nothing to hold.
    virtual void setPaused(bool /*paused*/) {}
};

// Pointer in room coordinates; `pressed` is true in the step in which the button went down.
struct InputState {
    double pointerX = 0, pointerY = 0;
    bool buttonHeld = false;
    bool pressed = false;
    bool escapeHeld = false, backspaceHeld = false;
    bool quitRequested = false; // the window was closed
};

class Input {
  public:
    virtual ~Input() = default;
    // Collects what happened since the last step. Called once at the start of every step.
    virtual InputState poll() = 0;
};

class Window {
  public:
    virtual ~Window() = default;
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    virtual void setSize(int width, int height) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void center() = 0;
};

// The player's data folder. Names are plain file names ("Ping.pong"); a name with a path
// separator or ".." is refused.
class Storage {
  public:
    virtual ~Storage() = default;
    virtual bool exists(std::string_view name) const = 0;
    virtual std::optional<std::string> read(std::string_view name) const = 0;
    // Atomic: written to a temporary file in the same folder, then renamed over the old one.
    // A storage may finish the write later, in the order given; reads see it at once.
    virtual bool write(std::string_view name, std::string_view bytes) = 0;
    // Several files that must reach the disk together: after a crash the next start sees
    // all of them new or all old. Storages that cannot promise it write them in turn.
    virtual bool writeTogether(const std::vector<std::pair<std::string, std::string>>& files) {
        bool ok = true;
        for (const auto& [name, bytes] : files) ok = write(name, bytes) && ok;
        return ok;
    }
    // Writes that failed since the last call, each with the file's full path and the
    // system's reason ("No space left on device").
    struct Failure {
        std::string name, path, reason;
        int error = 0;
    };
    virtual std::vector<Failure> takeFailures() { return {}; }
    // A read that tells a missing file (no bytes, error 0) from one that is there but cannot be
    // read now (no bytes, the system's error: EIO, EMFILE, EFBIG for one far too big).
    struct ReadResult {
        std::optional<std::string> bytes;
        int error = 0;
    };
    virtual ReadResult readChecked(std::string_view name) const { return {read(name), 0}; }
    // Renames a file to another name of the folder (a damaged save put aside), in order with
    // the writes asked for before it.
    virtual bool moveAside(std::string_view, std::string_view) { return false; }
    // Like write(), the new file taking the permission bits of the file `like` (a copy kept
    // aside stays as private as its source).
    virtual bool writeLike(std::string_view name, std::string_view bytes, std::string_view /*like*/) {
        return write(name, bytes);
    }
    // Whether something that is not a plain file (a link, a folder) stands at the name.
    virtual bool isNotAFile(std::string_view) const { return false; }
    // What the storage did on its own (tidying at start-up), as lines for the debug log.
    virtual std::vector<std::string> takeNotes() { return {}; }
    // Returns once every write asked for so far is on the disk or has failed.
    virtual void flush() {}
};
