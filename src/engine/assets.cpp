/*
 * Loads sprites, sounds, fonts, curves and rooms from a folder of JSON manifests and serves them
 * by name. Assets::load reads the manifests as text and hands them to loadManifest, which parses
 * each one and passes it to the loader for its name. The loaders check fields through shared
 * helpers and raise AssetError with a message that names the place, then store the result through
 * the add methods. The fixed manifests come before the single room files, because a room joins an
 * order that should already be known. Lookups return null for an unknown name.
 */
#include "engine/assets.h"

#include "engine/image_decode.h"
#include "engine/room.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

bool Sprite::solidAt(int frame, int px, int py) const {
    if (px < 0 || py < 0 || px >= width || py >= height) return false;
    // A box sprite is solid all over its rectangle, so its masks are not consulted.
    if (!precise) return true;
    if (masks.empty()) return false;
    // A frame outside the range uses the nearest mask: frame 9 of a 4-frame sprite reads mask 3.
    const auto& m = masks[std::size_t(std::clamp(frame, 0, int(masks.size()) - 1))];
    return m[std::size_t(py * width + px)] != 0;
}

// Joins the points with straight lines and stays flat before the first and after the last. The
// points must be sorted by position, which parseCurves sees to.
double CurveChannel::evaluate(double position) const {
    if (points.empty()) return 0;
    const double p = std::clamp(position, 0.0, 1.0);
    if (p <= points.front().first) return points.front().second;
    if (p >= points.back().first) return points.back().second;
    // Finds the first point beyond p. The two returns above rule out both ends, so hi is a real
    // point and has one before it.
    auto hi = std::upper_bound(points.begin(), points.end(), p,
                               [](double v, const std::pair<double, double>& pt) { return v < pt.first; });
    auto lo = hi - 1;
    const double span = hi->first - lo->first;
    if (span <= 0) return hi->second;
    // With points (0, 0), (0.5, 8) and (1, 4), position 0.75 lies halfway from 8 to 4 and gives 6.
    return lo->second + (hi->second - lo->second) * (p - lo->first) / span;
}

// Makes one mask per frame but a single localBox around the opaque pixels of all frames together,
// so the box keeps its size while the sprite animates.
void buildSpriteMasks(Sprite& s) {
    s.masks.assign(std::size_t(std::max(1, s.frames)),
                   std::vector<std::uint8_t>(std::size_t(s.width * s.height), 0));
    // The smallest values start past the far edge and the largest at -1, so the first opaque pixel
    // replaces them all. A maxX still at -1 afterwards means none was found.
    int minX = s.width, minY = s.height, maxX = -1, maxY = -1;
    for (int f = 0; f < std::max(1, s.frames); ++f) {
        auto& m = s.masks[std::size_t(f)];
        for (int py = 0; py < s.height; ++py)
            for (int px = 0; px < s.width; ++px) {
                // Frames lie side by side in the sheet: with a width of 16, pixel 3 of frame 2 is
                // column 35.
                const int sx = f * s.width + px;
                // Where the sheet ends early the mask stays empty instead of being read from
                // outside the image.
                if (sx >= s.sheet.width || py >= s.sheet.height) continue;
                if (s.sheet.alphaAt(sx, py) < 128) continue;
                m[std::size_t(py * s.width + px)] = 1;
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            }
    }
    // The far edges of the box are exclusive, hence the + 1 below: opaque columns 2 to 5 give a
    // box from 2 to 6.
    if (!s.precise) s.localBox = Box{0, 0, double(s.width), double(s.height)};
    else if (maxX < 0)
        s.localBox = Box{}; // nothing opaque: no area at all
    else
        s.localBox = Box{double(minX), double(minY), double(maxX + 1), double(maxY + 1)};
}

