#include "backends/desktop/sdl_renderer.h"

#include "backends/desktop/upscale.h"
#include "engine/assets.h"
#include "engine/types.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// A frame identical to the one on screen is still presented this often (in steps), in case
// the window lost its picture without telling (it mostly tells: an exposed window forces a
// present at once).
constexpr int kPresentAtLeastEvery = 120;

Uint8 alphaByte(double alpha) { return Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)); }

// Whether the renderer's OpenGL is Mesa's rasteriser on the CPU (a machine without a GPU
// driver). SDL's own software renderer is much cheaper there: it draws the small surface
// and blits it, where a CPU-emulated GPU runs a whole pipeline on a dozen threads.
bool onEmulatedGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string_view n(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (n.find(soft) != std::string_view::npos) return true;
    return false;
}

// The 32-bit layout of `format` with its spare byte as alpha (itself if it has alpha).
std::uint32_t withAlpha(std::uint32_t format) {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32)
        return SDL_PIXELFORMAT_ARGB8888;
    if (a == 0) a = ~(r | g | b);
    const std::uint32_t out = SDL_MasksToPixelFormatEnum(32, r, g, b, a);
    return out == SDL_PIXELFORMAT_UNKNOWN ? std::uint32_t(SDL_PIXELFORMAT_ARGB8888) : out;
}

SDL_BlendMode sdlBlend(BlendMode m) {
    return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

template <class C> void tint(C& command, Color c, double alpha) {
    command.rgba[0] = c.r, command.rgba[1] = c.g, command.rgba[2] = c.b, command.rgba[3] = alphaByte(alpha);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, bool software) : window_(window) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A software renderer blits to the window's own pixels: SDL need not look for a GPU to
    // put them on screen (that look alone would load a whole OpenGL driver).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Vsync, unless the display refreshes slower than the game steps: waiting for it there
    // would hold the loop below 60 steps a second.
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate == 0 ||
        mode.refresh_rate >= 59)
        flags |= SDL_RENDERER_PRESENTVSYNC;
    if (!software && SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        renderer_ = SDL_CreateRenderer(window, -1, flags); // the driver the player asked for
    } else if (!software && openGlWorthTrying()) {
        renderer_ = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
        if (renderer_ && onEmulatedGl(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    software_ = std::string_view(driverName()) == "software";
    windowFormat_ = SDL_GetWindowPixelFormat(window);
    if (SDL_ISPIXELFORMAT_FOURCC(windowFormat_) || SDL_BYTESPERPIXEL(windowFormat_) != 4)
        windowFormat_ = SDL_PIXELFORMAT_ARGB8888;
    makeSurface();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    picture_ = fitWholePixels(outW, outH, roomW_, roomH_); // the pointer maps right before the first frame
    SDL_AddEventWatch(&SdlRenderer::eventWatch, this);
}

SdlRenderer::~SdlRenderer() {
    SDL_DelEventWatch(&SdlRenderer::eventWatch, this);
    dropAllTextures();
    if (target_) SDL_DestroyTexture(target_);
    if (layer_) SDL_DestroyTexture(layer_);
    SDL_DestroyRenderer(renderer_);
}

const char* SdlRenderer::driverName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "?";
}

int SdlRenderer::eventWatch(void* self, SDL_Event* ev) {
    auto* r = static_cast<SdlRenderer*>(self);
    if (ev->type == SDL_RENDER_TARGETS_RESET) ++r->targetResets_;
    if (ev->type == SDL_RENDER_DEVICE_RESET) ++r->deviceResets_;
    if (ev->type == SDL_RENDER_TARGETS_RESET || ev->type == SDL_RENDER_DEVICE_RESET ||
        ev->type == SDL_WINDOWEVENT)
        r->forcePresent_ = true;
    return 1;
}

// One multiply and shift a value (plain numbers and pointers of at most 8 bytes only, so no
// padding is hashed): a still screen hashes every call of every frame.
template <class... T> void SdlRenderer::mix(const T&... values) {
    auto one = [this](const auto& v) {
        static_assert(sizeof v <= 8);
        std::uint64_t word = 0;
        std::memcpy(&word, &v, sizeof v);
        frameHash_ = (frameHash_ ^ word) * 0x9E3779B97F4A7C15ull;
        frameHash_ ^= frameHash_ >> 29;
    };
    (one(values), ...);
}

// ---- textures ----

SDL_Texture* SdlRenderer::makeTexture(const Image& image, bool white, std::uint32_t format) const {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!tex) return nullptr;
    if (white) {
        std::vector<std::uint8_t> px(image.rgba);
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
        SDL_UpdateTexture(tex, nullptr, px.data(), image.width * 4);
    } else if (format != SDL_PIXELFORMAT_RGBA32) {
        std::vector<std::uint8_t> px(image.rgba.size());
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          image.width * 4, format, px.data(), image.width * 4);
        SDL_UpdateTexture(tex, nullptr, px.data(), image.width * 4);
    } else {
        SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    return tex;
}

