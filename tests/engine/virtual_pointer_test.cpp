// The keys' and pads' pointer on its own: steering and menu focus, with no SDL in the way.
#include "engine/virtual_pointer.h"

#include <gtest/gtest.h>

namespace {

struct Shown : MenuTargets {
    bool play = false;
    std::vector<MenuTarget> buttons;
    bool steering() const override { return play; }
    std::vector<MenuTarget> targets() const override { return buttons; }
};

DeviceIntent steer(double v) {
    DeviceIntent in;
    in.steer = v;
    return in;
}
DeviceIntent moves(int n) {
    DeviceIntent in;
    in.moves = n;
    return in;
}
DeviceIntent press() {
    DeviceIntent in;
    in.press = in.held = true;
    return in;
}
DeviceIntent back() {
    DeviceIntent in;
    in.back = true;
    return in;
}

} // namespace

TEST(DesktopVirtualPointer, SteersAtThePaddlesTopSpeedWithinTheRoom) {
    Shown play;
    play.play = true;
    VirtualPointer p;
    p.moveTo(48, 30);
    struct Case {
        double steer, wantX;
    } cases[] = {
        {1, 54}, {1, 60}, {-1, 54}, {0.5, 57}, {-0.25, 55.5}, {3, 61.5}, // beyond full is full
    };
    for (const Case& c : cases) {
        VirtualPointer::Result r = p.step(steer(c.steer), &play, 96, 160);
        EXPECT_DOUBLE_EQ(r.x, c.wantX) << c.steer;
        EXPECT_DOUBLE_EQ(r.y, 156); // at the foot of the field, clear of every button that may open
        EXPECT_FALSE(r.press);
    }
    for (int i = 0; i < 20; ++i) p.step(steer(1), &play, 96, 160);
    EXPECT_DOUBLE_EQ(p.x(), 96);
    for (int i = 0; i < 20; ++i) p.step(steer(-1), &play, 96, 160);
    EXPECT_DOUBLE_EQ(p.x(), 0);
    // The primary button presses where the pointer is: it launches, it does not jump.
    VirtualPointer::Result r = p.step(press(), &play, 96, 160);
    EXPECT_TRUE(r.press);
    EXPECT_DOUBLE_EQ(r.x, 0);
}

TEST(DesktopVirtualPointer, ReadingOrderIsRowsThenLeftToRight) {
    // Centres a pixel or two apart read as one row.
    std::vector<MenuTarget> t = VirtualPointer::readingOrder(
        {{60, 66}, {12, 30}, {84, 30}, {36, 31}, {84, 148}, {48, 80}, {12, 66}, {36, 65}});
    std::vector<std::pair<double, double>> got;
    for (const MenuTarget& m : t) got.emplace_back(m.x, m.y);
    std::vector<std::pair<double, double>> want = {{12, 30}, {36, 31}, {84, 30}, {12, 66},
                                                   {36, 65}, {60, 66}, {48, 80}, {84, 148}};
    EXPECT_EQ(got, want);
}

DeviceIntent rows(int n) {
    DeviceIntent in;
    in.rowMoves = n;
    return in;
}

TEST(DesktopVirtualPointer, AMenuStartsOnItsFirstButtonAndTheFocusWraps) {
    Shown menu;
    menu.buttons = {{48, 96, false, 2}, {48, 80, false, 1}, {48, 128, true, 3}}; // given out of order
    VirtualPointer p;
    p.moveTo(10, 10); // where the mouse left it: over nothing
    struct Step {
        DeviceIntent in;
        double wantY;
        bool wantPress;
    } steps[] = {
        {press(), 80, false},                           // the first button is lit before a press can land
        {moves(1), 96, false},                          // then down the list
        {press(), 96, true},                            // and a press lands on the focused one
        {moves(1), 128, false},  {moves(1), 80, false}, // past the last, round to the first
        {moves(-1), 128, false},                        // and back
        {rows(-2), 80, false},   {rows(1), 96, false},  // one button a row: rows walk the same
        {back(), 128, true},                            // the back button is pressed wherever the focus was
    };
    for (const Step& s : steps) {
        VirtualPointer::Result r = p.step(s.in, &menu, 96, 160);
        EXPECT_DOUBLE_EQ(r.x, 48);
        EXPECT_DOUBLE_EQ(r.y, s.wantY);
        EXPECT_EQ(r.press, s.wantPress);
    }
}