// Makes a copy of a font with a one-pixel black border around each glyph and leaves the source as
// it was. It first measures the strip that all cells need, then fills the cells from left to
// right.
Font deriveOutlinedFont(const Font& src, std::string name) {
    Font out;
    out.name = std::move(name);
    out.lineHeight = src.lineHeight;
    // Each glyph gets its own cell, one pixel larger on every side, in one strip.
    // A glyph of no area (a space) gets no cell, whatever its size says.
    int totalW = 0, maxH = 0;
    for (const Glyph& g : src.glyphs) {
        // The filling loop below skips the same glyphs; if the two tests differed, cells would run
        // past the strip's width.
        if (g.w <= 0 || g.h <= 0) continue;
        totalW += g.w + 2;
        maxH = std::max(maxH, g.h + 2);
    }
    // At least one pixel each way, so a font without any visible glyph still has a valid image.
    out.image.width = std::max(1, totalW);
    out.image.height = std::max(1, maxH);
    out.image.rgba.assign(std::size_t(out.image.width * out.image.height * 4), 0);
    auto srcSolid = [&](const Glyph& g, int gx, int gy) {
        // Anything outside the glyph's own rectangle counts as clear, so a neighbour in the source
        // image cannot leak into this outline.
        if (gx < 0 || gy < 0 || gx >= g.w || gy >= g.h) return false;
        const int sx = g.x + gx, sy = g.y + gy;
        if (sx < 0 || sy < 0 || sx >= src.image.width || sy >= src.image.height) return false;
        return src.image.alphaAt(sx, sy) >= 128;
    };
    int cellX = 0;
    for (int i = 0; i < 95; ++i) {
        const Glyph& g = src.glyphs[i];
        Glyph& o = out.glyphs[i];
        // A 5 by 7 glyph gets a 7 by 9 cell. Moving the offsets back by 1 keeps the letter itself
        // where it was, and the unchanged advance keeps the spacing.
        o = Glyph{cellX, 0, g.w + 2, g.h + 2, g.xOffset - 1, g.yOffset - 1, g.advance};
        if (g.w <= 0 || g.h <= 0) {
            // The advance stays, so a space still moves the pen; with no border added, the offsets
            // go back to the source's.
            o.w = o.h = 0;
            o.xOffset = g.xOffset, o.yOffset = g.yOffset;
            continue;
        }
        for (int oy = 0; oy < o.h; ++oy)
            for (int ox = 0; ox < o.w; ++ox) {
                // Cell pixel (0, 0) is the border corner, glyph position (-1, -1).
                const int gx = ox - 1, gy = oy - 1;
                std::uint8_t* px = &out.image.rgba[std::size_t(((oy)*out.image.width + cellX + ox) * 4)];
                if (srcSolid(g, gx, gy)) {
                    const std::uint8_t* sp =
                        &src.image.rgba[std::size_t(((g.y + gy) * src.image.width + g.x + gx) * 4)];
                    // Solid pixels keep their own colour and alpha. Fainter ones, with alpha below
                    // 128, are not copied and end up black or clear.
                    std::copy(sp, sp + 4, px);
                    continue;
                }
                bool edge = false;
                // Looks at all eight neighbours, diagonals included, and stops at the first solid
                // one.
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) edge = srcSolid(g, gx + dx, gy + dy);
                if (edge) px[0] = px[1] = px[2] = 0, px[3] = 255;
            }
        cellX += o.w;
    }
    return out;
}

// ---- checked numbers ----

