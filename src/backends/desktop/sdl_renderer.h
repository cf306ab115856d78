#pragma once
// Drawing on SDL_Renderer. A frame's draw calls are noted (and hashed) as they come and drawn
// at its end, unless they are those of the last frame drawn: a still screen costs the noting
// alone. Every frame is drawn into a render-target texture the size of the
// render surface (the room times the pixel scale) and then shown at the largest whole
// multiple of the room that fits the window, letterboxed. One texture is enough: nothing is
// drawn into it before the frame's end, so until then it holds the last finished frame, to be
// copied from. On SDL's software renderer a frame that fits the picture a whole number of
// times is blown up by our own code straight into the window's pixels, and only the rows that
// changed are sent on; there, calls SDL draws slowly are drawn another way to the same pixels.
#include "backends/desktop/letterbox.h"
#include "backends/desktop/sdl_window.h"
#include "engine/interfaces.h"

#include <SDL_render.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;
struct Image;

class SdlRenderer : public Renderer, public PictureSource {
  public:
    // With vsync. `software` forces SDL's software renderer (tests without a display).
    // Throws std::runtime_error when SDL cannot make a renderer.
    explicit SdlRenderer(SDL_Window* window, bool software = false);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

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

    // PictureSource: where the last frame went in the window.
    ScreenRect picture() const override { return picture_; }
    int roomWidth() const override { return roomW_; }
    int roomHeight() const override { return roomH_; }

    int surfaceWidth() const { return surfW_; }
    int surfaceHeight() const { return surfH_; }
    // Frames drawn, and frames actually shown: a frame identical to the one on screen is
    // not presented again (a still menu then costs next to nothing), except now and then.
    std::uint64_t framesDrawn() const { return drawn_; }
    // Frames whose calls were drawn into the surface: not those made of the same calls as the
    // frame before.
    std::uint64_t framesRendered() const { return rendered_; }
    std::uint64_t framesPresented() const { return presented_; }
    const char* driverName() const;
    // Frames shown by our own whole-factor blow-up rather than SDL's stretch.
    std::uint64_t framesBlownUp() const { return blownUp_; }
    // When the last frame presented was handed to the display, and how long handing it over
    // took (with vsync, mostly the wait for it), in ticks of SDL_GetPerformanceCounter.
    std::uint64_t lastPresentTicks() const { return presentedAt_; }
    std::uint64_t lastPresentCost() const { return presentCost_; }
    // RGBA bytes of the last finished frame (surface size), or of an image.
    std::vector<std::uint8_t> readLastFrame() const;
    std::vector<std::uint8_t> readImage(ImageId id, int& width, int& height) const;

  private:
    struct SpriteTextures {
        SDL_Texture* normal = nullptr;
        SDL_Texture* white = nullptr; // the same shapes in white, colour-modded for flat tints
        bool opaque = false;          // no pixel of the sheet lets anything through
        SDL_Texture* copy = nullptr;  // opaque, software renderer: the sheet in the frames' layout
    };
    struct OffscreenImage {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        unsigned generation = 0;  // the target-reset count it was made under
        std::uint64_t serial = 0; // tells a re-made image in a reused slot from the old one
        bool used = false;
    };

    SDL_Texture* makeTexture(const Image& image, bool white,
                             std::uint32_t format = SDL_PIXELFORMAT_RGBA32) const;
    SDL_Texture* makeTarget(int width, int height, std::uint32_t format) const;
    SpriteTextures& spriteTextures(const Sprite& s, bool white);
    SDL_Texture* fontTexture(const Font& f);
    void applyResets();
    void dropAllTextures();
    void makeSurface(); // (re)makes target_, black
    void drawGeometry(const std::vector<float>& xy, const std::vector<int>& indices, Color c, double alpha);
    // One draw call of the frame, noted for drawing at its end.
    struct Command {
        enum class Kind : std::uint8_t { Copy, CopyEx, WholeCopy, Fill, Geometry } kind = Kind::Copy;
        SDL_Texture* texture = nullptr;
        int src[4] = {};           // x, y, w, h in the texture
        float dst[4] = {};         // x, y, w, h on the surface
        float centre[2] = {};      // CopyEx: the turning point
        double angle = 0;          // CopyEx: SDL's, clockwise
        int flip = 0;              // CopyEx
        std::uint8_t rgba[4] = {}; // the tint, or the fill's colour
        BlendMode blend = BlendMode::Normal;
        // An opaque sprite drawn untinted, upright and unscaled: copied without blending,
        // which draws the same pixels for less.
        bool opaque = false;
        std::size_t first = 0, count = 0, firstIndex = 0, indexCount = 0; // Geometry
    };
    Command& note(Command::Kind kind);
    bool coversSurface(const Command& c) const;
    bool offSurface(const Command& c) const;
    bool drawThroughLayer(const Command& c);
    void drawNoted(); // the noted calls into the target being drawn, which then holds the last frame
    std::vector<std::uint8_t> readTexture(SDL_Texture* tex, int width, int height) const;
    template <class... T> void mix(const T&... values);
    bool presentBlownUp(SDL_Texture* frame, int outW, int outH, bool whole);
    // The current target's pixels into nextPixels_, in `format` (0: the frames' own).
    void readFrame(std::uint32_t format = 0);
    static int eventWatch(void* self, SDL_Event* ev);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool software_ = false; // SDL's software renderer: frames are blown up by presentBlownUp
    // The frames' pixel layout: the window's, so the stretch converts nothing.
    std::uint32_t windowFormat_ = 0;
    SDL_Texture* target_ = nullptr; // the render surface: the last finished frame until drawn again
    SDL_Texture* layer_ = nullptr;  // see-through, the surface's size: shapes are drawn through it
    bool inFrame_ = false;
    bool anyFinished_ = false;
    int surfW_ = 96, surfH_ = 160;
    int roomW_ = 96, roomH_ = 160;
    double kx_ = 1, ky_ = 1; // surface pixels per room pixel
    BlendMode blend_ = BlendMode::Normal;
    ScreenRect picture_;
    std::uint64_t presented_ = 0, drawn_ = 0, rendered_ = 0;
    // What the frame being drawn is made of, hashed call by call, and that of the frame on
    // screen. Window events and resets force the next present.
    std::uint64_t frameHash_ = 0, shownHash_ = 0;
    std::uint64_t finishedHash_ = 0; // what the last finished frame was made of
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Texture*> freedInFrame_; // images freed while the frame was noted
    int framesSinceShown_ = 0;
    bool forcePresent_ = true;
    // The frame last put in the window's pixels by presentBlownUp (empty: none, or SDL's
    // stretch showed the last one), where it went and in which surface.
    std::vector<std::uint32_t> shownPixels_, nextPixels_;
    std::uint64_t readAt_ = ~std::uint64_t(0); // the frame (count of rendered_) nextPixels_ holds
    ScreenRect shownPicture_;
    const void* shownSurface_ = nullptr;
    std::uint64_t blownUp_ = 0;
    std::uint64_t presentedAt_ = 0, presentCost_ = 0;

    std::unordered_map<const Sprite*, SpriteTextures> sprites_;
    const Sprite* lastSprite_ = nullptr; // the one looked up last, and its entry
    SpriteTextures* lastTextures_ = nullptr;
    std::unordered_map<const Font*, SDL_Texture*> fonts_;
    std::vector<OffscreenImage> images_;
    std::uint64_t imagesMade_ = 0;

    // Set from SDL's event watch; acted on at the next draw call.
    unsigned targetResets_ = 0, targetResetsSeen_ = 0;
    unsigned deviceResets_ = 0, deviceResetsSeen_ = 0;
};