SDL_Texture* SdlRenderer::makeTarget(int width, int height, std::uint32_t format) const {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (tex) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    return tex;
}

// Textures are made the first time a sprite or font is drawn, keyed by its address: fonts
// made at run time (the outlined one) need no registration.
SdlRenderer::SpriteTextures& SdlRenderer::spriteTextures(const Sprite& s, bool white) {
    // Runs of the same sprite (a ball's after-images) skip the lookup.
    if (&s != lastSprite_) {
        lastSprite_ = &s;
        lastTextures_ = &sprites_[&s];
    }
    SpriteTextures& t = *lastTextures_;
    SDL_Texture*& tex = white ? t.white : t.normal;
    if (tex) return t;
    if (!t.normal && !t.white) { // the sheet's first texture: whether it is opaque, once
        const std::vector<std::uint8_t>& px = s.sheet.rgba;
        t.opaque = !px.empty();
        for (std::size_t i = 3; i < px.size() && t.opaque; i += 4) t.opaque = px[i] == 255;
    }
    tex = makeTexture(s.sheet, white);
    return t;
}

SDL_Texture* SdlRenderer::fontTexture(const Font& f) {
    SDL_Texture*& tex = fonts_[&f];
    if (!tex) tex = makeTexture(f.image, false);
    return tex;
}

void SdlRenderer::makeSurface() {
    if (target_) SDL_DestroyTexture(target_);
    if (layer_) SDL_DestroyTexture(layer_), layer_ = nullptr;
    target_ = makeTarget(surfW_, surfH_, windowFormat_);
    if (!target_) throw std::runtime_error(std::string("cannot make the render surface: ") + SDL_GetError());
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    anyFinished_ = false;
}

void SdlRenderer::dropAllTextures() {
    for (auto& [sprite, t] : sprites_) {
        if (t.normal) SDL_DestroyTexture(t.normal);
        if (t.white) SDL_DestroyTexture(t.white);
        if (t.copy) SDL_DestroyTexture(t.copy);
    }
    sprites_.clear();
    lastSprite_ = nullptr;
    for (auto& [font, t] : fonts_)
        if (t) SDL_DestroyTexture(t);
    fonts_.clear();
    for (OffscreenImage& im : images_)
        if (im.texture) SDL_DestroyTexture(im.texture), im.texture = nullptr;
}

// A lost render target takes the off-screen images with it; a lost device takes every
// texture, so sprites and fonts are made again on their next draw.
void SdlRenderer::applyResets() {
    // Calls noted before a reset may name textures it took: the frame starts over from here.
    if (deviceResets_ != deviceResetsSeen_ || targetResets_ != targetResetsSeen_) {
        commands_.clear();
        vertices_.clear();
        indices_.clear();
    }
    if (deviceResets_ != deviceResetsSeen_) {
        deviceResetsSeen_ = deviceResets_;
        dropAllTextures();
        makeSurface();
    }
    if (targetResets_ != targetResetsSeen_) {
        targetResetsSeen_ = targetResets_;
        for (OffscreenImage& im : images_)
            if (im.texture) SDL_DestroyTexture(im.texture), im.texture = nullptr;
        anyFinished_ = false;
    }
}

