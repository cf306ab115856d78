#pragma once
// Loaded asset data, shared by every backend. Manifests live in the asset folder:
//   sprites.json  {"spr_ball": {"file": "sprites/spr_ball.png", "width": 4, "height": 4,
//                  "frames": 1, "originX": 2, "originY": 2, "mask": "precise" | "box"}, ...}
//                 A sheet holds its frames side by side, frame i at x = i * width.
//   sounds.json   {"snd_bounce": {"file": "sounds/snd_bounce.wav", "seconds": 0.12}, ...}
//                 (songs are .ogg files, streamed by the desktop backend)
//   fonts.json    {"fnt_teeny": {"file": "fonts/fnt_teeny.png", "lineHeight": 7,
//                  "glyphs": [[x, y, w, h, xOffset, yOffset, advance], ...]}}  codes 32..126
//   curves.json   {"curves": [{"name": "ac_orbit", "channels": {"curve1": [[pos, value], ...]}}]}
//   rooms/rooms.json {"order": ["startup", "title", "tutorial", "game"]}
//   rooms/NAME.json  see room.h
#include "engine/geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Positions, origins, depths and curve values in asset files lie within this distance of 0
// (the rooms are 96 x 160); farther is a damaged file, whose numbers would overflow later.
inline constexpr double kAssetFar = 1e6;
// A number of an asset file, checked: finite and within [min, max] (assetInt: whole), else an
// AssetError saying "WHAT must be ...". `what` names the file and the field.
double assetReal(const nlohmann::json& value, const std::string& what, double min, double max);
int assetInt(const nlohmann::json& value, const std::string& what, int min, int max);

// RGBA8 pixels, row-major, 0xAABBGGRR in memory order r, g, b, a.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4
    std::uint8_t alphaAt(int px, int py) const { return rgba[std::size_t((py * width + px) * 4 + 3)]; }
};

struct Sprite {
    std::string name;
    int width = 0, height = 0, frames = 1;
    double originX = 0, originY = 0;
    bool precise = true; // precise: per-pixel alpha masks; otherwise the bounding box
    Image sheet;         // frames side by side
    // Opaque pixels of each frame (alpha >= 128), width * height each, 1 = solid.
    std::vector<std::vector<std::uint8_t>> masks;
    // Bounding box of the mask in sprite-local pixels (union over frames), relative to the
    // sprite's top-left corner; right/bottom are exclusive.
    Box localBox;
    bool solidAt(int frame, int px, int py) const;
};

struct Glyph {
    int x = 0, y = 0, w = 0, h = 0, xOffset = 0, yOffset = 0, advance = 0;
};

struct Font {
    std::string name;
    int lineHeight = 8;
    Image image;
    Glyph glyphs[95]; // codes 32..126
    const Glyph* glyph(char c) const { return (c >= 32 && c <= 126) ? &glyphs[c - 32] : nullptr; }
};

struct SoundInfo {
    std::string name;
    std::string file;   // path relative to the asset folder
    double seconds = 0; // length, used by the headless backend to tell when a sound ends
};

struct CurveChannel {
    std::string name;
    std::vector<std::pair<double, double>> points; // (position, value), positions ascending
    // Linear between points, clamped to the ends; position is taken in [0, 1].
    double evaluate(double position) const;
};

struct RoomData;  // room.h
struct TextCache; // the shapes of texts laid out so far (text.cpp)

class Assets {
  public:
    // Reads every manifest and decodes every sheet; throws AssetError naming the file and the
    // field that is wrong. Every number is range-checked, so edited files cannot overflow.
    static std::unique_ptr<Assets> load(const std::string& dir);
    Assets() = default;
    explicit Assets(std::string dir) : dir_(std::move(dir)) {}
    // Reads one manifest's text as load() reads the file `name` of the asset folder:
    // sprites.json, sounds.json, fonts.json, curves.json, rooms/rooms.json or rooms/NAME.json
    // (the files it names, such as sheets, come from the folder). Throws AssetError.
    void loadManifest(std::string_view name, std::string_view text);

    const std::string& dir() const { return dir_; }
    const Sprite* sprite(std::string_view name) const;
    const SoundInfo* sound(std::string_view name) const;
    const Font* font(std::string_view name) const;
    // A channel of the game's first animation curve.
    const CurveChannel* curveChannel(std::string_view name) const;
    const RoomData* room(std::string_view name) const;
    const std::vector<std::string>& roomOrder() const { return roomOrder_; }

    // Fonts made at run time (the outlined copy of a font).
    const Font& addFont(Font font);
    // Sprites made in code (tests build small fixtures this way).
    const Sprite& addSprite(Sprite sprite);
    void addSound(SoundInfo sound);
    void addRoom(RoomData room); // a room not yet in the order joins at its end
    void setRoomOrder(std::vector<std::string> order) { roomOrder_ = std::move(order); }

    const std::map<std::string, std::unique_ptr<Sprite>, std::less<>>& sprites() const { return sprites_; }
    const std::map<std::string, SoundInfo, std::less<>>& sounds() const { return sounds_; }
    const std::map<std::string, std::unique_ptr<Font>, std::less<>>& fonts() const { return fonts_; }

    // Kept here because what it holds points into these sprites and fonts; emptied whenever
    // one is added (a tag that named nothing may name a sprite now).
    TextCache& textCache() const;

  private:
    mutable std::shared_ptr<TextCache> textCache_;
    mutable const Font* lastFont_ = nullptr; // the font found last (fonts are never removed)
    std::string dir_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, SoundInfo, std::less<>> sounds_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
    std::vector<std::vector<CurveChannel>> curves_;
    std::map<std::string, std::shared_ptr<RoomData>, std::less<>> rooms_;
    std::vector<std::string> roomOrder_;
};

// Fills masks and localBox from the sheet (alpha >= 128 is solid; a "box" sprite's box is
// its whole frame).
void buildSpriteMasks(Sprite& sprite);
// The same glyphs with a one-pixel black outline in the eight directions, not smoothed.
Font deriveOutlinedFont(const Font& source, std::string name);
