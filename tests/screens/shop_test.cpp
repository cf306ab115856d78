#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/world.h"
#include "game/globals.h"
#include "screens/labels.h"
#include "screens/ui_button.h"
#include "screens_rig.h"
#include "startup/saved_state.h"

#include <nlohmann/json.hpp>

namespace {

// The title room with the powerups page in view and the first end step done.
struct ShopRig : ScreensRig {
    ShopRig() {
        runUntilRoom("title");
        run(2);
        clickButton(ButtonId::Powerups);
    }
    NameLabel& name() { return *world.first<NameLabel>(); }
    DescriptionLabel& description() { return *world.first<DescriptionLabel>(); }
    UiButton& buy() { return *button(ButtonId::Buy); }
    UiButton& onOff() { return *button(ButtonId::OnOff); }
    void select(int powerupID) { click(tile(powerupID)->x, tile(powerupID)->y); }
};

TEST(ShopScreen, NothingSelected) {
    ShopRig rig;
    EXPECT_FALSE(rig.buy().visible);
    EXPECT_FALSE(rig.onOff().visible);
    EXPECT_EQ(rig.name().myString, "");
    EXPECT_EQ(rig.name().powerupID, -1);
    EXPECT_EQ(rig.description().myString, "");
    // Presses on the hidden buttons' areas do nothing.
    rig.g().currency = 1000;
    const std::size_t soundsBefore = rig.allSounds.size();
    rig.clickButton(ButtonId::Buy);
    rig.clickButton(ButtonId::OnOff);
    EXPECT_EQ(rig.g().currency, 1000);
    EXPECT_EQ(rig.allSounds.size(), soundsBefore);
}

TEST(ShopScreen, SelectingPlusShowsTheSwitch) {
    ShopRig rig;
    rig.select(0);
    EXPECT_EQ(rig.name().myString, "Plus");
    EXPECT_EQ(rig.name().cost, 1);
    EXPECT_EQ(rig.description().myString, "Paddle size way up.");
    EXPECT_FALSE(rig.buy().visible);
    EXPECT_TRUE(rig.onOff().visible);
    EXPECT_EQ(rig.onOff().buttonText, "ON");
    EXPECT_EQ(rig.tile(0)->buttonText, "[spr_pu_plus]");

    rig.clickButton(ButtonId::OnOff);
    EXPECT_FALSE(rig.g().struct_powerups.enabled[0]);
    EXPECT_EQ(rig.onOff().buttonText, "OFF");
    EXPECT_EQ(rig.tile(0)->textAlpha, 0.5);
    rig.run(1);
    EXPECT_EQ(rig.tile(0)->buttonText, "[spr_pu_plus_1]");
    EXPECT_TRUE(rig.onOff().visible); // still unlocked
    // The catalogue is saved 5 steps after the switch.
    rig.run(4);
    auto file = rig.storage.read(kPowerupFile).value_or("");
    auto j = nlohmann::json::parse(file.substr(0, file.find('\0')));
    EXPECT_FALSE(j["enabled"][0].get<bool>());
}

TEST(ShopScreen, ShortOfCurrencyBuzzes) {
    ShopRig rig;
    rig.g().currency = 49;
    rig.select(5); // Slowmo, 50
    EXPECT_TRUE(rig.buy().visible);
    EXPECT_FALSE(rig.onOff().visible);
    EXPECT_EQ(rig.buy().colorBlend, Color::hex(0xFF0000));
    EXPECT_EQ(rig.buy().buttonText, "[spr_payment]50");
    rig.clickButton(ButtonId::Buy);
    EXPECT_EQ(rig.soundsNamed("snd_buzzer"), 1);
    EXPECT_EQ(rig.g().currency, 49);
    EXPECT_FALSE(rig.g().struct_powerups.unlocked[5]);
    // Another tile with an affordable price turns the price white in the same step.
    rig.select(2); // Guard, 10
    EXPECT_EQ(rig.buy().colorBlend, kWhite);
    EXPECT_EQ(rig.buy().buttonText, "[spr_payment]10");
    EXPECT_EQ(rig.name().myString, "Guard");
}

TEST(ShopScreen, LabelsDrawUnderTheirBlendAndAlpha) {
    ShopRig rig;
    rig.g().currency = 49;
    rig.select(5);
    rig.run(1);
    bool redPrice = false, dimTile = false;
    for (const RecordedDraw& d : rig.renderer.lastFrame()) {
        if (d.op == RecordedDraw::Op::Glyph && d.fontName == "fnt_teeny" && d.ch == '5') {
            redPrice = d.color == Color::hex(0xFF0000);
            EXPECT_EQ(d.width, 1); // label scale
        }
        if (d.op == RecordedDraw::Op::Sprite && d.spriteName == "spr_pu_slowmo_1") {
            dimTile = d.sprite.alpha == 0.5;
            EXPECT_EQ(d.sprite.xScale, 1); // the tile is scaled, its label is not
        }
    }
    EXPECT_TRUE(redPrice);
    EXPECT_TRUE(dimTile);
}

TEST(ShopScreen, PurchaseWithExactCurrency) {
    ShopRig rig;
    rig.g().currency = 50;
    rig.select(5);
    rig.run(1);
    EXPECT_EQ(rig.tile(5)->buttonText, "[spr_pu_slowmo_1]");
    rig.clickButton(ButtonId::Buy);
    EXPECT_EQ(rig.soundsNamed("snd_purchase"), 1);
    EXPECT_EQ(rig.g().currency, 0);
    EXPECT_TRUE(rig.g().struct_powerups.unlocked[5]);
    EXPECT_TRUE(rig.g().struct_powerups.enabled[5]);
    // In the step of the purchase: buttons and the tile's alpha; its label one step later.
    EXPECT_FALSE(rig.buy().visible);
    EXPECT_TRUE(rig.onOff().visible);
    EXPECT_EQ(rig.onOff().buttonText, "ON");
    EXPECT_EQ(rig.tile(5)->textAlpha, 1);
    EXPECT_EQ(rig.tile(5)->buttonText, "[spr_pu_slowmo_1]");
    rig.run(1);
    EXPECT_EQ(rig.tile(5)->buttonText, "[spr_pu_slowmo]");
}

TEST(ShopScreen, EnabledButNotUnlockedShowsBothButtons) {
    ShopRig rig;
    rig.g().struct_powerups.enabled[7] = true;
    rig.select(7);
    EXPECT_TRUE(rig.buy().visible);
    EXPECT_TRUE(rig.onOff().visible);
    EXPECT_EQ(rig.onOff().buttonText, "ON");
    EXPECT_EQ(rig.tile(7)->textAlpha, 0.5);
}

} // namespace

