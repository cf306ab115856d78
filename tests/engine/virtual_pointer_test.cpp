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
        EXPECT_DOUBLE_EQ(r.y, 148); // low over the field, clear of the pause button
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

TEST(DesktopVirtualPointer, FocusWalksTheButtonsAndWraps) {
    Shown menu;
    menu.buttons = {{48, 96}, {48, 80}, {48, 128, true}}; // given out of order
    VirtualPointer p;
    p.moveTo(10, 10); // where the mouse left it: over nothing
    struct Step {
        DeviceIntent in;
        double wantY;
        bool wantPress;
    } steps[] = {
        {press(), 80, false},  // a press with nothing in focus shows the first button only
        {moves(1), 96, false}, // then down the list
        {press(), 96, true},   // and a press lands on the focused one
        {moves(1), 128, false},  {moves(1), 80, false}, // past the last, round to the first
        {moves(-1), 128, false},                        // and back
        {moves(-2), 80, false},  {back(), 128, true},   // the back button is pressed wherever the focus was
    };
    for (const Step& s : steps) {
        VirtualPointer::Result r = p.step(s.in, &menu, 96, 160);
        EXPECT_DOUBLE_EQ(r.x, 48);
        EXPECT_DOUBLE_EQ(r.y, s.wantY);
        EXPECT_EQ(r.press, s.wantPress);
    }
    // From nowhere, the first step back lands on the last button.
    p.moveTo(0, 0);
    EXPECT_DOUBLE_EQ(p.step(moves(-1), &menu, 96, 160).y, 128);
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
    const double startY = p.y();
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(p.step(repeat, &screen, 96, 160).y, startY);
    EXPECT_DOUBLE_EQ(p.step(moves(1), &screen, 96, 160).y, 131); // a fresh press: the first button
    EXPECT_DOUBLE_EQ(p.step(repeat, &screen, 96, 160).y, 145);   // now the repeat walks on
}