// ---- the frame ----

void SdlRenderer::setSurfaceSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == surfW_ && height == surfH_)) return;
    surfW_ = width;
    surfH_ = height;
    forcePresent_ = true;
    makeSurface();
}

void SdlRenderer::beginFrame(int roomWidth, int roomHeight) {
    applyResets();
    roomW_ = roomWidth > 0 ? roomWidth : surfW_;
    roomH_ = roomHeight > 0 ? roomHeight : surfH_;
    kx_ = double(surfW_) / roomW_;
    ky_ = double(surfH_) / roomH_;
    inFrame_ = true;
    blend_ = BlendMode::Normal;
    frameHash_ = 14695981039346656037ull;
    mix(surfW_, surfH_, roomW_, roomH_);
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

SdlRenderer::Command& SdlRenderer::note(Command::Kind kind) {
    Command& c = commands_.emplace_back();
    c.kind = kind;
    c.blend = blend_;
    return c;
}

// Whether an opaque copy fills the whole surface. SDL places a copy at whole pixels, so
// whole-pixel edges are where it lands.
bool SdlRenderer::coversSurface(const Command& c) const {
    for (float v : c.dst)
        if (v != std::floor(v)) return false;
    return c.opaque && c.dst[0] <= 0 && c.dst[1] <= 0 && c.dst[0] + c.dst[2] >= float(surfW_) &&
           c.dst[1] + c.dst[3] >= float(surfH_);
}

// Whether a copy or fill lands wholly outside the surface (walls just past the room's edges),
// so drawing it would change nothing. A turned copy may reach past its rectangle: never.
bool SdlRenderer::offSurface(const Command& c) const {
    if (c.kind == Command::Kind::Geometry ||
        (c.kind == Command::Kind::CopyEx && std::fmod(c.angle, 360) != 0))
        return false;
    return c.dst[0] >= float(surfW_) || c.dst[1] >= float(surfH_) || c.dst[0] + c.dst[2] <= 0 ||
           c.dst[1] + c.dst[3] <= 0;
}

// SDL's software renderer blends a shape one triangle at a time, each through a surface it
// makes and frees for it: a ring of a few hundred triangles costs tens of microseconds. The
// same pixels come of filling the triangles unblended into a see-through layer (each pixel
// of the shape takes the colour with its alpha, as in those surfaces) and blending the
// layer's box onto the frame with the same copy. False when not worth it or not possible.
bool SdlRenderer::drawThroughLayer(const Command& c) {
    constexpr std::size_t kManyTriangles = 8;
    if (!software_ || c.blend != BlendMode::Normal || c.indexCount < 3 * kManyTriangles) return false;
    float x0 = float(surfW_), y0 = float(surfH_), x1 = 0, y1 = 0;
    for (std::size_t i = c.first; i < c.first + c.count; ++i) {
        const SDL_FPoint p = vertices_[i].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    SDL_Rect box{int(std::max(0.0f, std::floor(x0))), int(std::max(0.0f, std::floor(y0))), 0, 0};
    box.w = std::min(surfW_, int(std::ceil(x1)) + 1) - box.x;
    box.h = std::min(surfH_, int(std::ceil(y1)) + 1) - box.y;
    if (box.w <= 0 || box.h <= 0) return true; // wholly outside: nothing to draw
    if (!layer_) layer_ = makeTarget(surfW_, surfH_, SDL_PIXELFORMAT_ARGB8888);
    if (!layer_) return false;
    SDL_SetRenderTarget(renderer_, layer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &box);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data() + c.first, int(c.count),
                       indices_.data() + c.firstIndex, int(c.indexCount));
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(layer_, 255, 255, 255);
    SDL_SetTextureAlphaMod(layer_, 255);
    SDL_RenderCopy(renderer_, layer_, &box, &box);
    return true;
}

void SdlRenderer::drawNoted() {
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // A background that fills the surface leaves nothing of the black to show.
    if (commands_.empty() || !coversSurface(commands_.front())) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (const Command& c : commands_) {
        if (offSurface(c)) continue;
        const SDL_Rect src{c.src[0], c.src[1], c.src[2], c.src[3]};
        const SDL_FRect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
        if (c.texture) {
            SDL_SetTextureColorMod(c.texture, c.rgba[0], c.rgba[1], c.rgba[2]);
            SDL_SetTextureAlphaMod(c.texture, c.rgba[3]);
            SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : sdlBlend(c.blend));
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(c.blend));
        }
        switch (c.kind) {
        case Command::Kind::Copy:
            SDL_RenderCopyF(renderer_, c.texture, &src, &dst);
            break;
        case Command::Kind::WholeCopy:
            SDL_RenderCopyF(renderer_, c.texture, nullptr, &dst);
            break;
        case Command::Kind::CopyEx: {
            const SDL_FPoint centre{c.centre[0], c.centre[1]};
            SDL_RenderCopyExF(renderer_, c.texture, &src, &dst, c.angle, &centre, SDL_RendererFlip(c.flip));
            break;
        }
        case Command::Kind::Fill:
            SDL_SetRenderDrawColor(renderer_, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
            SDL_RenderFillRectF(renderer_, &dst);
            break;
        case Command::Kind::Geometry:
            if (!drawThroughLayer(c))
                SDL_RenderGeometry(renderer_, nullptr, vertices_.data() + c.first, int(c.count),
                                   indices_.data() + c.firstIndex, int(c.indexCount));
            break;
        }
    }
    anyFinished_ = true;
    finishedHash_ = frameHash_;
    ++rendered_;
}

