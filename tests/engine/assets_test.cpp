// Loading the asset manifests, sprite masks and animation curves.
#include "engine/assets.h"
#include "engine/room.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

namespace fs = std::filesystem;

namespace {

// An asset folder in a fresh temporary directory, removed afterwards.
struct AssetFolder {
    // The rooms folder is made at once because the room files go there, and some cases also use it
    // as a folder where a file is expected.
    AssetFolder() {
        dir = fs::temp_directory_path() / ("eyebounce-assets-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "rooms");
    }
    ~AssetFolder() { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    // A PNG from rows: '#' opaque white, '.' clear.
    void png(const std::string& name, const std::vector<std::string>& rows) const {
        const int h = int(rows.size()), w = int(rows[0].size());
        // All bytes start at 255, so the loop only has to set the alpha byte of each pixel. With 8
        // columns, the pixel at x 1, y 1 has its alpha at (8 + 1) * 4 + 3 = 39. Every row must be
        // as long as the first.
        std::vector<unsigned char> px(std::size_t(w * h * 4), 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[std::size_t((y * w + x) * 4 + 3)] = rows[std::size_t(y)][std::size_t(x)] == '#' ? 255 : 0;
        fs::create_directories((dir / name).parent_path());
        stbi_write_png((dir / name).string().c_str(), w, h, 4, px.data(), w * 4);
    }
    // Gives the message of the AssetError, or an empty text if loading succeeds, which then fails
    // the search for an expected phrase. Other exception types are not caught, so they fail the
    // test too.
    std::string errorOf() const {
        try {
            Assets::load(dir.string());
        } catch (const AssetError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

// Writes the smallest valid folder, with no fonts or curves; a test then replaces or adds one
// file, so an error can only come from that file. The sheet is 8 x 4 pixels: spr_two reads it as
// two frames of 4 x 4, spr_boxy as one frame of 8 x 4.
void writeMinimal(const AssetFolder& f) {
    f.png("sprites/spr_two.png", {"........", ".##...#.", ".##.....", "........"});
    f.write("sprites.json",
            R"({"spr_two": {"file": "sprites/spr_two.png", "width": 4, "height": 4, "frames": 2,
                                 "originX": 2, "originY": 2, "mask": "precise"},
                                "spr_boxy": {"file": "sprites/spr_two.png", "width": 8, "height": 4, "mask": "box"}})");
    f.write("sounds.json", R"({"snd_bounce": {"file": "sounds/snd_bounce.wav", "seconds": 0.12}})");
    f.write("rooms/rooms.json", R"({"order": ["first", "second"]})");
    f.write("rooms/first.json", R"({"name": "first", "width": 96, "height": 160,
        "layers": [{"name": "Background", "sprite": "spr_two", "depth": 1000}],
        "placements": [{"kind": "Wall", "x": 1, "y": 2, "depth": 3, "overrides": {"xScale": 2}, "snippet": "s"}]})");
    f.write("rooms/second.json", R"({"name": "second"})");
}

TEST(EngineAssets, LoadsManifestsMasksAndRoomsWithoutFontsOrCurves) {
    AssetFolder f;
    writeMinimal(f);
    auto a = Assets::load(f.dir.string());
    const Sprite* s = a->sprite("spr_two");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frames, 2);
    EXPECT_EQ(s->originX, 2);
    EXPECT_TRUE(s->solidAt(0, 1, 1));
    // This corner is clear in the image, so a precise mask is not solid here, while the box mask
    // of spr_boxy is solid at the same pixel.
    EXPECT_FALSE(s->solidAt(0, 0, 0));
    EXPECT_TRUE(s->solidAt(1, 2, 1)); // the second frame's pixel at sheet x = 6
    EXPECT_FALSE(s->solidAt(1, 1, 1));
    // The union of the frames' opaque pixels: x 1..3, y 1..3 (exclusive right and bottom).
    EXPECT_EQ(s->localBox.left, 1);
    EXPECT_EQ(s->localBox.right, 3);
    EXPECT_EQ(s->localBox.top, 1);
    EXPECT_EQ(s->localBox.bottom, 3);
    const Sprite* box = a->sprite("spr_boxy");
    EXPECT_FALSE(box->precise);
    EXPECT_EQ(box->localBox.right, 8);
    EXPECT_TRUE(box->solidAt(0, 0, 0));
    EXPECT_EQ(a->sound("snd_bounce")->seconds, 0.12);
    EXPECT_EQ(a->roomOrder(), (std::vector<std::string>{"first", "second"}));
    const RoomData* room = a->room("first");
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->placements.size(), 1u);
    EXPECT_EQ(room->placements[0].kind, "Wall");
    EXPECT_EQ(room->placements[0].depth, 3);
    EXPECT_EQ((*room->placements[0].overrides)["xScale"], 2);
    EXPECT_EQ(room->placements[0].snippet, "s");
    EXPECT_EQ(room->layers[0].sprite, "spr_two");
    // The second room's file gives no size, so this is the default width.
    EXPECT_EQ(a->room("second")->width, 96);
    // Fonts and curves are optional: without their files loading succeeds and lookups return null.
    EXPECT_EQ(a->font("fnt_teeny"), nullptr);
    EXPECT_EQ(a->curveChannel("curve1"), nullptr);
}

TEST(EngineAssets, MalformedFilesThrowNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;
        const char* mentions;
    };
    // In order: text cut off in the middle, an image that does not exist, three 4 px frames on a
    // sheet 8 px wide, an unclosed list, a glyph with too few numbers, a curve position that is a
    // text, and a placement without a kind.
    const Case cases[] = {
        {"sprites.json", "{\"spr_two\": {\"file\": ", "sprites.json"},
        {"sprites.json", R"({"spr_x": {"file": "sprites/missing.png", "width": 4, "height": 4}})",
         "missing.png"},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": 4, "height": 4, "frames": 3}})", "spr_x"},
        {"sounds.json", "[1, 2", "sounds.json"},
        {"fonts.json", R"({"fnt_teeny": {"file": "sprites/spr_two.png", "glyphs": [[1, 2]]}})", "fnt_teeny"},
        {"curves.json", R"({"curves": [{"name": "ac", "channels": {"curve1": [["a", 1]]}}]})", "curves.json"},
        {"rooms/first.json", R"({"name": "first", "placements": [{"x": 1}]})", "first.json"},
    };
    for (const Case& c : cases) {
        AssetFolder f;
        writeMinimal(f);
        f.write(c.file, c.text);
        const std::string error = f.errorOf();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.file << ": " << error;
    }
    // A room file that is listed but cannot be opened (here a dangling link).
    AssetFolder f;
    writeMinimal(f);
    // The order in rooms.json names only first and second, so this error also shows that the
    // loader reads each JSON entry it finds in the rooms folder, not just the ordered rooms.
    fs::create_symlink(f.dir / "nowhere.json", f.dir / "rooms" / "third.json");
    const std::string error = f.errorOf();
    EXPECT_NE(error.find("third.json: cannot be read"), std::string::npos) << error;
}

