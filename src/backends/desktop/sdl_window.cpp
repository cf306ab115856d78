#include "backends/desktop/sdl_window.h"

#include <SDL.h>

#include "engine/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
constexpr int kMaxMultiple = 6;
}

bool openGlWorthTrying() {
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        return std::strncmp(driver, "opengl", 6) == 0;
#ifdef __linux__
    std::error_code ec;
    if (!std::filesystem::exists("/dev/dri", ec) && !std::filesystem::exists("/dev/nvidia0", ec))
        return false;
#endif
    return true;
}

SdlWindow::SdlWindow(const char* title, int width, int height) {
    // Made ready for OpenGL from the start when the renderer may use it: otherwise SDL would
    // replace the window by another when the renderer starts.
    if (openGlWorthTrying())
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    if (!window_) // a video driver without OpenGL
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE);
    // The system cursor stays: the game draws none of its own.
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_ShowCursor(SDL_ENABLE);
}

SdlWindow::~SdlWindow() {
    if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::setFullscreen(bool on) {
    if (on == isFullscreen()) return;
    // Desktop fullscreen: no mode change, the picture is letterboxed into the whole display.
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlWindow::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// The size the game asks for (six times its render surface) is no measure of the player's
// display; the window's own rule decides.
void SdlWindow::setSize(int, int) { fit(); }

void SdlWindow::setRoomSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    roomW_ = width;
    roomH_ = height;
    SDL_SetWindowMinimumSize(window_, width, height);
}

void SdlWindow::setMultiple(int n) { multiple_ = std::clamp(n, 0, kMaxMultiple); }

namespace {
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
};
// The window manager's decorations, once it has told them (none before, or without one).
Frame frameOf(SDL_Window* w) {
    Frame f;
    if (SDL_GetWindowBordersSize(w, &f.top, &f.left, &f.bottom, &f.right) != 0) f = {};
    return f;
}
SDL_Rect usableArea(SDL_Window* w) {
    SDL_Rect r{0, 0, 0, 0};
    int display = std::max(0, SDL_GetWindowDisplayIndex(w));
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0)
        SDL_GetDisplayBounds(display, &r);
    return r;
}
} // namespace

void firstWindowSize(int roomW, int roomH, int multiple, int& width, int& height) {
    const int most = multiple > 0 ? std::min(multiple, kMaxMultiple) : kMaxMultiple;
    SDL_Rect area{0, 0, 0, 0};
    int k = most;
    if (SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0)
        k = fittingMultiple(area.w, area.h, 0, 0, roomW, roomH, most);
    width = k * roomW;
    height = k * roomH;
}

void SdlWindow::fit() {
    if (isFullscreen()) return; // the windowed size is set again on the way back
    const SDL_Rect area = usableArea(window_);
    const Frame f = frameOf(window_);
    int k = fittingMultiple(area.w, area.h, f.left + f.right, f.top + f.bottom, roomW_, roomH_,
                            multiple_ > 0 ? multiple_ : kMaxMultiple);
    if (area.w <= 0 || area.h <= 0) k = multiple_ > 0 ? multiple_ : kMaxMultiple; // no display to ask
    SDL_SetWindowSize(window_, k * roomW_, k * roomH_);
    center();
}

void SdlWindow::center() {
    if (isFullscreen()) return;
    const SDL_Rect area = usableArea(window_);
    const Frame f = frameOf(window_);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // The frame's top-left corner stays inside the area even when the window cannot fit.
    const int x = area.x + std::max(0, (area.w - (w + f.left + f.right)) / 2) + f.left;
    const int y = area.y + std::max(0, (area.h - (h + f.top + f.bottom)) / 2) + f.top;
    SDL_SetWindowPosition(window_, x, y);
}

void SdlWindow::setIcon(const Sprite& sprite) {
    if (sprite.width <= 0 || sprite.height <= 0 || sprite.sheet.width < sprite.width) return;
    constexpr int kSize = 64;
    const int k = std::max(1, kSize / std::max(sprite.width, sprite.height));
    std::vector<std::uint32_t> px(std::size_t(kSize) * kSize, 0);
    const int ox = (kSize - k * sprite.width) / 2, oy = (kSize - k * sprite.height) / 2;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int sx = (x - ox) / k, sy = (y - oy) / k;
            if (x < ox || y < oy || sx >= sprite.width || sy >= sprite.height) continue;
            const std::uint8_t* p = &sprite.sheet.rgba[std::size_t((sy * sprite.sheet.width + sx) * 4)];
            px[std::size_t(y * kSize + x)] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 |
                                             std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]);
        }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

