#pragma once
// Headless backends: draw calls and sounds are recorded, input comes from a script, files
// live in a chosen folder. Used by the tests and by eyebounce-sim.
#include "engine/folder_storage.h"
#include "engine/interfaces.h"
#include "engine/timed_audio.h"
#include "engine/world.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RecordedDraw {
    enum class Op { Sprite, Glyph, FillRect, Circle, Line, Image, Blend } op = Op::Sprite;
    SpriteDraw sprite;         // Op::Sprite
    std::string spriteName;    // Op::Sprite
    char ch = 0;               // Op::Glyph
    std::string_view fontName; // Op::Glyph: the font's own name, as long as the assets live
    // FillRect: corners; Line: ends and width; Circle: centre in x1/y1, radius in width;
    // Glyph and Image: top-left in x1/y1, drawn size in x2/y2 (a glyph's scale in width);
    // Sprite: x1/y1 repeat sprite.x/y.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
    Color color = kWhite;
    double alpha = 1;
    BlendMode blend = BlendMode::Normal; // Op::Blend
    ImageId image = -1;                  // Op::Image
};

class HeadlessRenderer : public Renderer {
  public:
    void setSurfaceSize(int width, int height) override;
    void beginFrame(int roomWidth, int roomHeight) override;
    void endFrame() override;
    void setBlendMode(BlendMode mode) override;
    void drawSprite(const SpriteDraw& d) override;
    void drawGlyph(const Font& font, int gx, int gy, int gw, int gh, double x, double y, double scale,
                   Color color, double alpha) override;
    void fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) override;
    void circleOutline(double x, double y, double r, Color c, double alpha) override;
    void line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) override;
    ImageId captureLastFrame() override;
    bool imageExists(ImageId id) const override;
    ImageId makeEmptyImage(int width, int height) override;
    void freeImage(ImageId id) override;
    void drawImageStretched(ImageId id, double x, double y, double w, double h) override;

    // The calls of the last finished frame, or of the frame in progress while one is drawn.
    const std::vector<RecordedDraw>& lastFrame() const { return inFrame_ ? current_ : last_; }
    int framesFinished() const { return framesFinished_; }
    void loseAllImages(); // as a renderer reset would
    // What an image holds: the calls of the frame it was captured from (empty when made empty).
    struct StoredImage {
        bool alive = false;
        int width = 0, height = 0;
        std::vector<RecordedDraw> calls;
    };
    const StoredImage* image(ImageId id) const; // null when unknown or lost
    int surfaceWidth = 96, surfaceHeight = 160; // the room's size until told otherwise

  private:
    RecordedDraw& add(RecordedDraw::Op op); // a new call of this frame
    // The character whose glyph sits at (gx, gy, gw, gh) in the font's image, 0 if none.
    char glyphChar(const Font& font, int gx, int gy, int gw, int gh);
    void recordGlyph(const Font& font, char ch, int gw, int gh, double x, double y, double scale, Color color,
                     double alpha);
    std::vector<RecordedDraw> current_, last_;
    // Each font's glyph places to characters, open addressing (a text-heavy frame asks for
    // every glyph), and the font asked last.
    struct GlyphTable {
        static constexpr std::size_t kSlots = 256; // over twice the glyphs of a font
        std::array<std::uint64_t, kSlots> keys{};
        std::array<char, kSlots> chars{}; // 0: a free slot
    };
    std::unordered_map<const Font*, GlyphTable> glyphChars_;
    const Font* lastFont_ = nullptr;
    const GlyphTable* lastTable_ = nullptr;
    bool inFrame_ = false;
    int framesFinished_ = 0;
    std::vector<StoredImage> images_;
};

// Sounds timed as TimedAudio does, with a record of what started.
class HeadlessAudio : public TimedAudio {
  public:
    using TimedAudio::TimedAudio;
    SoundHandle play(std::string_view asset, double gain, double pitch, bool loop) override;

    // Sounds started since the last clearStarted() (the runner clears it every step).
    const std::vector<PlayedSound>& started() const { return started_; }
    void clearStarted() { started_.clear(); }

  private:
    std::vector<PlayedSound> started_;
};

class ScriptedInput : public Input {
  public:
    InputState poll() override; // returns `state`, then clears the one-step press
    void pointer(double x, double y) { state.pointerX = x, state.pointerY = y; }
    void press() { state.buttonHeld = true, state.pressed = true; } // button goes down now
    void release() { state.buttonHeld = false; }
    void key(Key k, bool down) { (k == Key::Escape ? state.escapeHeld : state.backspaceHeld) = down; }
    InputState state;
};

class HeadlessWindow : public Window {
  public:
    void setFullscreen(bool on) override { fullscreen = on; }
    bool isFullscreen() const override { return fullscreen; }
    void setSize(int w, int h) override { width_ = w, height_ = h; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void center() override { ++centred; }
    bool fullscreen = false;
    int centred = 0;

  private:
    int width_ = 576, height_ = 960;
};

// Everything a headless run needs, with the game's real assets (EYEBOUNCE_ASSET_DIR) unless
// others are given, and a fresh temporary data folder (removed on destruction) unless one is.
// The world's debug log is kept for each step but not written to standard error.
struct HeadlessRig {
    explicit HeadlessRig(std::uint64_t seed = 1, std::filesystem::path dataDir = {},
                         std::unique_ptr<Assets> assets = nullptr);
    ~HeadlessRig();

    // Runs n steps (input polled, audio updated, started sounds kept for the step in `sounds`),
    // drawn or not; stops early once the game has ended itself.
    void run(int n = 1, bool drawn = true);
    void pointer(double x, double y) { input.pointer(x, y); }

    std::unique_ptr<Assets> assets;
    HeadlessRenderer renderer;
    HeadlessAudio audio;
    ScriptedInput input;
    HeadlessWindow window;
    std::filesystem::path dataDir;
    bool ownsDataDir = false;
    FolderStorage storage;
    World world;
    std::vector<PlayedSound> sounds;    // started during the last step run
    std::vector<PlayedSound> allSounds; // started since the rig was made
};

// Loads the game's assets from the given folder, else from where findAssetDir() finds them.
std::unique_ptr<Assets> loadGameAssets(const std::string& dir = {});