void SdlRenderer::endFrame() {
    inFrame_ = false;
    ++drawn_;
    // Calls made of the same as the last finished frame's draw the same picture again: it is
    // there already.
    const bool drawNow = !anyFinished_ || frameHash_ != finishedHash_;
    if (drawNow) {
        drawNoted();
        // The software renderer's frame is blown up from our own copy of it (when the last
        // picture was a whole multiple of it), read while the surface is still the target.
        if (software_ && picture_.w % surfW_ == 0) readFrame();
    }
    for (SDL_Texture* t : freedInFrame_) SDL_DestroyTexture(t);
    freedInFrame_.clear();
    SDL_Texture* frame = target_;

    SDL_SetRenderTarget(renderer_, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    picture_ = fitWholePixels(outW, outH, roomW_, roomH_);
    mix(outW, outH);
    const bool same = frameHash_ == shownHash_;
    if (!forcePresent_ && same && ++framesSinceShown_ < kPresentAtLeastEvery) {
        if (drawNow) SDL_RenderFlush(renderer_); // the frame is still drawn, for captureLastFrame
        return;
    }
    // A forced present or the periodic one of a still frame paints the whole window again.
    const bool whole = forcePresent_ || same;
    forcePresent_ = false;
    shownHash_ = frameHash_;
    framesSinceShown_ = 0;
    if (software_ && presentBlownUp(frame, outW, outH, whole)) {
        ++presented_;
        ++blownUp_;
        return;
    }
    shownPixels_.clear();
    // Black bars only where the picture leaves some; a window of the room's shape is all picture.
    if (picture_.w != outW || picture_.h != outH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_Rect dst{picture_.x, picture_.y, picture_.w, picture_.h};
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    // Pixel-sharp when blown up; a window smaller than the frame shrinks it smoothly.
    SDL_SetTextureScaleMode(frame, picture_.w < surfW_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(frame, 255, 255, 255);
    SDL_SetTextureAlphaMod(frame, 255);
    SDL_RenderCopy(renderer_, frame, nullptr, &dst);
    SDL_RenderFlush(renderer_);
    const std::uint64_t handing = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer_);
    presentedAt_ = SDL_GetPerformanceCounter();
    presentCost_ = presentedAt_ - handing;
    ++presented_;
}

// SDL's software stretch is most of what a frame costs on a machine without a GPU. When the
// picture is a whole multiple of the frame, the frame is read back (it is small), compared
// with the one shown, and the rows that differ are blown up into the window's own pixels and
// sent to the screen; bars are painted only with the whole window. False when this does not
// apply (a picture smaller than the frame or not a whole multiple of it, no window pixels).
bool SdlRenderer::presentBlownUp(SDL_Texture* frame, int outW, int outH, bool whole) {
    const int k = picture_.w / surfW_;
    if (k < 1 || picture_.w != k * surfW_ || picture_.h != k * surfH_) return false;
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws || ws->w != outW || ws->h != outH || ws->format->BytesPerPixel != 4) return false;
    if (readAt_ != rendered_ || ws->format->format != windowFormat_) {
        SDL_SetRenderTarget(renderer_, frame);
        readFrame(ws->format->format);
        SDL_SetRenderTarget(renderer_, nullptr);
        if (readAt_ != rendered_) return false;
    }

    whole = whole || shownPixels_.size() != nextPixels_.size() || shownPicture_ != picture_ ||
            shownSurface_ != ws;
    if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return false;
    if (whole && (picture_.w != outW || picture_.h != outH))
        SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    auto* origin =
        static_cast<std::uint8_t*>(ws->pixels) + std::ptrdiff_t(picture_.y) * ws->pitch + picture_.x * 4;
    PixelBox box = blowUp(nextPixels_.data(), whole ? nullptr : shownPixels_.data(), surfW_, surfH_, k,
                          origin, ws->pitch);
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    // Hashed differently but drawn the same, the screen is right already.
    if (whole || box.w > 0) {
        SDL_Rect sent = whole
                            ? SDL_Rect{0, 0, outW, outH}
                            : SDL_Rect{picture_.x + box.x * k, picture_.y + box.y * k, box.w * k, box.h * k};
        const std::uint64_t handing = SDL_GetPerformanceCounter();
        SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
        presentedAt_ = SDL_GetPerformanceCounter();
        presentCost_ = presentedAt_ - handing;
    } else {
        presentedAt_ = SDL_GetPerformanceCounter();
        presentCost_ = 0;
    }
    shownPixels_.swap(nextPixels_);
    readAt_ = ~std::uint64_t(0);
    shownPicture_ = picture_;
    shownSurface_ = ws;
    return true;
}

void SdlRenderer::readFrame(std::uint32_t format) {
    nextPixels_.resize(std::size_t(surfW_) * std::size_t(surfH_));
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, format ? format : windowFormat_,
                                           nextPixels_.data(), surfW_ * 4) == 0;
    readAt_ = read ? rendered_ : ~std::uint64_t(0);
}

