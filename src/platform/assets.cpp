/*
 * Loads the game's sprites, sounds, fonts, curves and rooms from a folder of JSON manifests and
 * PNG images, and serves them by name. Assets::load runs one loader after another; a manifest that
 * is absent is skipped with a message, while a malformed one ends the load with an AssetError
 * naming the file. Sprites, fonts and rooms enter through the add functions, which also build
 * collision masks and complete the room order. The lookups return pointers into the Assets object,
 * or null for an unknown name.
 */
#include "platform/assets.h"

#include "platform/image_decode.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

// Points outside the sprite are never solid, and a box sprite is solid everywhere inside. Only a
// precise sprite reads its mask.
bool Sprite::solidAt(int frame, int px, int py) const {
    if (px < 0 || py < 0 || px >= width || py >= height) return false;
    if (!precise) return true;
    if (masks.empty()) return false;
    // A frame out of range uses the nearest mask: frame 7 of a three-frame sprite reads mask 2.
    const auto& m = masks[std::size_t(std::clamp(frame, 0, int(masks.size()) - 1))];
    return m[std::size_t(py * width + px)] != 0;
}

// Joins the points with straight lines and holds the end values beyond them. With (0, 0) and (0.5,
// 10), position 0.25 gives 0 + 10 * 0.25 / 0.5 = 5. The points must be sorted by position, as the
// loader leaves them.
double CurveChannel::evaluate(double position) const {
    if (points.empty()) return 0;
    const double p = std::clamp(position, 0.0, 1.0);
    if (p <= points.front().first) return points.front().second;
    if (p >= points.back().first) return points.back().second;
    // Finds the first point strictly after p. The two returns above rule out both ends of the
    // list, so hi can be read and hi - 1 exists.
    auto hi = std::upper_bound(points.begin(), points.end(), p,
                               [](double v, const std::pair<double, double>& pt) { return v < pt.first; });
    auto lo = hi - 1;
    const double span = hi->first - lo->first;
    if (span <= 0) return hi->second;
    return lo->second + (hi->second - lo->second) * (p - lo->first) / span;
}

// Makes one mask per frame, a byte per pixel in row order, and derives localBox. The bounds are
// gathered over all frames together, so the box does not change as the animation plays.
void buildSpriteMasks(Sprite& s) {
    s.masks.assign(std::size_t(std::max(1, s.frames)),
                   std::vector<std::uint8_t>(std::size_t(s.width * s.height), 0));
    int minX = s.width, minY = s.height, maxX = -1, maxY = -1;
    for (int f = 0; f < std::max(1, s.frames); ++f) {
        auto& m = s.masks[std::size_t(f)];
        for (int py = 0; py < s.height; ++py)
            for (int px = 0; px < s.width; ++px) {
                const int sx = f * s.width + px;
                // Pixels beyond the sheet stay empty; a sprite added from code has not been
                // through the loader's size check.
                if (sx >= s.sheet.width || py >= s.sheet.height) continue;
                // From half opacity upward a pixel counts as solid.
                if (s.sheet.alphaAt(sx, py) < 128) continue;
                m[std::size_t(py * s.width + px)] = 1;
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            }
    }
    // The far edges lie one past the last opaque pixel: columns 2 to 5 give a box from 2 to 6,
    // four wide.
    if (!s.precise) s.localBox = Box{0, 0, double(s.width), double(s.height)};
    else if (maxX < 0)
        s.localBox = Box{}; // nothing opaque: no area at all
    else
        s.localBox = Box{double(minX), double(minY), double(maxX + 1), double(maxY + 1)};
}

