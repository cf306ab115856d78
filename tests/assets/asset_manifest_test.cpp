// The game's asset folder holds every sprite, sound and font the code names, with the frames
// and sizes the game relies on.
#include "backends/headless/headless.h"
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Loads the assets on the first call and keeps them in a function-local static, so all tests here
// share one load and must treat it as read-only. The reference stays valid until static
// destruction at exit.
const Assets& gameAssets() {
    static std::unique_ptr<Assets> assets = loadGameAssets();
    return *assets;
}

// The sources are found as a sibling of the asset folder: "/x/assets" gives "/x/src". The macro
// must not end in a slash, since parent_path would then strip only the slash and give
// "/x/assets/src".
fs::path sourceDir() { return fs::path(EYEBOUNCE_ASSET_DIR).parent_path() / "src"; }

// The string literals of a C++ source, comments skipped (raw strings are not used in src/).
std::vector<std::string> stringLiterals(const std::string& text) {
    // A single pass in which each branch leaves i just past what it recognised, or on the newline
    // after a line comment. The order matters: comments are tested before quotes, so a quote or
    // apostrophe inside a comment opens nothing.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "//") == 0) {
            // With no newline left, find gives npos, which is past any size and so ends the loop.
            i = text.find('\n', i);
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            // An unclosed comment must keep npos as it is: adding 2 would wrap round to 1 and
            // start the scan over, without end.
            i = i == std::string::npos ? i : i + 2;
        } else if (text[i] == '\'') { // a character literal, such as '"'
            // Character literals are skipped whole because a '"' among them would otherwise open a
            // string and turn the rest of the file inside out.
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '\'') j += text[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (text[i] == '"') {
            // A backslash takes the next character with it, so an escaped quote does not close the
            // literal.
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            // The text is kept as written in the source, without its quotes and with escapes left
            // undecoded.
            out.push_back(text.substr(i + 1, j - i - 1));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Every spr_/snd_/fnt_ name written inside a string literal anywhere under src/, with the file
// that names it. Prefixes that code completes at run time ("spr_eye_" + tier) end in '_' and
// are left out; the names they make are checked by the tables below.
std::map<std::string, std::string> namesInSource() {
    // Keyed by asset name, so a name used in many places is checked once.
    std::map<std::string, std::string> found;
    // The last character must be a letter or digit, so a match never ends in an underscore. The
    // leading \b rejects a prefix in the middle of a longer word, as in "my_spr_ball".
    const std::regex name(R"(\b(spr|snd|fnt)_[a-z0-9_]*[a-z0-9])");
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir())) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& s : stringLiterals(text)) {
            for (std::sregex_iterator m(s.begin(), s.end(), name), end; m != end; ++m) {
                const auto after = std::size_t(m->position() + m->length());
                // For "spr_eye_" the pattern stops at "spr_eye" and the next character is '_', so
                // this is a prefix and not a full name.
                if (after < s.size() && s[after] == '_') continue;
                // emplace keeps the first file seen for a name. Directory order is unspecified, so
                // the file reported may be any one of those that use it.
                found.emplace(m->str(), fs::relative(entry.path(), sourceDir()).string());
            }
        }
    }
    return found;
}

// One expected sprite. Size and origin must match exactly, while frames is a minimum.
struct SpriteNeed {
    // Null in the rows built for tiles and icons, whose name travels in the pair beside them; the
    // checks read only that one.
    const char* name;
    int width, height, frames;
    double originX, originY;
};