// A hand-edited save may hold more currency than a long long can; the label shows it in full.
TEST(ShopScreen, CurrencyPastTheLongLongRangeShowsInFull) {
    ShopRig rig;
    rig.g().currency = 1e20;
    rig.run(1);
    EXPECT_NE(rig.teenyText().find("100000000000000000000"), std::string::npos) << rig.teenyText();
    for (auto [v, text] :
         {std::pair{2.5, "3"}, {-1e19, "-10000000000000000000"}, {9e17, "900000000000000000"}})
        EXPECT_EQ(wholeNumber(v), text) << v;
}

// The window closed a step after a purchase, before the delayed save: the room-end save
// writes the lower currency, so the powerup file has to get the purchase too.
TEST(ShopScreen, APurchaseIsSavedWhenTheGameEndsBeforeItsDelayedSave) {
    ShopRig rig;
    rig.g().currency = 50;
    rig.select(5);
    rig.run(1);
    rig.clickButton(ButtonId::Buy);
    rig.input.state.quitRequested = true;
    rig.run(1);
    ASSERT_TRUE(rig.world.ended());
    EXPECT_EQ(rig.settingsOnDisk().real("Settings", "currency"), 0);
    const std::string bytes = rig.storage.read(kPowerupFile).value_or("");
    const auto j = nlohmann::json::parse(bytes.substr(0, bytes.find('\0')), nullptr, false);
    ASSERT_TRUE(j.is_object()) << bytes;
    EXPECT_TRUE(j["unlocked"][5].get<bool>());
    EXPECT_TRUE(j["enabled"][5].get<bool>());
}

// The three looks of a tile: not bought (greyed icon only), bought and switched off (the greyed
// icon with its own colours laid faintly over it), switched on (its own colours alone).
TEST(ShopScreen, BoughtButSwitchedOffTilesShowTheirColoursFaintly) {
    ShopRig rig;
    PowerupCatalogue& c = rig.g().struct_powerups;
    c.unlocked[1] = true, c.enabled[1] = false; // Ghostballs: bought, off
    c.unlocked[2] = c.enabled[2] = true;        // Guard: on
    rig.run(2);                                 // the labels follow one step later
    auto drawnAt = [&](int id) {
        std::vector<std::pair<std::string, double>> looks;
        const UiButton& t = *rig.tile(id);
        for (const RecordedDraw& d : rig.renderer.lastFrame())
            if (d.op == RecordedDraw::Op::Sprite && d.x1 == t.x && d.y1 == t.y + 1)
                looks.emplace_back(d.spriteName, d.alpha);
        return looks;
    };
    using Looks = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(drawnAt(3), (Looks{{"spr_pu_fireball_1", 0.5}}));
    EXPECT_EQ(drawnAt(1), (Looks{{"spr_pu_ghost_1", 0.5}, {"spr_pu_ghost", 0.5}}));
    EXPECT_EQ(drawnAt(2), (Looks{{"spr_pu_block", 1.0}}));
    EXPECT_TRUE(rig.tile(1)->locked); // the shop's own state is as before
}