void SdlRenderer::setBlendMode(BlendMode mode) {
    blend_ = mode;
    mix(int(mode));
}

// ---- sprites and glyphs ----

void SdlRenderer::drawSprite(const SpriteDraw& d) {
    if (!d.sprite || d.alpha <= 0 || d.xScale == 0 || d.yScale == 0) return;
    const Sprite& s = *d.sprite;
    SpriteTextures& textures = spriteTextures(s, d.flat);
    SDL_Texture* tex = d.flat ? textures.white : textures.normal;
    if (!tex) return;
    int frames = std::max(1, s.frames);
    int frame = ((d.frame % frames) + frames) % frames;
    SDL_Rect src{frame * s.width, 0, s.width, s.height};

    // A negative scale mirrors the sprite about its origin: the texture is flipped inside
    // the rectangle and the origin measured from the other edge.
    double sx = std::abs(d.xScale) * kx_, sy = std::abs(d.yScale) * ky_;
    double ox = d.xScale >= 0 ? s.originX : s.width - s.originX;
    double oy = d.yScale >= 0 ? s.originY : s.height - s.originY;
    mix(&s, frame, d.x, d.y, d.xScale, d.yScale, d.angle, d.blend.r, d.blend.g, d.blend.b, d.alpha, d.flat);
    Command& c = note(Command::Kind::CopyEx);
    c.texture = tex;
    c.src[0] = src.x, c.src[1] = src.y, c.src[2] = src.w, c.src[3] = src.h;
    c.dst[0] = float(d.x * kx_ - ox * sx), c.dst[1] = float(d.y * ky_ - oy * sy);
    c.dst[2] = float(s.width * sx), c.dst[3] = float(s.height * sy);
    c.centre[0] = float(ox * sx), c.centre[1] = float(oy * sy);
    c.angle = -d.angle; // our angles turn counterclockwise on screen, SDL's clockwise
    c.flip = (d.xScale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.yScale < 0 ? SDL_FLIP_VERTICAL : 0);
    tint(c, d.blend, d.alpha);
    c.opaque = textures.opaque && !d.flat && blend_ == BlendMode::Normal && c.flip == 0 &&
               std::fmod(c.angle, 360) == 0 && c.dst[2] == float(s.width) && c.dst[3] == float(s.height) &&
               std::min({c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]}) == 255;
    // The software renderer copies fastest between surfaces of one pixel layout: such a copy
    // of the sheet is kept for these (with an alpha channel: one without would be run-length
    // coded, and slower).
    if (c.opaque && software_) {
        if (!textures.copy) textures.copy = makeTexture(s.sheet, false, withAlpha(windowFormat_));
        if (textures.copy) c.texture = textures.copy;
    }
}