// Sizes, origins and frame counts that gameplay and the layouts rely on.
const SpriteNeed kNeeds[] = {
    {"spr_ball", 4, 4, 1, 2, 2},
    {"spr_ball_ghost", 4, 4, 1, 2, 2},
    {"spr_ball_magnet", 4, 4, 4, 2, 2},
    {"spr_ball_boomerang", 4, 4, 4, 2, 2},
    {"spr_ball_boomerang_return", 4, 4, 4, 2, 2},
    {"spr_ball_jumbo", 12, 12, 1, 6, 6},
    {"spr_ball_jumbo_ghost", 12, 12, 1, 6, 6},
    {"spr_ball_jumbo_magnet", 12, 12, 4, 6, 6},
    {"spr_ball_boomerang_jumbo", 12, 12, 4, 6, 6},
    {"spr_ball_boomerang_return_jumbo", 12, 12, 4, 6, 6},
    {"spr_ball_fire", 8, 4, 1, 5, 2},
    {"spr_fireparticles", 3, 3, 3, 1, 1},
    {"spr_paddle_slice", 16, 4, 4, 8, 2},
    {"spr_paddle_slice_parry", 16, 4, 4, 8, 2},
    {"spr_paddle_slice_parry_outline", 16, 4, 4, 8, 2},
    {"spr_paddle_sticky", 16, 4, 4, 8, 2},
    {"spr_dazed", 12, 6, 1, 6, 8},
    {"spr_bubble_shield", 24, 10, 2, 12, 5},
    {"spr_eye", 7, 7, 3, 3, 3},
    {"spr_eye_1", 7, 7, 3, 3, 3},
    {"spr_eye_2", 7, 7, 3, 3, 3},
    {"spr_eye_3", 7, 7, 3, 3, 3},
    {"spr_eye_4", 7, 7, 3, 3, 3},
    {"spr_eye_5", 11, 11, 3, 5, 5},
    {"spr_bumper", 7, 7, 3, 3, 3},
    {"spr_bumper_1", 7, 7, 3, 3, 3},
    {"spr_bumper_2", 7, 7, 3, 3, 3},
    {"spr_bumper_3", 7, 7, 3, 3, 3},
    {"spr_bumper_4", 7, 7, 3, 3, 3},
    {"spr_bumper_6", 5, 5, 3, 2, 2},
    {"spr_iris", 7, 7, 3, 3, 3},
    {"spr_iris_robot", 7, 7, 3, 3, 3},
    {"spr_ship_scout", 14, 14, 6, 7, 7},
    {"spr_ship_bar", 26, 10, 6, 13, 5},
    {"spr_ship_square", 20, 20, 6, 10, 10},
    {"spr_ship_disc", 26, 26, 6, 13, 13},
    {"spr_debris", 6, 6, 6, 3, 3},
    {"spr_cloud", 8, 8, 1, 4, 4},
    {"spr_laser", 6, 2, 1, 3, 1},
    {"spr_laser_parry_mask", 8, 4, 1, 4, 2},
    {"spr_fireball", 5, 5, 1, 2, 2},
    {"spr_iceball", 5, 5, 1, 2, 2},
    {"spr_swirlie", 5, 5, 1, 2, 2},
    {"spr_powerup", 8, 8, 12, 4, 4},
    {"spr_payment", 5, 5, 1, 0, 0},
    {"spr_currency", 5, 5, 1, 0, 0},
    {"spr_icon_pause", 10, 10, 2, 5, 5},
    {"spr_button", 40, 12, 2, 20, 6},
    {"spr_wall", 8, 8, 1, 0, 0},
    {"spr_glass", 8, 3, 1, 0, 0},
    {"spr_waypoint", 2, 2, 1, 1, 1},
    {"spr_background0", 96, 160, 1, 0, 0},
    {"spr_background1", 96, 160, 1, 0, 0},
    {"spr_background2", 96, 160, 1, 0, 0},
    {"spr_background3", 96, 160, 1, 0, 0},
    {"spr_background5", 96, 160, 1, 0, 0},
    {"spr_background6", 96, 160, 1, 0, 0},
    {"spr_title", 80, 24, 1, 40, 12},
};

// Each entry stands for two sprites: "plus" is checked as spr_pu_plus and spr_pu_plus_1.
const char* const kTiles[] = {"plus", "ghost",  "block",     "fireball", "magnet", "slowmo",
                              "glue", "bubble", "boomerang", "assist",   "big",    "parry"};
const char* const kIcons[] = {"spr_icon_sfx",       "spr_icon_sfx_high", "spr_icon_sfx_low",
                              "spr_icon_sfx_off",   "spr_icon_music",    "spr_icon_music_high",
                              "spr_icon_music_low", "spr_icon_music_off"};
// Sprites whose precise flag must be off. Each also has a row in kNeeds, so the test has already
// proved it exists before reading the flag.
const char* const kBoxMasks[] = {"spr_wall", "spr_glass", "spr_button", "spr_laser_parry_mask"};

