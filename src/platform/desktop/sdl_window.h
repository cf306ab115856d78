#pragma once
// The game's window and its pointer and keys, on SDL2.
#include "platform/desktop/letterbox.h"
#include "platform/interfaces.h"

struct SDL_Window;

// Whether drawing may go through OpenGL: the player did not ask SDL for another renderer and,
// on Linux, the machine has a GPU device at all. Without one, OpenGL would be Mesa's CPU
// emulation, far costlier here than SDL's own software renderer (and loading it alone would
// take tens of megabytes and a tenth of a second).
bool openGlWorthTrying();

class SdlWindow : public Window {
  public:
    // Opens a resizable window of the given size, centred. Throws std::runtime_error
    // when SDL cannot make one.
    SdlWindow(const char* title, int width, int height);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    void setSize(int width, int height) override;
    int width() const override;
    int height() const override;
    void center() override;

    SDL_Window* handle() const { return window_; }

  private:
    SDL_Window* window_ = nullptr;
};

// Where the picture of the room is in the window, as the renderer last presented it.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    virtual ScreenRect picture() const = 0; // in window coordinates
    virtual int roomWidth() const = 0;
    virtual int roomHeight() const = 0;
};

class SdlInput : public Input {
  public:
    explicit SdlInput(const PictureSource& picture) : picture_(picture) {}
    InputState poll() override;
    // The player closed the window (kept once seen).
    bool quitRequested() const { return quit_; }

  private:
    const PictureSource& picture_;
    bool buttonHeld_ = false;
    bool escapeHeld_ = false, backspaceHeld_ = false;
    bool quit_ = false;
};