// Numbers that once overflowed or were undefined (3e9 and 1e42 as an int, 65536 x 65536
// frames that wrapped past the sheet-size check, a glyph of negative width), and files that
// are folders: each an asset error naming the file and the field.
TEST(EngineAssets, OutOfRangeNumbersAndFoldersAreErrorsNamingFileAndField) {
    // These three openings are deliberately left unclosed so that a case can append its own field
    // or glyph and then the closing brackets.
    const std::string sprite = R"("file": "sprites/spr_two.png", "width": 4, "height": 4)";
    const std::string font = R"({"fnt_x": {"file": "sprites/spr_two.png", "glyphs": [)";
    const std::string room = R"({"name": "first", "placements": [{"kind": "Wall", )";
    struct Case {
        std::string file, text;
        std::vector<std::string> mentions;
    };
    // Some values pass one check and must be stopped by another. 4000 frames of 4000 px are each
    // plausible but need 16,000,000 px of an 8 px sheet; 1073741824 frames of 4 px come to 2^32,
    // which wraps to 0 in 32 bits; and a glyph at x 6 with width 3 ends at 9, past the sheet's
    // edge at 8. Where a list is involved, the expected text includes the index, as in "timers".2
    // for the third timer.
    const Case cases[] = {
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": 3e9, "height": 4}})",
         {"sprites.json: spr_x: \"width\" must be a whole number from 1 to"}},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": 1e42, "height": 4}})",
         {"\"width\""}},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": 4, "height": 4.5}})",
         {"\"height\""}},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": "4", "height": 4}})",
         {"\"width\""}},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": 65536, "height": 65536, "frames": 65536}})",
         {"spr_x: \"width\""}},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": 4, "height": 4, "frames": 1073741824}})",
         {"spr_x: \"frames\""}},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites/spr_two.png", "width": 4000, "height": 4, "frames": 4000}})",
         {"spr_x: sheet smaller than its frames"}},
        {"sprites.json", "{\"spr_x\": {" + sprite + ", \"originX\": 1e42}}", {"spr_x: \"originX\""}},
        {"sprites.json",
         R"({"spr_x": {"file": "sprites", "width": 4, "height": 4}})",
         {"spr_x: \"file\"", "sprites: is a folder, not a file"}},
        {"sprites.json",
         R"({"spr_x": {"file": "huge.png", "width": 4, "height": 4}})",
         {"spr_x: \"file\"", "huge.png", "8192 x 8192 pixels is too large"}},
        {"sprites.json", R"({"spr_x": 4})", {"spr_x: expected an object"}},
        {"fonts.json", font + "[0, 0, -5, 3, 0, 0, 4]]}}", {"fonts.json: fnt_x: glyph 0 w must be"}},
        {"fonts.json", font + "[0, 0, 1, 1, 0, 0, 4], [6, 0, 3, 1, 0, 0, 4]]}}", {"fnt_x: glyph 1 w"}},
        {"fonts.json", font + "[3e9, 0, 1, 1, 0, 0, 4]]}}", {"fnt_x: glyph 0 x"}},
        {"fonts.json", font + "[0, 0, 1, 1, 1e42, 0, 4]]}}", {"fnt_x: glyph 0 xOffset"}},
        {"fonts.json", font + "[0, 0, 1, 1, 0, 0, -4]]}}", {"fnt_x: glyph 0 advance"}},
        {"fonts.json", font + "[0, 0, 1, 1, 0, 0]]}}", {"fnt_x: glyph 0 needs 7 numbers"}},
        {"fonts.json",
         R"({"fnt_x": {"file": "sprites/spr_two.png", "lineHeight": 1e42, "glyphs": []}})",
         {"fnt_x: \"lineHeight\""}},
        {"fonts.json", R"({"fnt_x": {"file": "sprites/spr_two.png", "glyphs": 7}})", {"fnt_x: \"glyphs\""}},
        {"fonts.json", R"({"fnt_x": {"file": "rooms", "glyphs": []}})", {"fnt_x: \"file\"", "is a folder"}},
        {"sounds.json",
         R"({"snd_x": {"file": "sounds/x.wav", "seconds": -1}})",
         {"sounds.json: snd_x: \"seconds\" must be a number from 0 to"}},
        {"sounds.json", R"({"snd_x": {"file": "rooms", "seconds": 1}})", {"snd_x: \"file\"", "is a folder"}},
        {"sounds.json", R"({"snd_x": {"file": 5}})", {"snd_x: \"file\" must be a text"}},
        {"curves.json",
         R"({"curves": [{"channels": {"curve1": [[2, 0]]}}]})",
         {"curves.json: channel curve1 position must be a number from 0 to 1"}},
        {"curves.json", R"({"curves": [{"channels": {"curve1": [[0, 1e42]]}}]})", {"channel curve1 value"}},
        {"rooms/rooms.json", R"({"order": ["first", 2]})", {"rooms.json: \"order\""}},
        {"rooms/first.json",
         R"({"name": "first", "width": 65536, "height": 65536})",
         {"first.json: room first: \"width\""}},
        {"rooms/first.json", room + R"("x": 1e42}]})", {"first.json: room first: placement 0: \"x\""}},
        {"rooms/first.json", room + R"("depth": "deep"}]})", {"placement 0: \"depth\""}},
        {"rooms/first.json",
         R"({"name": "first", "layers": [{"name": "B", "depth": -1e42}]})",
         {"first.json: room first: layer 0: \"depth\""}},
        {"rooms/first.json",
         room + R"("overrides": {"xScale": 1e42}}]})",
         {"placement 0: override \"xScale\""}},
        {"rooms/first.json",
         room + R"("overrides": {"timers": [1, 2, 3e9]}}]})",
         {"placement 0: override \"timers\".2"}},
        {"rooms/first.json",
         room + R"("overrides": {"blend": "#zzzzzz"}}]})",
         {"placement 0: override \"blend\" must be a colour"}},
        {"rooms/first.json", room + R"("overrides": {"blend": -1}}]})", {"override \"blend\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AssetFolder f;
        // huge.png is written for each case but matters only to the one that names it. Its length
        // is passed explicitly because the data contains zero bytes, which would otherwise end the
        // string early.
        writeMinimal(f);
        // A PNG whose header claims 8192 x 8192 pixels: refused before it is decoded.
        f.write("huge.png",
                std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x20\0\0\0\x20\0\x08\x06\0\0\0", 29));
        // Written last so that it replaces the valid file of the same name.
        f.write(c.file, c.text);
        const std::string error = f.errorOf();
        // Every phrase must appear, so a message that names the file but not the field still
        // fails.
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    }
    // A room file that is a folder.
    AssetFolder f;
    writeMinimal(f);
    // A folder can be opened by name like a file on some systems, so it needs its own message
    // rather than the one for an unreadable file.
    fs::create_directories(f.dir / "rooms" / "third.json");
    const std::string error = f.errorOf();
    EXPECT_NE(error.find("third.json: is a folder, not a file"), std::string::npos) << error;
}

// A font made in code may still hold a glyph of negative size; it gets no cell of its own.
TEST(EngineAssets, OutlinedFontSkipsGlyphsOfNoArea) {
    Font src;
    src.image.width = 4, src.image.height = 2;
    src.image.rgba.assign(4 * 2 * 4, 255);
    // Adding the outline to a width of -50 would give a cell of -48 and upset the layout of the
    // glyphs beside it, so this glyph must end up with width 0.
    src.glyphs[1] = Glyph{0, 0, -50, 2, 0, 0, 3};
    src.glyphs[2] = Glyph{0, 0, 4, 2, 0, 0, 5};
    const Font out = deriveOutlinedFont(src, "outlined");
    // Only glyph 2 takes up room: its 4 x 2 pixels grow by one on each side to 6 x 4, which is the
    // whole image. Its advance stays at 5, so text keeps its spacing.
    EXPECT_EQ(out.image.width, 6);
    EXPECT_EQ(out.image.height, 4);
    EXPECT_EQ(out.glyphs[1].w, 0);
    EXPECT_EQ(out.glyphs[2].w, 6);
    EXPECT_EQ(out.glyphs[2].advance, 5);
}

TEST(EngineAssets, CurvesInterpolateAndClamp) {
    AssetFolder f;
    writeMinimal(f);
    f.write("curves.json",
            R"({"curves": [{"name": "ac_orbit", "channels": {"curve1": [[0, 0], [0.5, 1], [1, 0.5]]}},
                                          {"name": "other", "channels": {"curve2": [[0, 3]]}}]})");
    auto a = Assets::load(f.dir.string());
    const CurveChannel* c = a->curveChannel("curve1");
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->evaluate(0), 0);
    // Halfway between the points (0, 0) and (0.5, 1), hence 0.5. At 0.75 the value is halfway from
    // 1 down to 0.5.
    EXPECT_DOUBLE_EQ(c->evaluate(0.25), 0.5);
    EXPECT_DOUBLE_EQ(c->evaluate(0.5), 1);
    EXPECT_DOUBLE_EQ(c->evaluate(0.75), 0.75);
    // Positions outside 0 to 1 take the value of the nearest end point instead of continuing the
    // slope.
    EXPECT_DOUBLE_EQ(c->evaluate(1.5), 0.5);
    EXPECT_DOUBLE_EQ(c->evaluate(-1), 0);
    EXPECT_EQ(a->curveChannel("curve2"), nullptr); // only the first curve's channels
}

TEST(EngineAssets, TheGamesOwnAssetsLoad) {
    std::unique_ptr<Assets> a;
    // The load has to succeed before going on, since the pointer stays null if it throws.
    ASSERT_NO_THROW(a = Assets::load(EYEBOUNCE_ASSET_DIR));
    EXPECT_EQ(a->roomOrder(), (std::vector<std::string>{"startup", "title", "tutorial", "game"}));
    // Each name in the order must have a room file behind it, or the game would reach a room that
    // does not exist.
    for (const auto& name : a->roomOrder()) EXPECT_NE(a->room(name), nullptr) << name;
}

} // namespace