const char* const kSounds[] = {
    "snd_blip",        "snd_boomerang",    "snd_bounce",    "snd_bump",     "snd_bumper",    "snd_burn",
    "snd_buzzer",      "snd_charge_laser", "snd_clink",     "snd_critical", "snd_explosion", "snd_fireball",
    "snd_game_over",   "snd_glass",        "snd_highscore", "snd_iceball",  "snd_laser",     "snd_paddle",
    "snd_paddle_hurt", "snd_parry",        "snd_powerup",   "snd_purchase", "snd_select",    "snd_slow_down",
    "snd_speed_up",    "snd_squash",       "snd_squish"};

} // namespace

// Looks up each name found in the source by its prefix. The file name goes into the failure
// message to show where a missing asset is asked for.
TEST(AssetManifest, EveryNameInTheCodeExists) {
    const Assets& a = gameAssets();
    const auto names = namesInSource();
    // Without this, a wrong source path or a scan that matches nothing would let the loop below
    // pass with no checks made.
    ASSERT_FALSE(names.empty()) << "no asset names found under " << sourceDir();
    for (const auto& [n, file] : names) {
        if (n.rfind("spr_", 0) == 0) {
            EXPECT_NE(a.sprite(n), nullptr) << n << " (named in " << file << ")";
        } else if (n.rfind("snd_", 0) == 0) {
            EXPECT_NE(a.sound(n), nullptr) << n << " (named in " << file << ")";
        } else if (n != "fnt_cyber2") { // made at start-up from fnt_cyber
            EXPECT_NE(a.font(n), nullptr) << n << " (named in " << file << ")";
        }
    }
}

TEST(AssetManifest, GameplaySpritesHaveTheirSizesOriginsAndFrames) {
    const Assets& a = gameAssets();
    // every shop tile (and its greyed copy) is 16x16 about its centre; inline icons are 7x7
    std::vector<std::pair<std::string, SpriteNeed>> needs;
    // The fixed table, the tiles and the icons are merged into one list so that the same checks
    // run over all of them.
    for (const SpriteNeed& n : kNeeds) needs.emplace_back(n.name, n);
    for (const char* t : kTiles) {
        needs.emplace_back(std::string("spr_pu_") + t, SpriteNeed{nullptr, 16, 16, 1, 8, 8});
        needs.emplace_back(std::string("spr_pu_") + t + "_1", SpriteNeed{nullptr, 16, 16, 1, 8, 8});
    }
    for (const char* n : kIcons) needs.emplace_back(n, SpriteNeed{nullptr, 7, 7, 1, 0, 0});
    for (const auto& [name, n] : needs) {
        const Sprite* s = a.sprite(name);
        // ASSERT ends the whole test at the first missing sprite, as the lines below dereference
        // it.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->width, n.width) << name;
        EXPECT_EQ(s->height, n.height) << name;
        // More frames than asked for are accepted, so art can gain frames without a change here.
        EXPECT_GE(s->frames, n.frames) << name;
        EXPECT_EQ(s->originX, n.originX) << name;
        EXPECT_EQ(s->originY, n.originY) << name;
    }
    for (const char* n : kBoxMasks) EXPECT_FALSE(a.sprite(n)->precise) << n;
    const Sprite* tutorial = a.sprite("spr_tutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->width, 96);
    EXPECT_EQ(tutorial->height, 160);
    EXPECT_GE(tutorial->frames, 4);
}

// Jumbo sprites are drawn at the small sprite's frame, so they carry as many frames.
TEST(AssetManifest, JumboBallsMatchTheirSmallFrames) {
    const Assets& a = gameAssets();
    const std::pair<const char*, const char*> pairs[] = {
        {"spr_ball", "spr_ball_jumbo"},
        {"spr_ball_ghost", "spr_ball_jumbo_ghost"},
        {"spr_ball_magnet", "spr_ball_jumbo_magnet"},
        {"spr_ball_boomerang", "spr_ball_boomerang_jumbo"},
        {"spr_ball_boomerang_return", "spr_ball_boomerang_return_jumbo"}};
    for (const auto& [small, big] : pairs) EXPECT_EQ(a.sprite(small)->frames, a.sprite(big)->frames) << big;
}

TEST(AssetManifest, SheetsHoldEveryFrameSideBySide) {
    for (const auto& [name, s] : gameAssets().sprites()) {
        // Frames sit in one row: an 8 pixel wide sprite of 12 frames needs a sheet exactly 96 wide
        // and one frame high.
        EXPECT_EQ(s->sheet.width, s->width * s->frames) << name;
        EXPECT_EQ(s->sheet.height, s->height) << name;
        EXPECT_EQ(int(s->masks.size()), s->frames) << name;
        // a sprite with no solid pixel in some frame could never be touched there
        for (int f = 0; f < s->frames; ++f) {
            const auto& m = s->masks[std::size_t(f)];
            // A non-zero mask entry counts as solid, and one is enough for the frame to pass.
            EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](auto v) { return v != 0; }))
                << name << " frame " << f << " is empty";
        }
    }
}