namespace {
// Trims the six decimals of to_string: "0.500000" becomes "0.5" and "4096.000000" becomes "4096".
// The point stops the zeros of a whole number such as 100 from being stripped.
std::string shortNumber(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
} // namespace

double assetReal(const json& value, const std::string& what, double min, double max) {
    // A value of the wrong type falls through to the same error as one out of range.
    if (value.is_number()) {
        const double v = value.get<double>();
        if (std::isfinite(v) && v >= min && v <= max) return v;
    }
    throw AssetError(what + " must be a number from " + shortNumber(min) + " to " + shortNumber(max));
}

int assetInt(const json& value, const std::string& what, int min, int max) {
    // A whole number in JSON may come as an integer or as a real without a fraction (4.0).
    bool ok = false;
    long long v = 0;
    // Tested first because the library's is_number_integer is true for unsigned values as well.
    // One too large for long long would turn negative when converted, and could then pass a range
    // that allows negatives.
    if (value.is_number_unsigned()) {
        ok = value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<long long>::max());
        if (ok) v = value.get<long long>();
    } else if (value.is_number_integer()) {
        v = value.get<long long>();
        ok = true;
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // The range is checked before the cast, since casting a double that does not fit the
        // integer type is undefined.
        ok = std::isfinite(d) && d == std::floor(d) && d >= double(min) && d <= double(max);
        if (ok) v = static_cast<long long>(d);
    }
    // The comparison is made in long long, before narrowing to int: 4294967297 is refused instead
    // of becoming 1.
    if (!ok || v < min || v > max)
        throw AssetError(what + " must be a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max));
    return int(v);
}

// ---- loading ----

namespace {

// Sizes no asset of this game comes near; what lies past them is a damaged or hostile file
// whose arithmetic would overflow or whose memory would not fit.
constexpr int kMaxSpriteSide = 4096;
constexpr int kMaxFrames = 4096;
constexpr int kMaxFontMetric = 1024;
constexpr double kMaxSoundSeconds = 3600;

std::string quotedKey(const std::string& where, const char* key) { return where + ": \"" + key + "\""; }

// The pointer leads into j and holds only while j lives. Null stands both for an absent key and
// for a j that is not an object.
const json* member(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

int intField(const json& j, const char* key, const std::string& where, int min, int max,
             std::optional<int> fallback = std::nullopt) {
    const json* v = member(j, key);
    // The fallback covers only an absent key; a value that is present but wrong still raises an
    // error.
    if (!v && fallback) return *fallback;
    if (!v) throw AssetError(where + ": missing \"" + key + "\"");
    return assetInt(*v, quotedKey(where, key), min, max);
}

double realField(const json& j, const char* key, const std::string& where, double min, double max,
                 double fallback) {
    const json* v = member(j, key);
    // There is no required form here: an absent key quietly gives the fallback.
    return v ? assetReal(*v, quotedKey(where, key), min, max) : fallback;
}

std::string textField(const json& j, const char* key, const std::string& where,
                      std::optional<std::string> fallback = std::nullopt) {
    const json* v = member(j, key);
    if (!v && fallback) return *fallback;
    if (!v) throw AssetError(where + ": missing \"" + key + "\"");
    if (!v->is_string()) throw AssetError(quotedKey(where, key) + " must be a text");
    return v->get<std::string>();
}

json parseManifest(std::string_view text, const std::string& where) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // Turns the library's exception into AssetError, so that callers deal with a single error
        // type.
        throw AssetError(where + ": malformed JSON: " + e.what());
    }
}

void missing(const fs::path& path) { std::cerr << "Assets: no " << path.string() << ", skipped\n"; }

// A file of the asset folder as bytes; a folder or anything else that is not a plain file
// is an asset error, as is a read that fails half way. `what` names the file in the message.
std::string readAssetFile(const fs::path& path, const std::string& what) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // Asked before the general test to give a folder its own message; a missing file has an error
    // code and falls to the next line.
    if (fs::is_directory(st)) throw AssetError(what + ": is a folder, not a file");
    if (ec || !fs::is_regular_file(st)) throw AssetError(what + ": cannot be read");
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) { // the stream's buffer throws on a failed read
        in.setstate(std::ios::badbit);
    }
    // Tested after reading, so it covers both a failed open and a read that broke off. An empty
    // file passes as an empty string, which the JSON parser then refuses.
    if (!in.is_open() || in.bad()) throw AssetError(what + ": cannot be read");
    return bytes;
}

// A manifest's text, or nothing when the file does not exist.
std::optional<std::string> readManifestFile(const fs::path& path) {
    std::error_code ec;
    // Looks at a link itself, not its target. A link that leads nowhere thus counts as present and
    // ends in an error, where a truly absent file gives nothing.
    if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
    return readAssetFile(path, path.string());
}

Image loadImage(const fs::path& dir, const std::string& file, const std::string& where) {
    // The message carries the manifest, the entry, the key and the full path of the image.
    const std::string what = quotedKey(where, "file") + ": " + (dir / file).string();
    const std::string bytes = readAssetFile(dir / file, what);
    Image img;
    std::string err;
    // The decoder reports failure through its result and err; here that becomes an AssetError.
    if (!decodePng(bytes, img, err)) throw AssetError(what + ": " + err);
    return img;
}