void SdlRenderer::drawGlyph(const Font& font, int gx, int gy, int gw, int gh, double x, double y,
                            double scale, Color color, double alpha) {
    if (alpha <= 0 || gw <= 0 || gh <= 0) return;
    SDL_Texture* tex = fontTexture(font);
    if (!tex) return;
    mix(&font, gx, gy, gw, gh, x, y, scale, color.r, color.g, color.b, alpha);
    Command& c = note(Command::Kind::Copy);
    c.texture = tex;
    c.src[0] = gx, c.src[1] = gy, c.src[2] = gw, c.src[3] = gh;
    c.dst[0] = float(x * kx_), c.dst[1] = float(y * ky_);
    c.dst[2] = float(gw * scale * kx_), c.dst[3] = float(gh * scale * ky_);
    tint(c, color, alpha);
}

// ---- shapes ----

void SdlRenderer::fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (alpha <= 0) return;
    mix(1, x1, y1, x2, y2, c.r, c.g, c.b, alpha);
    Command& f = note(Command::Kind::Fill);
    f.dst[0] = float(std::min(x1, x2) * kx_), f.dst[1] = float(std::min(y1, y2) * ky_);
    f.dst[2] = float(std::abs(x2 - x1) * kx_), f.dst[3] = float(std::abs(y2 - y1) * ky_);
    tint(f, c, alpha);
}

void SdlRenderer::drawGeometry(const std::vector<float>& xy, const std::vector<int>& indices, Color c,
                               double alpha) {
    SDL_Color col{c.r, c.g, c.b, alphaByte(alpha)};
    for (float f : xy) mix(f);
    mix(2, col.r, col.g, col.b, col.a);
    Command& g = note(Command::Kind::Geometry);
    g.first = vertices_.size(), g.count = xy.size() / 2;
    g.firstIndex = indices_.size(), g.indexCount = indices.size();
    for (std::size_t i = 0; i < g.count; ++i)
        vertices_.push_back(SDL_Vertex{{xy[2 * i], xy[2 * i + 1]}, col, {0, 0}});
    indices_.insert(indices_.end(), indices.begin(), indices.end());
}

// A ring one room pixel wide, centred on the radius.
void SdlRenderer::circleOutline(double x, double y, double r, Color c, double alpha) {
    if (alpha <= 0 || r < 0) return;
    double cx = x * kx_, cy = y * ky_, k = (kx_ + ky_) / 2;
    double inner = std::max(0.0, (r - 0.5) * k), outer = (r + 0.5) * k;
    int segments = std::clamp(int(outer * 2), 16, 128);
    std::vector<float> xy;
    std::vector<int> idx;
    xy.reserve(std::size_t(segments) * 4);
    idx.reserve(std::size_t(segments) * 6);
    for (int i = 0; i < segments; ++i) {
        double a = 2 * std::numbers::pi * i / segments;
        double ca = std::cos(a), sa = std::sin(a);
        xy.insert(xy.end(), {float(cx + inner * ca), float(cy + inner * sa), float(cx + outer * ca),
                             float(cy + outer * sa)});
        int in0 = 2 * i, out0 = in0 + 1, in1 = (2 * i + 2) % (2 * segments), out1 = in1 + 1;
        idx.insert(idx.end(), {in0, out0, out1, in0, out1, in1});
    }
    drawGeometry(xy, idx, c, alpha);
}