// Copies a font and draws a one-pixel black outline around its glyphs. A 5 by 7 glyph gets a 7 by
// 9 cell with both offsets reduced by 1, so its body lands where it did before; the advance is
// kept, so text stays as wide as in the source font.
Font deriveOutlinedFont(const Font& src, std::string name) {
    Font out;
    out.name = std::move(name);
    out.lineHeight = src.lineHeight;
    // Each glyph gets its own cell, one pixel larger on every side, in one strip.
    int totalW = 0, maxH = 0;
    for (const Glyph& g : src.glyphs) {
        totalW += g.w + 2;
        maxH = std::max(maxH, g.h + 2);
    }
    // At least one pixel each way, even when the source font has no glyphs with a size.
    out.image.width = std::max(1, totalW);
    out.image.height = std::max(1, maxH);
    out.image.rgba.assign(std::size_t(out.image.width * out.image.height * 4), 0);
    auto srcSolid = [&](const Glyph& g, int gx, int gy) {
        // Anything outside the glyph's own rectangle counts as empty, or pixels of its neighbours
        // in the source image would grow into the outline.
        if (gx < 0 || gy < 0 || gx >= g.w || gy >= g.h) return false;
        const int sx = g.x + gx, sy = g.y + gy;
        if (sx < 0 || sy < 0 || sx >= src.image.width || sy >= src.image.height) return false;
        return src.image.alphaAt(sx, sy) >= 128;
    };
    int cellX = 0;
    for (int i = 0; i < 95; ++i) {
        const Glyph& g = src.glyphs[i];
        Glyph& o = out.glyphs[i];
        o = Glyph{cellX, 0, g.w + 2, g.h + 2, g.xOffset - 1, g.yOffset - 1, g.advance};
        if (g.w <= 0 || g.h <= 0) {
            // An empty glyph, such as a blank, gets no cell and keeps its source offsets. cellX
            // stays put, so the strip may end with unused columns.
            o.w = o.h = 0;
            o.xOffset = g.xOffset, o.yOffset = g.yOffset;
            continue;
        }
        for (int oy = 0; oy < o.h; ++oy)
            for (int ox = 0; ox < o.w; ++ox) {
                // The cell begins one pixel up and left of the glyph: cell pixel (0, 0) is glyph
                // pixel (-1, -1).
                const int gx = ox - 1, gy = oy - 1;
                std::uint8_t* px = &out.image.rgba[std::size_t(((oy)*out.image.width + cellX + ox) * 4)];
                if (srcSolid(g, gx, gy)) {
                    const std::uint8_t* sp =
                        &src.image.rgba[std::size_t(((g.y + gy) * src.image.width + g.x + gx) * 4)];
                    std::copy(sp, sp + 4, px);
                    continue;
                }
                bool edge = false;
                // A pixel that is not solid turns black if one of its eight neighbours is, so the
                // outline also covers diagonal corners.
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) edge = srcSolid(g, gx + dx, gy + dy);
                if (edge) px[0] = px[1] = px[2] = 0, px[3] = 255;
            }
        cellX += o.w;
    }
    return out;
}

// ---- loading ----

namespace {

// Parsed JSON of a manifest, or null when the file does not exist.
std::optional<json> readManifest(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that is there but cannot be opened is treated like an absent one.
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Turned into an AssetError with the path, the one error type that callers of the loader
        // need to handle for bad files.
        throw AssetError(path.string() + ": malformed JSON: " + e.what());
    }
}

// The fallback stands in for an absent key only. A key with a value of the wrong type, null for a
// number included, is an error.
template <class T> T field(const json& j, const char* key, const std::string& where, T fallback) {
    if (!j.contains(key)) return fallback;
    try {
        return j.at(key).get<T>();
    } catch (const json::exception&) {
        throw AssetError(where + ": bad value for \"" + key + "\"");
    }
}

template <class T> T required(const json& j, const char* key, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) throw AssetError(where + ": missing \"" + key + "\"");
    // The key is known to be there, so the T{} fallback is never used.
    return field<T>(j, key, where, T{});
}

void missing(const fs::path& path) { std::cerr << "Assets: no " << path.string() << ", skipped\n"; }

Image loadImage(const fs::path& dir, const std::string& file, const std::string& where) {
    Image img;
    std::string err;
    if (!decodePngFile((dir / file).string(), img, err)) throw AssetError(where + ": " + err);
    return img;
}

// Runs fn(name, entry, where) for each entry of a manifest that is an object of named
// entries; a missing manifest is skipped with a line on standard error.
template <class F> void forEachEntry(const fs::path& path, const char* what, F fn) {
    auto j = readManifest(path);
    if (!j) return missing(path);
    if (!j->is_object()) throw AssetError(path.string() + ": expected an object of " + what);
    for (auto& [name, v] : j->items()) fn(name, v, path.string() + ": " + name);
}

