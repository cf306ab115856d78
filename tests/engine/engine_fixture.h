#pragma once
// Small worlds for engine tests: sprites made from pixel grids, a renderer that records
// what it is asked to draw, and input the test sets by hand.
#include "engine/null_backends.h"
#include "engine/room.h"
#include "engine/world.h"

#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// A sprite from rows of text, one string per row, frames side by side: '#' opaque, '.' clear.
inline Sprite gridSprite(std::string name, const std::vector<std::string>& rows, int frames = 1,
                         double ox = 0, double oy = 0, bool precise = true) {
    Sprite s;
    s.name = std::move(name);
    s.height = int(rows.size());
    s.width = int(rows.empty() ? 0 : rows[0].size()) / frames;
    s.frames = frames;
    s.originX = ox, s.originY = oy;
    s.precise = precise;
    s.sheet.width = s.width * frames;
    s.sheet.height = s.height;
    s.sheet.rgba.assign(std::size_t(s.sheet.width * s.sheet.height * 4), 255);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.sheet.width; ++x)
            s.sheet.rgba[std::size_t((y * s.sheet.width + x) * 4 + 3)] =
                rows[std::size_t(y)][std::size_t(x)] == '#' ? 255 : 0;
    return s;
}

// A filled w x h rectangle.
inline Sprite boxSprite(std::string name, int w, int h, double ox = 0, double oy = 0, int frames = 1,
                        bool precise = false) {
    return gridSprite(std::move(name),
                      std::vector<std::string>(std::size_t(h), std::string(std::size_t(w * frames), '#')),
                      frames, ox, oy, precise);
}

// A filled disc of the given diameter, origin at its centre.
inline Sprite discSprite(std::string name, int d) {
    std::vector<std::string> rows;
    const double c = d / 2.0;
    for (int y = 0; y < d; ++y) {
        std::string row;
        for (int x = 0; x < d; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            row += dx * dx + dy * dy <= c * c ? '#' : '.';
        }
        rows.push_back(row);
    }
    return gridSprite(std::move(name), rows, 1, c, c, true);
}

struct DrawCall {
    DrawCall(std::string w, double x_ = 0, double y_ = 0, double a = 1, Color c = kWhite)
        : what(std::move(w)), x(x_), y(y_), alpha(a), color(c) {}
    std::string
        what; // "sprite:NAME", "flat:NAME", "glyph", "rect", "circle", "line", "begin", "end", "blend:*"
    double x = 0, y = 0;
    double alpha = 1;
    Color color;
};

class RecordingRenderer : public NullRenderer {
  public:
    void beginFrame(int, int) override { calls.emplace_back("begin"); }
    void endFrame() override { calls.emplace_back("end"); }
    void setSurfaceSize(int w, int h) override { surfaceW = w, surfaceH = h; }
    void setBlendMode(BlendMode m) override {
        calls.emplace_back(m == BlendMode::Additive ? "blend:add" : "blend:normal");
    }
    void drawSprite(const SpriteDraw& d) override {
        calls.push_back(
            {std::string(d.flat ? "flat:" : "sprite:") + d.sprite->name, d.x, d.y, d.alpha, d.blend});
        sprites.push_back(d);
    }
    void drawGlyph(const Font&, int, int, int, int, double x, double y, double, Color c, double a) override {
        calls.push_back({"glyph", x, y, a, c});
    }
    void fillRect(double x1, double y1, double, double, Color c, double a) override {
        calls.push_back({"rect", x1, y1, a, c});
    }
    void circleOutline(double x, double y, double, Color c, double a) override {
        calls.push_back({"circle", x, y, a, c});
    }
    void line(double x1, double y1, double, double, double, Color c, double a) override {
        calls.push_back({"line", x1, y1, a, c});
    }
    // The names of the sprites drawn, in order.
    std::vector<std::string> spriteNames() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.what.rfind("sprite:", 0) == 0) out.push_back(c.what.substr(7));
        return out;
    }
    std::vector<DrawCall> calls;
    std::vector<SpriteDraw> sprites;
    int surfaceW = 0, surfaceH = 0;
};

class HandInput : public Input {
  public:
    InputState poll() override {
        InputState out = state;
        state.pressed = false;
        return out;
    }
    InputState state;
};

// A world over hand-made assets with a recording renderer and hand-set input.
struct EngineWorld {
    EngineWorld() : world(assets, Backends{&renderer, nullptr, &input, nullptr, nullptr}, 7) {
        RoomData room;
        room.name = "test";
        assets.addRoom(room);
        world.startFirstRoom();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step();
    }
    Assets assets;
    RecordingRenderer renderer;
    HandInput input;
    World world;
};

} // namespace enginetest