void SdlRenderer::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
    if (alpha <= 0) return;
    double ax = x1 * kx_, ay = y1 * ky_, bx = x2 * kx_, by = y2 * ky_;
    double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    if (len == 0) return;
    // Never thinner than one pixel of the surface, so a thin line does not vanish.
    double half = std::max(width * (kx_ + ky_) / 2, 1.0) / 2;
    double nx = -dy / len * half, ny = dx / len * half;
    std::vector<float> xy{float(ax + nx), float(ay + ny), float(bx + nx), float(by + ny),
                          float(bx - nx), float(by - ny), float(ax - nx), float(ay - ny)};
    drawGeometry(xy, {0, 1, 2, 0, 2, 3}, c, alpha);
}

// ---- off-screen images ----

ImageId SdlRenderer::makeEmptyImage(int width, int height) {
    applyResets();
    if (width <= 0 || height <= 0) return -1;
    SDL_Texture* tex = makeTarget(width, height, SDL_PIXELFORMAT_ARGB8888);
    if (!tex) return -1;
    SDL_SetRenderTarget(renderer_, tex);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    std::size_t slot = 0;
    while (slot < images_.size() && images_[slot].used) ++slot;
    if (slot == images_.size()) images_.emplace_back();
    images_[slot] = OffscreenImage{tex, width, height, targetResetsSeen_, ++imagesMade_, true};
    return ImageId(slot);
}

ImageId SdlRenderer::captureLastFrame() {
    ImageId id = makeEmptyImage(surfW_, surfH_);
    if (id < 0 || !anyFinished_) return id;
    SDL_SetRenderTarget(renderer_, images_[std::size_t(id)].texture);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(target_, 255, 255, 255);
    SDL_SetTextureAlphaMod(target_, 255);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return id;
}

bool SdlRenderer::imageExists(ImageId id) const {
    if (id < 0 || std::size_t(id) >= images_.size()) return false;
    const OffscreenImage& im = images_[std::size_t(id)];
    // A reset reported but not yet acted on already counts as lost.
    return im.used && im.texture && im.generation == targetResets_ && deviceResets_ == deviceResetsSeen_;
}

void SdlRenderer::freeImage(ImageId id) {
    if (id < 0 || std::size_t(id) >= images_.size()) return;
    OffscreenImage& im = images_[std::size_t(id)];
    // One the frame being noted has drawn goes once the frame is drawn.
    if (im.texture) {
        if (inFrame_) freedInFrame_.push_back(im.texture);
        else
            SDL_DestroyTexture(im.texture);
    }
    im = OffscreenImage{};
}

void SdlRenderer::drawImageStretched(ImageId id, double x, double y, double w, double h) {
    applyResets();
    if (!imageExists(id)) return;
    SDL_Texture* tex = images_[std::size_t(id)].texture;
    mix(3, images_[std::size_t(id)].serial, x, y, w, h);
    Command& c = note(Command::Kind::WholeCopy);
    c.texture = tex;
    c.dst[0] = float(x * kx_), c.dst[1] = float(y * ky_), c.dst[2] = float(w * kx_),
    c.dst[3] = float(h * ky_);
    tint(c, kWhite, 1);
}

// ---- reading back (tests, benchmarks) ----

std::vector<std::uint8_t> SdlRenderer::readTexture(SDL_Texture* tex, int width, int height) const {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, tex);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width * 4);
    SDL_SetRenderTarget(renderer_, was);
    return px;
}

std::vector<std::uint8_t> SdlRenderer::readLastFrame() const { return readTexture(target_, surfW_, surfH_); }

std::vector<std::uint8_t> SdlRenderer::readImage(ImageId id, int& width, int& height) const {
    if (!imageExists(id)) return {};
    const OffscreenImage& im = images_[std::size_t(id)];
    width = im.width;
    height = im.height;
    return readTexture(im.texture, width, height);
}