// Balls bounce off the eyes' own shapes, so every frame of an eye is a round, solid body
// around its origin.
TEST(AssetManifest, EyeMasksAreSolidAtTheirCentre) {
    const Assets& a = gameAssets();
    for (const char* n :
         {"spr_eye", "spr_eye_1", "spr_eye_2", "spr_eye_3", "spr_eye_4", "spr_eye_5", "spr_bumper",
          "spr_bumper_1", "spr_bumper_2", "spr_bumper_3", "spr_bumper_4", "spr_bumper_6"}) {
        const Sprite* s = a.sprite(n);
        // Three frames is the minimum kNeeds sets for each of these sprites; further ones are not
        // looked at.
        for (int f = 0; f < 3; ++f) {
            EXPECT_TRUE(s->solidAt(f, int(s->originX), int(s->originY))) << n << " frame " << f;
            // Only the top left pixel is sampled: a mask filled to its corners, such as a plain
            // box, fails here.
            EXPECT_FALSE(s->solidAt(f, 0, 0)) << n << " frame " << f << " has a square corner";
        }
    }
}

// Effects must last between 0.02 and 2 seconds and agree with their file's size. Songs need a
// recorded length of at least a minute and a file that exists.
TEST(AssetManifest, SoundsExistWithTheirLengths) {
    const Assets& a = gameAssets();
    for (const char* n : kSounds) {
        const SoundInfo* s = a.sound(n);
        ASSERT_NE(s, nullptr) << n;
        EXPECT_GT(s->seconds, 0.02) << n;
        EXPECT_LT(s->seconds, 2.0) << n << " should be short";
        const fs::path file = fs::path(a.dir()) / s->file;
        ASSERT_TRUE(fs::exists(file)) << file;
        // 16-bit mono: data bytes / 2 / 44100 (the 44-byte header aside)
        const double seconds = double(fs::file_size(file) - 44) / 2 / 44100;
        EXPECT_NEAR(seconds, s->seconds, 0.01) << n;
    }
    for (int k = 1; k <= 5; ++k) {
        const std::string n = "snd_song" + std::to_string(k);
        const SoundInfo* s = a.sound(n);
        ASSERT_NE(s, nullptr) << n;
        EXPECT_GE(s->seconds, 60.0) << n;
        EXPECT_TRUE(fs::exists(fs::path(a.dir()) / s->file)) << n;
    }
}