// The title's Options page slides its Back button to where the main page's Quit stands, and the
// main page's buttons off: whatever stands under the pointer, another menu starts on its first
// button, never on the one left over from the last, and never on the way back.
TEST(DesktopVirtualPointer, AnotherMenuNeverKeepsTheLastOnesPlace) {
    Shown options, title;
    options.buttons = {{48, 64, false, 10}, {48, 96, false, 11}, {48, 128, true, 12}};
    title.buttons = {{48, 80, false, 1}, {48, 96, false, 2}, {48, 128, false, 3}};
    Shown shop; // the way back first in reading order
    shop.buttons = {{12, 10, true, 20}, {12, 30, false, 21}};
    VirtualPointer p;
    p.step(moves(1), &options, 96, 160);
    EXPECT_DOUBLE_EQ(p.step(back(), &options, 96, 160).y, 128);
    VirtualPointer::Result r = p.step(press(), &title, 96, 160); // Enter at once after Escape
    EXPECT_DOUBLE_EQ(r.y, 80);
    EXPECT_FALSE(r.press);
    EXPECT_DOUBLE_EQ(p.step(moves(1), &title, 96, 160).y, 96);
    EXPECT_DOUBLE_EQ(p.step({}, &options, 96, 160).y, 64); // the same place, another button
    EXPECT_DOUBLE_EQ(p.step({}, &shop, 96, 160).y, 30);
}

TEST(DesktopVirtualPointer, RowsGoUpAndDownToTheNearestButtonTilesLeftAndRight) {
    Shown shop;
    // A back button alone on the top row, two rows of tiles (the second short), one below.
    shop.buttons = {{12, 10, true, 1},  {12, 30, false, 2}, {36, 30, false, 3}, {60, 30, false, 4},
                    {84, 31, false, 5}, {12, 48, false, 6}, {36, 48, false, 7}, {26, 142, false, 8}};
    VirtualPointer p;
    auto at = [&](DeviceIntent in) {
        VirtualPointer::Result r = p.step(in, &shop, 96, 160);
        return std::pair(r.x, r.y);
    };
    using P = std::pair<double, double>;
    EXPECT_EQ(at({}), P(12, 30)); // the first tile, not the way back
    EXPECT_EQ(at(moves(3)), P(84, 31));
    EXPECT_EQ(at(moves(1)), P(12, 48)); // past a row's end, on to the next row
    EXPECT_EQ(at(moves(-1)), P(84, 31));
    EXPECT_EQ(at(rows(1)), P(36, 48));  // the nearest of the row below
    EXPECT_EQ(at(rows(1)), P(26, 142)); // whatever stands below
    EXPECT_EQ(at(rows(1)), P(12, 10));  // round to the top
    EXPECT_EQ(at(rows(-2)), P(12, 48)); // and back up
    EXPECT_EQ(at(rows(-1)), P(12, 30));
}

TEST(DesktopVirtualPointer, MenusWithoutButtonsTakeThePressWhereThePointerIs) {
    Shown tutorial; // pages turn on a press anywhere
    VirtualPointer p;
    p.moveTo(30, 40);
    VirtualPointer::Result r = p.step(press(), &tutorial, 96, 160);
    EXPECT_TRUE(r.press);
    EXPECT_DOUBLE_EQ(r.x, 30);
    EXPECT_DOUBLE_EQ(r.y, 40);
    // A menu without a back button ignores the back press.
    Shown pause;
    pause.buttons = {{48, 80}, {48, 96}};
    EXPECT_FALSE(p.step(back(), &pause, 96, 160).press);
    EXPECT_FALSE(p.step(back(), &tutorial, 96, 160).press);
}

// An arrow held through the end of play (the paddle run aside) must not walk the game-over
// menu with its repeat; a fresh press walks it, and from then on a held key's repeat does too.
TEST(DesktopVirtualPointer, AKeyHeldFromPlayDoesNotWalkTheMenuThatOpens) {
    Shown screen;
    screen.play = true;
    VirtualPointer p;
    p.step(steer(-1), &screen, 96, 160);
    screen.play = false;
    screen.buttons = {{48, 131}, {48, 145}};
    DeviceIntent repeat;
    repeat.repeatMoves = -1;
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(p.step(repeat, &screen, 96, 160).y, 131);
    EXPECT_DOUBLE_EQ(p.y(), 131);                                // the menu starts on its first button
    EXPECT_DOUBLE_EQ(p.step(moves(1), &screen, 96, 160).y, 145); // a fresh press walks
    EXPECT_DOUBLE_EQ(p.step(repeat, &screen, 96, 160).y, 131);   // and now the repeat walks on
}
