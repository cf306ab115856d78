#pragma once
// The game's window and its pointer and keys, on SDL2.
#include "backends/desktop/letterbox.h"
#include "engine/interfaces.h"
#include "engine/virtual_pointer.h"

#include <cstdint>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_KeyboardEvent;
union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

// Whether drawing may go through OpenGL: the player did not ask SDL for another renderer and,
// on Linux, the machine has a GPU device at all. Without one, OpenGL would be Mesa's CPU
// emulation, far costlier here than SDL's own software renderer (and loading it alone would
// take tens of megabytes and a tenth of a second).
bool openGlWorthTrying();

struct Sprite;

// The window never grows past the display's usable area: whatever size the game asks for,
// it becomes the largest whole multiple of the room (at most six, or the player's choice)
// that fits there with its frame, centred in that area. The player may resize it freely
// down to one room.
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

    void setRoomSize(int width, int height); // also the smallest the window may be
    void setMultiple(int n);                 // 1 to 6; 0: the largest that fits, up to six
    // Sizes the window to the largest fitting multiple of the room and centres it.
    void fit();
    // The window's icon: the sprite's first frame, blown up pixel-sharp.
    void setIcon(const Sprite& sprite);

  private:
    SDL_Window* window_ = nullptr;
    int roomW_ = 96, roomH_ = 160;
    int multiple_ = 0;
};

// The first window's size, before any window manager has said how big its frame is: the
// largest multiple (`multiple`, or up to six when 0) of the room that fits the first
// display's usable area.
void firstWindowSize(int roomW, int roomH, int multiple, int& width, int& height);

// Where the picture of the room is in the window, as the renderer last presented it.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    virtual ScreenRect picture() const = 0; // in window coordinates
    virtual int roomWidth() const = 0;
    virtual int roomHeight() const = 0;
};

// The pointer, button and keys the game knows, from the mouse, the keyboard and gamepads.
// The last device used steers: moving or clicking the mouse gives it the pointer; a key or a
// pad takes it over for the virtual pointer and hides the system cursor.
class SdlInput : public Input {
  public:
    explicit SdlInput(const PictureSource& picture) : picture_(picture) {}
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    InputState poll() override;
    // The player closed the window (kept once seen).
    bool quitRequested() const { return quit_; }
    // F11 or Alt+Enter was pressed since the last call.
    bool takeFullscreenToggle() { return std::exchange(fullscreenToggle_, false); }
    // What the game shows, for the keys' and pads' menu focus (null: steering only).
    void setMenuTargets(const MenuTargets* shown) { shown_ = shown; }
    bool keysSteer() const { return virtualActive_; }
    // A pad, not the keyboard, was the last of the two to be used.
    bool padLastUsed() const { return padLast_; }
    int gamepads() const { return int(pads_.size()); }
    // While held, a poll takes no events and finds the mouse where the last poll left it: the
    // steps run late after a wait for input get what they would have got on time, before it.
    void holdEvents(bool held) { held_ = held; }
    // Sleeps until an event comes or `ms` pass; whether one came (it stays for the next poll).
    // Only while canWaitForEvents: else SDL wakes every millisecond to poll the joysticks.
    static bool waitForEvents(int ms);
    static bool canWaitForEvents();

    // What a key or a pad's button stands for.
    // Left and Right steer and walk the buttons, Up and Down go by rows, Previous and Next walk.
    enum class Control { None, Left, Right, Up, Down, Previous, Next, Primary, Back, Pause };

  private:
    void event(const SDL_Event& ev, DeviceIntent& in, InputState& s, bool& mouseUsed);
    void windowEvent(std::uint8_t what, InputState& s);
    void heldIntent(DeviceIntent& in);
    void pointerState(const DeviceIntent& in, bool mouseUsed, InputState& s);
    void key(const SDL_KeyboardEvent& k, DeviceIntent& in, InputState& s);
    void control(Control c, bool down, bool repeat, DeviceIntent& in, InputState& s);
    void openPad(int deviceIndex);
    void closePad(int instanceId);
    double stickX() const;
    void stickMoves(DeviceIntent& in);
    void useVirtual(bool on);

    const PictureSource& picture_;
    const MenuTargets* shown_ = nullptr;
    VirtualPointer pointer_;
    bool virtualActive_ = false;
    bool padLast_ = false;
    int windowSettling_ = 0; // polls left in which pointer motion follows the window, not the mouse
    bool buttonHeld_ = false;
    bool backspaceHeld_ = false;
    bool quit_ = false;
    bool fullscreenToggle_ = false;
    bool held_ = false;
    int mouseX_ = 0, mouseY_ = 0; // as the last poll that was not held found it
    // Keys and pad buttons held: steering left and right, the primary button, Escape or Start.
    int leftHeld_ = 0, rightHeld_ = 0, primaryHeld_ = 0, pauseHeld_ = 0;
    struct Pad {
        SDL_GameController* controller = nullptr;
        int instance = -1;
        int stickDir = 0; // the left stick's last menu push (±1 sideways, ±2 up or down), so it moves once
    };
    std::vector<Pad> pads_;
};