int SdlWindow::width() const {
    int w = 0;
    SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int SdlWindow::height() const {
    int h = 0;
    SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

namespace {
constexpr double kStickDeadZone = 0.25; // of the stick's travel; less is drift, not steering
constexpr double kStickMenuPush = 0.6;  // a push this far moves the menu focus once
constexpr int kSettlingPolls = 3;       // a moved window's pointer motions come within these
} // namespace

SdlInput::~SdlInput() {
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

void SdlInput::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const Pad& p : pads_)
        if (p.instance == id) {
            SDL_GameControllerClose(c); // already open (a device seen at start-up comes twice)
            return;
        }
    pads_.push_back({c, id, 0});
}

void SdlInput::closePad(int instanceId) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (it->instance == instanceId) {
            SDL_GameControllerClose(it->controller);
            pads_.erase(it);
            return;
        }
}

// The strongest left stick, beyond its dead zone, rescaled so steering starts from zero.
double SdlInput::stickX() const {
    double best = 0;
    for (const Pad& p : pads_) {
        double v = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0;
        double a = std::abs(v) < kStickDeadZone ? 0 : (std::abs(v) - kStickDeadZone) / (1 - kStickDeadZone);
        if (a > std::abs(best)) best = std::min(a, 1.0) * (v < 0 ? -1 : 1);
    }
    return best;
}

// A push sideways walks the buttons, up or down goes by rows, as the d-pad does; a push held
// moves the focus once.
void SdlInput::stickMoves(DeviceIntent& in) {
    for (Pad& p : pads_) {
        const double x = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0;
        const double y = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0;
        const bool across = std::abs(x) > std::abs(y);
        const double v = across ? x : y;
        const int dir = std::abs(v) < kStickMenuPush ? 0 : (v < 0 ? -1 : 1) * (across ? 1 : 2); // ±1 or ±2
        if (dir != 0 && dir != p.stickDir) {
            (across ? in.moves : in.rowMoves) += v < 0 ? -1 : 1;
            padLast_ = true;
        }
        p.stickDir = dir;
    }
}

namespace {
using Control = SdlInput::Control;

constexpr std::pair<SDL_Keycode, Control> kKeys[] = {
    {SDLK_LEFT, Control::Left},        {SDLK_a, Control::Left},        {SDLK_RIGHT, Control::Right},
    {SDLK_d, Control::Right},          {SDLK_UP, Control::Up},         {SDLK_DOWN, Control::Down},
    {SDLK_TAB, Control::Next},         {SDLK_SPACE, Control::Primary}, {SDLK_RETURN, Control::Primary},
    {SDLK_KP_ENTER, Control::Primary},
};
constexpr std::pair<int, Control> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Control::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Control::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Control::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Control::Down},
    {SDL_CONTROLLER_BUTTON_A, Control::Primary}, // south
    {SDL_CONTROLLER_BUTTON_B, Control::Back},    // east
    {SDL_CONTROLLER_BUTTON_START, Control::Pause},
};

template <class Code, std::size_t N> Control lookUp(const std::pair<Code, Control> (&table)[N], Code code) {
    for (const auto& [c, control] : table)
        if (c == code) return control;
    return Control::None;
}

Control keyControl(SDL_Keycode k, Uint16 mod) {
    if (k == SDLK_TAB && (mod & KMOD_SHIFT)) return Control::Previous;
    return lookUp(kKeys, k);
}
} // namespace

// Keys and pad buttons alike. A tap shorter than a step still steers for that step; a held
// arrow's key repeat walks on through a menu.
void SdlInput::control(Control c, bool down, bool repeat, DeviceIntent& in, InputState& s) {
    auto hold = [&](int& count) {
        if (!repeat) count = std::max(0, count + (down ? 1 : -1));
    };
    const int way = c == Control::Left || c == Control::Previous || c == Control::Up ? -1 : 1;
    switch (c) {
    case Control::Left:
    case Control::Right:
        hold(c == Control::Left ? leftHeld_ : rightHeld_);
        if (down && !repeat) in.steer += way;
        if (down) (repeat ? in.repeatMoves : in.moves) += way;
        break;
    case Control::Previous:
    case Control::Next:
        if (down) (repeat ? in.repeatMoves : in.moves) += way;
        break;
    case Control::Up:
    case Control::Down:
        if (down) (repeat ? in.repeatRowMoves : in.rowMoves) += way;
        break;
    case Control::Primary:
        if (repeat) break;
        hold(primaryHeld_);
        if (down) in.press = in.held = true;
        break;
    case Control::Back:
        if (down && !repeat) in.back = true;
        break;
    case Control::Pause:
        hold(pauseHeld_);
        s.escapeHeld |= down;
        break;
    case Control::None:
        break;
    }
}

void SdlInput::key(const SDL_KeyboardEvent& ev, DeviceIntent& in, InputState& s) {
    const bool down = ev.type == SDL_KEYDOWN, repeat = ev.repeat != 0;
    const SDL_Keycode k = ev.keysym.sym;
    if (down && !repeat &&
        (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.keysym.mod & KMOD_ALT)))) {
        fullscreenToggle_ = true;
        return;
    }
    if (k == SDLK_ESCAPE) { // pauses during play, and goes back in a menu
        control(Control::Pause, down, repeat, in, s);
        control(Control::Back, down, repeat, in, s);
    } else if (k == SDLK_BACKSPACE) {
        backspaceHeld_ = down;
        s.backspaceHeld |= down;
    } else {
        control(keyControl(k, ev.keysym.mod), down, repeat, in, s);
    }
}