// Runs fn(name, entry, where) for each entry of a manifest that is an object of named entries.
template <class F> void forEachEntry(const json& j, const std::string& where, const char* what, F fn) {
    if (!j.is_object()) throw AssetError(where + ": expected an object of " + what);
    for (auto& [name, v] : j.items()) {
        // This grows into the full place in a message, such as sprites.json: spr_eye: "width" for
        // a bad width.
        const std::string at = where + ": " + name;
        if (!v.is_object()) throw AssetError(at + ": expected an object");
        fn(name, v, at);
    }
}

void loadSprites(Assets& a, const fs::path& dir, const json& j, const std::string& file) {
    forEachEntry(j, file, "sprites", [&](const std::string& name, const json& v, const std::string& where) {
        Sprite s;
        s.name = name;
        // The limit on the sides keeps width times height, an int product in buildSpriteMasks, at
        // 16777216 or less.
        s.width = intField(v, "width", where, 1, kMaxSpriteSide);
        s.height = intField(v, "height", where, 1, kMaxSpriteSide);
        s.frames = intField(v, "frames", where, 1, kMaxFrames, 1);
        s.originX = realField(v, "originX", where, -kAssetFar, kAssetFar, 0);
        s.originY = realField(v, "originY", where, -kAssetFar, kAssetFar, 0);
        const std::string maskKind = textField(v, "mask", where, "precise");
        if (maskKind != "precise" && maskKind != "box")
            throw AssetError(quotedKey(where, "mask") + " must be precise or box");
        s.precise = maskKind == "precise";
        s.sheet = loadImage(dir, textField(v, "file", where), where);
        // A larger sheet is accepted, a smaller one is not: four frames 16 wide need at least 64
        // columns.
        if (std::int64_t(s.sheet.width) < std::int64_t(s.width) * s.frames || s.sheet.height < s.height)
            throw AssetError(where +
                             ": sheet smaller than its frames (\"width\" x \"frames\" by \"height\")");
        a.addSprite(std::move(s));
    });
}

void loadSounds(Assets& a, const fs::path& dir, const json& j, const std::string& file) {
    forEachEntry(j, file, "sounds", [&](const std::string& name, const json& v, const std::string& where) {
        SoundInfo info{name, textField(v, "file", where),
                       realField(v, "seconds", where, 0, kMaxSoundSeconds, 0)};
        // The backends open the file when it is first played; a folder there is an error now.
        std::error_code ec;
        // A missing sound file is no error here, because is_directory is then merely false.
        if (fs::is_directory(dir / info.file, ec))
            throw AssetError(quotedKey(where, "file") + ": " + (dir / info.file).string() +
                             ": is a folder, not a file");
        a.addSound(std::move(info));
    });
}

void loadFonts(Assets& a, const fs::path& dir, const json& j, const std::string& file) {
    forEachEntry(j, file, "fonts", [&](const std::string& name, const json& v, const std::string& where) {
        Font f;
        f.name = name;
        f.lineHeight = intField(v, "lineHeight", where, 1, kMaxFontMetric, 8);
        const json* glyphs = member(v, "glyphs");
        if (!glyphs) throw AssetError(where + ": missing \"glyphs\"");
        // The limit is the size of the glyph table filled below. A shorter list leaves the
        // remaining glyphs at their defaults.
        if (!glyphs->is_array() || glyphs->size() > 95)
            throw AssetError(quotedKey(where, "glyphs") + " must be a list of at most 95 glyphs");
        // Loaded before the glyphs because their limits come from the image's size.
        f.image = loadImage(dir, textField(v, "file", where), where);
        for (std::size_t i = 0; i < glyphs->size(); ++i) {
            const json& g = (*glyphs)[i];
            const std::string at = where + ": glyph " + std::to_string(i);
            if (!g.is_array() || g.size() != 7)
                throw AssetError(at + " needs 7 numbers: x, y, w, h, xOffset, yOffset, advance");
            // The glyph's rectangle lies inside the image; its offsets and advance are small.
            Glyph& out = f.glyphs[i];
            out.x = assetInt(g[0], at + " x", 0, f.image.width);
            out.y = assetInt(g[1], at + " y", 0, f.image.height);
            // The limit shrinks with x: in an image 128 wide, a glyph at x 120 may be at most 8
            // wide. Since x and y are checked first, these limits cannot be negative.
            out.w = assetInt(g[2], at + " w", 0, f.image.width - out.x);
            out.h = assetInt(g[3], at + " h", 0, f.image.height - out.y);
            out.xOffset = assetInt(g[4], at + " xOffset", -kMaxFontMetric, kMaxFontMetric);
            out.yOffset = assetInt(g[5], at + " yOffset", -kMaxFontMetric, kMaxFontMetric);
            out.advance = assetInt(g[6], at + " advance", 0, kMaxFontMetric);
        }
        a.addFont(std::move(f));
    });
}

