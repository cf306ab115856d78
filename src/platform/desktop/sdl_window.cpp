#include "platform/desktop/sdl_window.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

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

void SdlWindow::setSize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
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

void SdlWindow::center() { SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED); }

InputState SdlInput::poll() {
    InputState s;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            // A button or key let go in another window never reaches this one.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                buttonHeld_ = escapeHeld_ = backspaceHeld_ = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) {
                buttonHeld_ = true;
                s.pressed = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT) buttonHeld_ = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            // A tap shorter than a step still counts as held for that step.
            if (ev.key.keysym.sym == SDLK_ESCAPE) {
                escapeHeld_ = down;
                s.escapeHeld |= down;
            } else if (ev.key.keysym.sym == SDLK_BACKSPACE) {
                backspaceHeld_ = down;
                s.backspaceHeld |= down;
            }
            break;
        }
        default:
            break;
        }
    }
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    RoomPoint p = windowToRoom(picture_.picture(), picture_.roomWidth(), picture_.roomHeight(), mx, my);
    s.pointerX = p.x;
    s.pointerY = p.y;
    s.buttonHeld = buttonHeld_ || s.pressed;
    s.escapeHeld |= escapeHeld_;
    s.backspaceHeld |= backspaceHeld_;
    s.quitRequested = quit_;
    return s;
}
