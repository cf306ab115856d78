/*
 * Backends for running without devices: drawing and sound calls are dropped and input stays idle.
 * The window and the storage do keep state, so a query returns what was set or written earlier.
 * That state belongs to each object and ends with it.
 */
#pragma once
// Backends that do nothing, standing in for any the World is not given (a test of pure
// logic needs no renderer). Storage keeps files in memory.
#include "engine/interfaces.h"

#include <map>
#include <string>

class NullRenderer : public Renderer {
  public:
    void setSurfaceSize(int, int) override {}
    void beginFrame(int, int) override {}
    void endFrame() override {}
    void setBlendMode(BlendMode) override {}
    void drawSprite(const SpriteDraw&) override {}
    void drawGlyph(const Font&, int, int, int, int, double, double, double, Color, double) override {}
    void fillRect(double, double, double, double, Color, double) override {}
    void circleOutline(double, double, double, Color, double) override {}
    void line(double, double, double, double, double, Color, double) override {}
    // The id for no image, in keeping with imageExists, which is false for every id.
    ImageId captureLastFrame() override { return -1; }
    bool imageExists(ImageId) const override { return false; }
    ImageId makeEmptyImage(int, int) override { return -1; }
    void freeImage(ImageId) override {}
    void drawImageStretched(ImageId, double, double, double, double) override {}
};

class NullAudio : public Audio {
  public:
    // No sound ever starts, so both playing queries can answer false whatever was asked for.
    SoundHandle play(std::string_view, double, double, bool) override { return kNoSound; }
    bool isPlaying(SoundHandle) const override { return false; }
    bool isAssetPlaying(std::string_view) const override { return false; }
    void stop(SoundHandle) override {}
    void stopAsset(std::string_view) override {}
    void setGain(SoundHandle, double) override {}
};

class NullInput : public Input {
  public:
    // Every poll gives the defaults: pointer at (0, 0), nothing held or pressed, and no request to
    // quit, so a loop needs another way to end.
    InputState poll() override { return InputState{}; }
};

// The size is 0 by 0 until setSize is called, and switching to fullscreen leaves it unchanged.
class NullWindow : public Window {
  public:
    void setFullscreen(bool on) override { fullscreen_ = on; }
    bool isFullscreen() const override { return fullscreen_; }
    void setSize(int w, int h) override { w_ = w, h_ = h; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void center() override {}

  private:
    bool fullscreen_ = false;
    int w_ = 0, h_ = 0;
};

// writeTogether, writeLike and readChecked are inherited and end up in write and read here. Writes
// take effect at once, so the inherited flush has nothing to wait for.
class MemoryStorage : public Storage {
  public:
    bool exists(std::string_view name) const override { return files_.count(std::string(name)) != 0; }
    std::optional<std::string> read(std::string_view name) const override {
        auto it = files_.find(std::string(name));
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }
    bool write(std::string_view name, std::string_view bytes) override {
        // Stores its own copy, replacing any earlier file of that name.
        files_[std::string(name)] = std::string(bytes);
        return true;
    }
    bool moveAside(std::string_view name, std::string_view to) override {
        auto it = files_.find(std::string(name));
        if (it == files_.end()) return false;
        // Replaces any file already at the new name. Adding a map entry leaves `it` valid, so its
        // bytes can still be moved out.
        files_[std::string(to)] = std::move(it->second);
        files_.erase(std::string(name));
        return true;
    }

  private:
    std::map<std::string, std::string> files_;
};

// Holds the backends by value, so it must outlive whatever refers to them.
struct NullBackends {
    NullRenderer renderer;
    NullAudio audio;
    NullInput input;
    NullWindow window;
    MemoryStorage storage;
};