// Returns one list of channels for each curve in the file, in file order; curveChannel later
// searches the first list only.
std::vector<std::vector<CurveChannel>> parseCurves(const json& j, const std::string& where) {
    const json* curves = member(j, "curves");
    if (!curves || !curves->is_array()) throw AssetError(where + ": expected {\"curves\": [...]}");
    std::vector<std::vector<CurveChannel>> out;
    for (const auto& c : *curves) {
        const json* channels = member(c, "channels");
        if (!channels || !channels->is_object()) throw AssetError(where + ": a curve lacks channels");
        std::vector<CurveChannel> list;
        for (auto& [cname, pts] : channels->items()) {
            const std::string at = where + ": channel " + cname;
            CurveChannel ch;
            ch.name = cname;
            // An empty list is accepted, and evaluate then gives 0 everywhere.
            if (!pts.is_array()) throw AssetError(at + " needs [[position, value], ...]");
            for (const auto& pt : pts) {
                if (!pt.is_array() || pt.size() != 2)
                    throw AssetError(at + " needs [[position, value], ...]");
                ch.points.emplace_back(assetReal(pt[0], at + " position", 0, 1),
                                       assetReal(pt[1], at + " value", -kAssetFar, kAssetFar));
            }
            // evaluate does a binary search and needs this order. A stable sort keeps points of
            // equal position as written, so two points at 0.5 make a jump: values below 0.5 lead
            // to the first, and from 0.5 on the second counts.
            std::stable_sort(ch.points.begin(), ch.points.end(),
                             [](const auto& p, const auto& q) { return p.first < q.first; });
            list.push_back(std::move(ch));
        }
        out.push_back(std::move(list));
    }
    return out;
}

std::vector<std::string> parseRoomOrder(const json& j, const std::string& where) {
    const json* order = member(j, "order");
    // Without the key the order starts empty, and rooms then line up as they are added.
    if (!order) return {};
    std::vector<std::string> out;
    if (order->is_array())
        for (const auto& name : *order)
            if (name.is_string()) out.push_back(name.get<std::string>());
    // Entries that are not text were left out above, so a differing count means that at least one
    // was bad and the whole list is refused.
    if (!order->is_array() || out.size() != order->size())
        throw AssetError(quotedKey(where, "order") + " must be a list of room names");
    return out;
}

} // namespace

void Assets::loadManifest(std::string_view name, std::string_view text) {
    const fs::path dir(dir_);
    const std::string file = (dir / name).string();
    const json j = parseManifest(text, file);
    // The exact name rooms/rooms.json is tested before the rooms/ prefix, which it also matches;
    // the other way round the order list would be parsed as a room.
    if (name == "sprites.json") loadSprites(*this, dir, j, file);
    else if (name == "sounds.json")
        loadSounds(*this, dir, j, file);
    else if (name == "fonts.json")
        loadFonts(*this, dir, j, file);
    else if (name == "curves.json")
        curves_ = parseCurves(j, file);
    else if (name == "rooms/rooms.json")
        setRoomOrder(parseRoomOrder(j, file));
    else if (name.starts_with("rooms/") && name.ends_with(".json")) {
        RoomData room;
        try {
            // parseRoom is not given the file's name, so the catch below puts it in front of the
            // message.
            room = parseRoom(j);
        } catch (const AssetError& e) {
            throw AssetError(file + ": " + e.what());
        }
        // A room without a name takes that of its file: rooms/cave.json becomes "cave".
        if (room.name.empty()) room.name = fs::path(name).stem().string();
        room.file = file;
        addRoom(std::move(room));
    } else
        throw AssetError(file + ": not a manifest of the asset folder");
}