void loadSprites(Assets& a, const fs::path& dir) {
    forEachEntry(dir / "sprites.json", "sprites",
                 [&](const std::string& name, const json& v, const std::string& where) {
                     Sprite s;
                     s.name = name;
                     s.width = required<int>(v, "width", where);
                     s.height = required<int>(v, "height", where);
                     s.frames = field<int>(v, "frames", where, 1);
                     s.originX = field<double>(v, "originX", where, 0);
                     s.originY = field<double>(v, "originY", where, 0);
                     const std::string maskKind = field<std::string>(v, "mask", where, "precise");
                     if (maskKind != "precise" && maskKind != "box")
                         throw AssetError(where + ": mask must be precise or box");
                     s.precise = maskKind == "precise";
                     // Checked before the sheet is measured and the masks are sized, since both
                     // multiply these numbers.
                     if (s.width <= 0 || s.height <= 0 || s.frames <= 0)
                         throw AssetError(where + ": bad size or frame count");
                     s.sheet = loadImage(dir, required<std::string>(v, "file", where), where);
                     // Frames lie side by side in one row: three frames of width 16 need a sheet
                     // at least 48 wide.
                     if (s.sheet.width < s.width * s.frames || s.sheet.height < s.height)
                         throw AssetError(where + ": sheet smaller than its frames");
                     a.addSprite(std::move(s));
                 });
}

void loadFonts(Assets& a, const fs::path& dir) {
    forEachEntry(dir / "fonts.json", "fonts",
                 [&](const std::string& name, const json& v, const std::string& where) {
                     Font f;
                     f.name = name;
                     f.lineHeight = field<int>(v, "lineHeight", where, 8);
                     f.image = loadImage(dir, required<std::string>(v, "file", where), where);
                     const auto glyphs = required<std::vector<std::vector<int>>>(v, "glyphs", where);
                     // Font has 95 glyph slots. A shorter list leaves the remaining ones as Font
                     // set them up.
                     if (glyphs.size() > 95) throw AssetError(where + ": more than 95 glyphs");
                     for (std::size_t i = 0; i < glyphs.size(); ++i) {
                         const auto& g = glyphs[i];
                         // The numbers go into Glyph in its field order: x, y, w, h, xOffset,
                         // yOffset, advance.
                         if (g.size() != 7)
                             throw AssetError(where + ": glyph " + std::to_string(i) + " needs 7 numbers");
                         f.glyphs[i] = Glyph{g[0], g[1], g[2], g[3], g[4], g[5], g[6]};
                     }
                     a.addFont(std::move(f));
                 });
}

void loadRooms(Assets& a, const fs::path& dir) {
    const fs::path roomDir = dir / "rooms";
    const fs::path orderPath = roomDir / "rooms.json";
    if (auto j = readManifest(orderPath)) {
        // Set before the rooms are added, because addRoom appends the names it does not find here.
        a.setRoomOrder(field<std::vector<std::string>>(*j, "order", orderPath.string(), {}));
    } else {
        missing(orderPath);
    }
    if (!fs::is_directory(roomDir)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(roomDir))
        if (entry.path().extension() == ".json" && entry.path().filename() != "rooms.json")
            files.push_back(entry.path());
    // A directory is listed in no fixed order. Sorting makes the places of rooms missing from
    // rooms.json the same on each machine.
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        auto j = readManifest(p);
        // The folder listing has just named this file, so unlike an optional manifest it may not
        // be skipped.
        if (!j) throw AssetError(p.string() + ": cannot be read");
        try {
            RoomData room = parseRoom(*j);
            // Without a name of its own, a room in cellar.json becomes "cellar". This must come
            // before addRoom, which files the room under its name.
            if (room.name.empty()) room.name = p.stem().string();
            a.addRoom(std::move(room));
        } catch (const AssetError& e) {
            throw AssetError(p.string() + ": " + e.what());
        }
    }
}

} // namespace

