// The keys' help strip: once a screen, for a few seconds, only while keys or a pad steer, and
// every line within the room's width.
#include "apps/desktop/key_help.h"
#include "backends/headless/headless.h"
#include "engine/text.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyHelp, EachScreenIsToldOnceWhileKeysOrAPadSteer) {
    KeyHelp help;
    help.step(HelpScreen::Menu, false, false);
    EXPECT_EQ(help.text(), ""); // the mouse steers: nothing to tell
    help.step(HelpScreen::Menu, true, false);
    EXPECT_EQ(help.text(), keyHelpLines(HelpScreen::Menu, false)[0]);
    for (int i = 1; i < KeyHelp::kStepsALine; ++i) help.step(HelpScreen::Menu, true, false);
    EXPECT_EQ(help.text(), keyHelpLines(HelpScreen::Menu, false)[0]);
    help.step(HelpScreen::Menu, true, false);
    EXPECT_EQ(help.text(), keyHelpLines(HelpScreen::Menu, false)[1]); // the next line
    // Play comes: its own lines, a pad's now; then it is over for good.
    help.step(HelpScreen::Play, true, true);
    EXPECT_EQ(help.text(), keyHelpLines(HelpScreen::Play, true)[0]);
    const int lines = int(keyHelpLines(HelpScreen::Play, true).size());
    for (int i = 1; i < lines * KeyHelp::kStepsALine; ++i) help.step(HelpScreen::Play, true, true);
    EXPECT_NE(help.text(), "");
    help.step(HelpScreen::Play, true, true);
    EXPECT_EQ(help.text(), "");
    // Back to a screen already told: nothing again; the mouse taking over ends a line at once.
    help.step(HelpScreen::Menu, true, false);
    EXPECT_EQ(help.text(), "");
    help.step(HelpScreen::Paused, true, false);
    EXPECT_NE(help.text(), "");
    help.step(HelpScreen::Paused, false, false);
    EXPECT_EQ(help.text(), "");
}

TEST(KeyHelp, EveryLineFitsTheRoom) {
    const std::unique_ptr<Assets> assets = loadGameAssets();
    ASSERT_NE(assets, nullptr);
    for (HelpScreen s :
         {HelpScreen::Menu, HelpScreen::Tutorial, HelpScreen::Play, HelpScreen::Paused, HelpScreen::GameOver})
        for (bool pad : {false, true}) {
            ASSERT_FALSE(keyHelpLines(s, pad).empty());
            for (const std::string& line : keyHelpLines(s, pad))
                EXPECT_LE(layoutText(*assets, line, TextStyle{}).width, 96 - 2) << line;
        }
}

} // namespace