std::unique_ptr<Assets> Assets::load(const std::string& dirName) {
    auto a = std::make_unique<Assets>();
    a->dir_ = dirName;
    const fs::path dir(dirName);
    // A missing folder stops the load, whereas a missing manifest inside it is only reported and
    // skipped.
    if (!fs::is_directory(dir)) throw AssetError("asset folder " + dirName + " does not exist");
    // rooms/rooms.json has to be read before the single rooms, so that addRoom finds their names
    // already in the order.
    for (const char* name :
         {"sprites.json", "sounds.json", "fonts.json", "curves.json", "rooms/rooms.json"}) {
        if (auto text = readManifestFile(dir / name)) a->loadManifest(name, *text);
        else
            missing(dir / name);
    }
    const fs::path roomDir = dir / "rooms";
    std::error_code ec;
    // Having no rooms folder is allowed; the assets are returned without rooms.
    if (!fs::is_directory(roomDir, ec)) return a;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(roomDir, ec))
        if (entry.path().extension() == ".json" && entry.path().filename() != "rooms.json")
            files.push_back(entry.path());
    // A directory is listed in no fixed order. Sorting makes rooms that the order does not name
    // join it the same way on each machine.
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        const std::string name = "rooms/" + p.filename().string();
        auto text = readManifestFile(p);
        // The file was listed a moment ago, so its absence now is an error and not a skipped
        // manifest.
        if (!text) throw AssetError(p.string() + ": cannot be read");
        a->loadManifest(name, *text);
    }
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
    // Only a successful lookup is remembered, so asking for an unknown font leaves the last one in
    // place.
    return lastFont_ = it->second.get();
}
const CurveChannel* Assets::curveChannel(std::string_view name) const {
    if (curves_.empty()) return nullptr;
    // The pointer leads into curves_, which loading curves.json again replaces as a whole, so it
    // must not be kept across such a load.
    for (const auto& ch : curves_.front())
        if (ch.name == name) return &ch;
    return nullptr;
}
const RoomData* Assets::room(std::string_view name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// Re-adding a name replaces the data in place, so pointers entities hold stay valid.
const Font& Assets::addFont(Font font) {
    // Dropped on each font or sprite change, so that cached text cannot outlive the data it was
    // made from.
    textCache_.reset();
    // Creates an empty slot for a new name. The name is read here, before the font is moved from.
    auto& slot = fonts_[font.name];
    if (slot) *slot = std::move(font);
    else
        slot = std::make_unique<Font>(std::move(font));
    return *slot;
}

const Sprite& Assets::addSprite(Sprite sprite) {
    textCache_.reset();
    // Masks that the caller already filled are kept along with its localBox; otherwise both are
    // built from the sheet.
    if (sprite.masks.empty()) buildSpriteMasks(sprite);
    auto& slot = sprites_[sprite.name];
    if (slot) *slot = std::move(sprite);
    else
        slot = std::make_unique<Sprite>(std::move(sprite));
    return *slot;
}

void Assets::addSound(SoundInfo sound) {
    // The key is copied out first because the sound itself is moved into the map.
    std::string name = sound.name;
    sounds_[std::move(name)] = std::move(sound);
}

void Assets::addRoom(RoomData room) {
    // A room not named in the order joins at its end (hand-made asset sets in tests).
    if (std::find(roomOrder_.begin(), roomOrder_.end(), room.name) == roomOrder_.end())
        roomOrder_.push_back(room.name);
    // The name is used for the order and the slot before the move below empties the room.
    std::shared_ptr<RoomData>& slot = rooms_[room.name];
    if (slot) *slot = std::move(room); // in place: what room() handed out still holds
    else
        slot = std::make_shared<RoomData>(std::move(room));
}