void SdlInput::useVirtual(bool on) {
    if (on == virtualActive_) return;
    virtualActive_ = on;
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

// One event: the window's, the mouse's, a key or a pad.
void SdlInput::event(const SDL_Event& ev, DeviceIntent& in, InputState& s, bool& mouseUsed) {
    switch (ev.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        windowEvent(ev.window.event, s);
        break;
    case SDL_MOUSEMOTION:
        // The window moved or resized under a pointer at rest (F11, the window manager placing
        // it) is no one taking up the mouse.
        if (windowSettling_ == 0) mouseUsed = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        mouseUsed = true;
        if (ev.button.button == SDL_BUTTON_LEFT) {
            buttonHeld_ = true;
            s.pressed = true;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT) buttonHeld_ = false;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        padLast_ = false;
        key(ev.key, in, s);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        openPad(ev.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closePad(ev.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padLast_ = true;
        control(lookUp(kPadButtons, int(ev.cbutton.button)), ev.type == SDL_CONTROLLERBUTTONDOWN, false, in,
                s);
        break;
    default:
        break;
    }
}

void SdlInput::windowEvent(std::uint8_t what, InputState& s) {
    if (what == SDL_WINDOWEVENT_CLOSE) quit_ = true;
    if (what == SDL_WINDOWEVENT_MOVED || what == SDL_WINDOWEVENT_RESIZED ||
        what == SDL_WINDOWEVENT_SIZE_CHANGED)
        windowSettling_ = kSettlingPolls;
    // A button or key let go in another window never reaches this one.
    if (what == SDL_WINDOWEVENT_FOCUS_LOST) {
        buttonHeld_ = backspaceHeld_ = false;
        leftHeld_ = rightHeld_ = primaryHeld_ = pauseHeld_ = 0;
    }
    // Looking away pauses the game: the game sees Escape held for one step, which pauses
    // during play and does nothing elsewhere, and a replay records it as that.
    if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_MINIMIZED) s.escapeHeld = true;
}

// What is held: keys steer every step (a key pressed and let go within the step steered once
// already), else the strongest stick; the primary button stays held.
void SdlInput::heldIntent(DeviceIntent& in) {
    stickMoves(in);
    const double held = double(rightHeld_ > 0) - double(leftHeld_ > 0);
    if (held != 0) in.steer = held;
    if (const double stick = stickX(); stick != 0 && in.steer == 0) {
        in.steer = stick;
        padLast_ = true;
    }
    in.held |= primaryHeld_ > 0;
}

// The pointer the game sees: the mouse's, or the keys' and pads' once one of them is used.
void SdlInput::pointerState(const DeviceIntent& in, bool mouseUsed, InputState& s) {
    if (!held_) SDL_GetMouseState(&mouseX_, &mouseY_);
    const RoomPoint mouse =
        windowToRoom(picture_.picture(), picture_.roomWidth(), picture_.roomHeight(), mouseX_, mouseY_);
    if (mouseUsed) {
        useVirtual(false);
    } else if (in.used() && !virtualActive_) {
        pointer_.moveTo(mouse.x, mouse.y); // the keys take over where the mouse left the pointer
        useVirtual(true);
    }
    if (virtualActive_) {
        const VirtualPointer::Result r =
            pointer_.step(in, shown_, picture_.roomWidth(), picture_.roomHeight());
        s.pointerX = r.x;
        s.pointerY = r.y;
        s.pressed |= r.press;
    } else {
        s.pointerX = mouse.x;
        s.pointerY = mouse.y;
    }
    s.buttonHeld = buttonHeld_ || s.pressed || (virtualActive_ && in.held);
}

InputState SdlInput::poll() {
    InputState s;
    DeviceIntent in;
    bool mouseUsed = false;
    SDL_Event ev;
    while (!held_ && SDL_PollEvent(&ev)) event(ev, in, s, mouseUsed);
    if (windowSettling_ > 0) --windowSettling_;
    heldIntent(in);
    pointerState(in, mouseUsed, s);
    s.escapeHeld |= pauseHeld_ > 0;
    s.backspaceHeld |= backspaceHeld_;
    s.quitRequested = quit_;
    return s;
}

bool SdlInput::canWaitForEvents() { return SDL_NumJoysticks() <= 0; }

bool SdlInput::waitForEvents(int ms) {
    const bool came = SDL_WaitEventTimeout(nullptr, ms) == 1;
    // The wait leaves the mark of its own pumping in the queue, ahead of what came after it;
    // a poll stops at that mark, so without this the next poll would find nothing.
    SDL_FlushEvent(SDL_POLLSENTINEL);
    return came;
}
