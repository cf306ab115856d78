#pragma once
// The browser's backends: drawing on a Canvas 2D surface shown scaled by a whole factor and
// letterboxed in the page, Web Audio, the pointer, touch and keys, the page as the window,
// and the saved files in a folder the browser keeps in its persistent storage. The browser
// side of each lives in web_library.js.
#include "engine/folder_storage.h"
#include "engine/interfaces.h"
#include "engine/virtual_pointer.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class Assets;
struct Image;

class WebRenderer : public Renderer {
  public:
    WebRenderer();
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

    std::uint64_t framesPresented() const { return presented_; }
    // Hands every sprite sheet and font to the page now, so no first draw of one waits for it.
    void preload(const Assets& assets);

  private:
    // A sheet (a sprite's or a font's pixels) in one tint, as the page holds it.
    using TintKey = std::tuple<const Image*, std::uint32_t, bool>; // image, rgb, flat
    int sheet(const Image& image, Color tint, bool flat);

    int surfW_ = 96, surfH_ = 160;
    double kx_ = 1, ky_ = 1; // surface pixels per room pixel
    std::uint64_t presented_ = 0;
    bool anyFinished_ = false;
    std::map<TintKey, int> sheets_;
    std::vector<bool> images_; // off-screen images by id: in use
    int nextSheet_;
};

class WebAudio : public Audio {
  public:
    // Fetches every sound and song of `assets` behind the first picture; each plays once it
    // has arrived and the player has pressed something, as browsers require.
    explicit WebAudio(const Assets& assets);
    SoundHandle play(std::string_view asset, double gain, double pitch, bool loop) override;
    bool isPlaying(SoundHandle h) const override;
    bool isAssetPlaying(std::string_view asset) const override;
    void stop(SoundHandle h) override;
    void stopAsset(std::string_view asset) override;
    void setGain(SoundHandle h, double gain) override;
};

// The mouse and fingers move the pointer; keys steer it through a virtual pointer of their
// own (steering in play, focus from button to button in menus), as on the desktop, until
// the mouse moves again.
class WebInput : public Input {
  public:
    void setMenuTargets(const MenuTargets* shown) { shown_ = shown; }
    InputState poll() override;

  private:
    const MenuTargets* shown_ = nullptr;
    VirtualPointer pointer_;
    bool virtualActive_ = false;
};

// The page is the window: its size is the browser's, full screen is the browser's.
class WebWindow : public Window {
  public:
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    void setSize(int, int) override {}
    int width() const override;
    int height() const override;
    void center() override {}
};

// The saved files in a folder that the browser keeps in IndexedDB: each write goes through
// FolderStorage (a temporary file renamed over the old one) and the folder is then handed to
// the browser's storage in one transaction, so a reload finds either the old file or the new.
class WebStorage : public Storage {
  public:
    explicit WebStorage(std::filesystem::path dir) : folder_(std::move(dir)) {}
    bool exists(std::string_view name) const override { return folder_.exists(name); }
    std::optional<std::string> read(std::string_view name) const override { return folder_.read(name); }
    ReadResult readChecked(std::string_view name) const override { return folder_.readChecked(name); }
    bool write(std::string_view name, std::string_view bytes) override;
    bool writeTogether(const FolderStorage::Files& files) override;
    bool isNotAFile(std::string_view name) const override { return folder_.isNotAFile(name); }
    // The folder's own failures, and once the browser's storage refusing the saves.
    std::vector<Failure> takeFailures() override;
    std::vector<std::string> takeNotes() override { return folder_.takeNotes(); }

  private:
    FolderStorage folder_;
};

// Connects the page's events, sizes the canvas and opens the sound context.
void startWebPage();