std::unique_ptr<Assets> Assets::load(const std::string& dirName) {
    auto a = std::make_unique<Assets>();
    a->dir_ = dirName;
    const fs::path dir(dirName);
    // The folder itself is required, though each manifest in it may be absent.
    if (!fs::is_directory(dir)) throw AssetError("asset folder " + dirName + " does not exist");
    loadSprites(*a, dir);

    forEachEntry(dir / "sounds.json", "sounds",
                 [&](const std::string& name, const json& v, const std::string& where) {
                     // Only the file name and length are recorded; the sound data is not read
                     // here.
                     a->sounds_[name] = SoundInfo{name, required<std::string>(v, "file", where),
                                                  field<double>(v, "seconds", where, 0)};
                 });

    loadFonts(*a, dir);

    const fs::path curvesPath = dir / "curves.json";
    if (auto j = readManifest(curvesPath)) {
        const std::string where = curvesPath.string();
        if (!j->is_object() || !j->contains("curves") || !(*j)["curves"].is_array())
            throw AssetError(where + ": expected {\"curves\": [...]}");
        for (const auto& c : (*j)["curves"]) {
            std::vector<CurveChannel> channels;
            if (!c.contains("channels") || !c["channels"].is_object())
                throw AssetError(where + ": a curve lacks channels");
            for (auto& [cname, pts] : c["channels"].items()) {
                CurveChannel ch;
                ch.name = cname;
                try {
                    ch.points = pts.get<std::vector<std::pair<double, double>>>();
                } catch (const json::exception&) {
                    throw AssetError(where + ": channel " + cname + " needs [[position, value], ...]");
                }
                // Stable, so points at the same position keep their order in the file. evaluate
                // then jumps at that position to the value written last.
                std::stable_sort(ch.points.begin(), ch.points.end(),
                                 [](const auto& p, const auto& q) { return p.first < q.first; });
                channels.push_back(std::move(ch));
            }
            a->curves_.push_back(std::move(channels));
        }
    } else {
        missing(curvesPath);
    }

    loadRooms(*a, dir);
    return a;
}

// ---- lookups and additions ----

const Sprite* Assets::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}
const SoundInfo* Assets::sound(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}
const Font* Assets::font(std::string_view name) const {
    // Every label asks for its font by name every frame, nearly always the one asked last.
    if (lastFont_ && lastFont_->name == name) return lastFont_;
    auto it = fonts_.find(name);
    if (it == fonts_.end()) return nullptr;
    // This lookup is const but writes lastFont_, so it must not run on two threads at once. The
    // remembered pointer stays good when a font is added again, because addFont overwrites the
    // object in place.
    return lastFont_ = it->second.get();
}
const CurveChannel* Assets::curveChannel(std::string_view name) const {
    // Only the channels of the file's first curve are searched.
    if (curves_.empty()) return nullptr;
    for (const auto& ch : curves_.front())
        if (ch.name == name) return &ch;
    return nullptr;
}
const RoomData* Assets::room(std::string_view name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : &it->second;
}

// Re-adding a name replaces the data in place, so pointers entities hold stay valid.
const Font& Assets::addFont(Font font) {
    // Dropped on each addition, so that nothing cached from the replaced data is used again.
    textCache_.reset();
    auto& slot = fonts_[font.name];
    if (slot) *slot = std::move(font);
    else
        slot = std::make_unique<Font>(std::move(font));
    return *slot;
}

const Sprite& Assets::addSprite(Sprite sprite) {
    textCache_.reset();
    // Masks supplied by the caller are kept, and localBox must then be supplied too, since
    // buildSpriteMasks is what sets it.
    if (sprite.masks.empty()) buildSpriteMasks(sprite);
    auto& slot = sprites_[sprite.name];
    if (slot) *slot = std::move(sprite);
    else
        slot = std::make_unique<Sprite>(std::move(sprite));
    return *slot;
}

void Assets::addRoom(RoomData room) {
    // A room not named in the order joins at its end (hand-made asset sets in tests).
    if (std::find(roomOrder_.begin(), roomOrder_.end(), room.name) == roomOrder_.end())
        roomOrder_.push_back(room.name);
    // Last, because the move empties the room whose name the order check reads. A room added again
    // replaces the old data and keeps its place in the order.
    rooms_[room.name] = std::move(room);
}
