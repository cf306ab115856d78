// The shop's art: a tile is an icon drawn on its button plate, which alone frames it; the lit
// and greyed looks differ at a glance; money shows as one coin everywhere.
#include "backends/headless/headless.h"
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const char* const kTiles[] = {"plus", "ghost",  "block",     "fireball", "magnet", "slowmo",
                              "glue", "bubble", "boomerang", "assist",   "big",    "parry"};

// How far a pixel is from grey: the spread of its channels. The palette's darkest inks lean
// violet a little (up to 46), its real colours far more.
int colourfulness(const Image& im, int x, int y) {
    const std::uint8_t* p = &im.rgba[std::size_t((y * im.width + x) * 4)];
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}

} // namespace

TEST(ShopArt, TilesAreIconsFramedOnlyByTheirPlateAndLitOrGreyAtAGlance) {
    auto assets = loadGameAssets();
    for (const char* t : kTiles) {
        for (const std::string& name : {"spr_pu_" + std::string(t), "spr_pu_" + std::string(t) + "_1"}) {
            const Sprite* s = assets->sprite(name);
            ASSERT_NE(s, nullptr) << name;
            // a frame of the tile's own would sit on its edge, over the plate's
            int onEdge = 0;
            for (int i = 0; i < s->width; ++i) {
                onEdge += (s->sheet.alphaAt(i, 0) > 0) + (s->sheet.alphaAt(i, s->height - 1) > 0) +
                          (s->sheet.alphaAt(0, i) > 0) + (s->sheet.alphaAt(s->width - 1, i) > 0);
            }
            EXPECT_EQ(onEdge, 0) << name << " draws on its edge";
        }
        const Sprite& lit = *assets->sprite("spr_pu_" + std::string(t));
        const Sprite& grey = *assets->sprite("spr_pu_" + std::string(t) + "_1");
        int litColour = 0, greyColour = 0;
        for (int y = 0; y < lit.height; ++y) {
            for (int x = 0; x < lit.width; ++x) {
                if (lit.sheet.alphaAt(x, y) > 0)
                    litColour = std::max(litColour, colourfulness(lit.sheet, x, y));
                if (grey.sheet.alphaAt(x, y) > 0)
                    greyColour = std::max(greyColour, colourfulness(grey.sheet, x, y));
            }
        }
        EXPECT_GE(litColour, 96) << t << ": the lit tile shows no colour";
        EXPECT_LE(greyColour, 48) << t << ": the greyed tile keeps colour";
    }
}

TEST(ShopArt, CurrencyAndPricesShowTheSameCoin) {
    auto assets = loadGameAssets();
    const Sprite* corner = assets->sprite("spr_currency");
    const Sprite* price = assets->sprite("spr_payment");
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(corner->sheet.rgba, price->sheet.rgba);
}

// Text lays an inline sprite out by its width alone, so the coin keeps a clear last column, as
// every glyph does, and stays off the digits after it.
TEST(ShopArt, CoinLeavesAClearColumnBeforeTheDigits) {
    auto assets = loadGameAssets();
    for (const char* name : {"spr_currency", "spr_payment"}) {
        const Sprite* coin = assets->sprite(name);
        ASSERT_NE(coin, nullptr) << name;
        int inkLeft = 0, inkRight = 0;
        for (int y = 0; y < coin->height; ++y) {
            inkLeft += coin->sheet.alphaAt(0, y) > 0;
            inkRight += coin->sheet.alphaAt(coin->width - 1, y) > 0;
        }
        EXPECT_GT(inkLeft, 0) << name << " starts with a gap of its own";
        EXPECT_EQ(inkRight, 0) << name << " touches what follows it";
    }
}