// 44.1 kHz 16-bit mono, no clipped sample, and silence at both ends so no sound clicks as it
// starts or stops.
TEST(AssetManifest, SoundEffectsAreCleanMonoWavs) {
    const Assets& a = gameAssets();
    for (const char* n : kSounds) {
        // Binary mode matters on Windows, where text mode would translate line endings and alter
        // the samples.
        std::ifstream in(fs::path(a.dir()) / a.sound(n)->file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Guarantees the full header is there, so the fixed offsets read below stay in range.
        ASSERT_GT(bytes.size(), 44u) << n;
        // Reads a little-endian 16-bit value. The cast to uint8_t comes first because a negative
        // char would sign-extend and set the high bits. Bytes 0x44 0xAC give 0xAC44, which is
        // 44100.
        auto u16 = [&](std::size_t at) {
            return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8;
        };
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << n;
        EXPECT_EQ(bytes.substr(8, 4), "WAVE") << n;
        EXPECT_EQ(u16(20), 1u) << n << ": PCM";
        EXPECT_EQ(u16(22), 1u) << n << ": mono";
        // The sample rate is a 32-bit field, put together from its low and high halves.
        EXPECT_EQ(u16(24) | u16(26) << 16, 44100u) << n;
        EXPECT_EQ(u16(34), 16u) << n << ": 16-bit";
        std::vector<int> samples;
        // The int16_t cast restores the sign, so 65535 becomes -1. The bound i + 1 leaves out an
        // odd last byte.
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) samples.push_back(int(std::int16_t(u16(i))));
        // A 45 byte file passes the size check yet holds no whole sample, and front() and back()
        // need one.
        ASSERT_FALSE(samples.empty()) << n;
        int peak = 0;
        // The samples are held as int, so abs of -32768 does not overflow.
        for (int v : samples) peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 32000) << n << " clips";
        // the laser charge is mixed far under the rest, so "audible" is a low bar
        EXPECT_GT(peak, 1000) << n << " is nearly silent";
        EXPECT_LT(std::abs(samples.front()), 100) << n << " starts with a click";
        EXPECT_LT(std::abs(samples.back()), 100) << n << " ends with a click";
    }
}

TEST(AssetManifest, FontsCoverPrintableAsciiWithRoomForAnOutline) {
    const Assets& a = gameAssets();
    for (const char* n : {"fnt_teeny", "fnt_cyber"}) {
        const Font* f = a.font(n);
        ASSERT_NE(f, nullptr) << n;
        for (int c = 33; c <= 126; ++c) {
            // The glyph table starts at the space, character 32, so '!' is entry 1 and '~' is
            // entry 94.
            const Glyph& g = f->glyphs[c - 32];
            EXPECT_GT(g.w, 0) << n << " '" << char(c) << "'";
            EXPECT_GT(g.advance, 0) << n << " '" << char(c) << "'";
            EXPECT_LE(g.yOffset + g.h, f->lineHeight) << n << " '" << char(c) << "'";
            // glyph boxes lie inside the atlas with a clear pixel all round for the outline
            EXPECT_GE(g.x, 1);
            EXPECT_GE(g.y, 1);
            // x + w is the first column past the glyph, and one more must still fit: in a 64 wide
            // atlas a 6 wide glyph may start at 57 at the latest.
            EXPECT_LE(g.x + g.w + 1, f->image.width);
            EXPECT_LE(g.y + g.h + 1, f->image.height);
            // Comparing only with earlier characters covers each pair once.
            for (int d = 33; d < c; ++d) {
                const Glyph& o = f->glyphs[d - 32];
                // A gap of two pixels on either axis is enough, one for each glyph's outline. A
                // glyph at x 1, 5 wide, leaves columns 6 and 7 clear, so a neighbour on its row
                // starts at 8 or later.
                const bool apart = g.x + g.w + 2 <= o.x || o.x + o.w + 2 <= g.x || g.y + g.h + 2 <= o.y ||
                                   o.y + o.h + 2 <= g.y;
                EXPECT_TRUE(apart) << n << ": '" << char(c) << "' and '" << char(d) << "' too close";
            }
        }
        // The space needs no visible box, but without an advance the words would run together.
        EXPECT_GT(f->glyphs[0].advance, 0) << n << " space";
    }
    EXPECT_LT(a.font("fnt_teeny")->lineHeight, a.font("fnt_cyber")->lineHeight);
}

// Pins the curve at 0, 1 and 0 for the start, middle and end, then samples it in hundredths to
// check its range and continuity.
TEST(AssetManifest, CurveIsASmoothPulse) {
    const CurveChannel* c = gameAssets().curveChannel("curve1");
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->evaluate(0), 0, 1e-6);
    EXPECT_NEAR(c->evaluate(0.5), 1, 1e-6);
    EXPECT_NEAR(c->evaluate(1), 0, 1e-6);
    double prev = c->evaluate(0);
    for (int i = 1; i <= 100; ++i) {
        const double v = c->evaluate(i / 100.0);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 1);
        // Limits the change per hundredth. A straight rise to the middle would move 0.02 a step,
        // so 0.1 leaves room for a steeper curve but catches a break.
        EXPECT_LT(std::abs(v - prev), 0.1) << "a jump at " << i / 100.0;
        prev = v;
    }
}
