/*
 * Checks the headless renderer, which records drawing calls in place of painting, and the scripted
 * input. Calls between beginFrame and endFrame build up a list that lastFrame shows, and a capture
 * turns the last finished list into an image with an id. The tests look at the recorded operations
 * and at how long images and their ids live. The input test sets pointer, button and keys and then
 * reads them through poll, once per game step.
 */
#include "backends/headless/headless.h"
#include "engine/assets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

TEST(HeadlessRenderer, KeepsTheLastFinishedFrameAndCapturesIt) {
    HeadlessRenderer r;
    r.setSurfaceSize(96, 160);
    r.beginFrame(96, 160);
    r.fillRect(1, 2, 3, 4, kBlack, 0.5);
    r.endFrame();

    r.beginFrame(96, 160);
    r.setBlendMode(BlendMode::Additive);
    r.line(0, 0, 10, 10, 2, kWhite, 1);
    // The change of blend mode is recorded as an entry of its own, ahead of the line.
    ASSERT_EQ(r.lastFrame().size(), 2u); // while drawing: the frame in progress
    // A capture made mid-frame holds the frame before, as a screen-grab of the display would.
    ImageId shot = r.captureLastFrame();
    r.endFrame();

    ASSERT_EQ(r.lastFrame().size(), 2u);
    EXPECT_EQ(r.lastFrame()[0].op, RecordedDraw::Op::Blend);
    EXPECT_EQ(r.lastFrame()[0].blend, BlendMode::Additive);
    EXPECT_EQ(r.lastFrame()[1].op, RecordedDraw::Op::Line);
    EXPECT_DOUBLE_EQ(r.lastFrame()[1].width, 2);
    EXPECT_EQ(r.framesFinished(), 2);

    ASSERT_TRUE(r.imageExists(shot));
    const auto* img = r.image(shot);
    EXPECT_EQ(img->width, 96);
    EXPECT_EQ(img->height, 160);
    // One call, the rectangle of the first frame; the blend change and line of the frame in
    // progress must not be in it.
    ASSERT_EQ(img->calls.size(), 1u);
    EXPECT_EQ(img->calls[0].op, RecordedDraw::Op::FillRect);
    EXPECT_DOUBLE_EQ(img->calls[0].alpha, 0.5);
}

TEST(HeadlessRenderer, LostImagesMustBeMadeAgain) {
    HeadlessRenderer r;
    ImageId a = r.makeEmptyImage(96, 160);
    // No frame has been finished yet, and the capture still has to give an image that exists.
    ImageId b = r.captureLastFrame();
    EXPECT_TRUE(r.imageExists(a) && r.imageExists(b));
    EXPECT_FALSE(r.imageExists(-1));
    // An id above the newest one has not been handed out.
    EXPECT_FALSE(r.imageExists(b + 1));

    r.loseAllImages();
    EXPECT_FALSE(r.imageExists(a));
    EXPECT_FALSE(r.imageExists(b));
    ImageId c = r.makeEmptyImage(96, 160);
    EXPECT_TRUE(r.imageExists(c));
    EXPECT_NE(c, a); // a stale id never comes back to life
    r.freeImage(c);
    EXPECT_FALSE(r.imageExists(c));

    // Drawing an image is recorded whether or not it still exists.
    r.beginFrame(96, 160);
    // Uses an id that was lost above, so the record must keep the call without looking the image
    // up.
    r.drawImageStretched(a, 0, 0, 96, 160);
    r.endFrame();
    ASSERT_EQ(r.lastFrame().size(), 1u);
    EXPECT_EQ(r.lastFrame()[0].image, a);
    EXPECT_DOUBLE_EQ(r.lastFrame()[0].x2, 96);
}

TEST(HeadlessRenderer, RecordsSpritesAndTellsGlyphsByTheirCharacter) {
    Sprite spr;
    spr.name = "spr_test";
    Font font;
    font.name = "fnt_test";
    // Cells lie 4 apart and are 3 by 5 in size. Each needs its own place in the font image,
    // because drawGlyph is given only the cell and the renderer must work back from it to the
    // character.
    for (int i = 0; i < 95; ++i) font.glyphs[i] = Glyph{i * 4, 0, 3, 5, 0, 0, 4};

    HeadlessRenderer r;
    r.beginFrame(96, 160);
    SpriteDraw d;
    d.sprite = &spr;
    d.frame = 2;
    d.x = 10, d.y = 20, d.alpha = 0.25;
    r.drawSprite(d);
    const Glyph& g = *font.glyph('Q');
    r.drawGlyph(font, g.x, g.y, g.w, g.h, 5, 6, 2, kBlack, 1);
    r.endFrame();

    ASSERT_EQ(r.lastFrame().size(), 2u);
    const RecordedDraw& s = r.lastFrame()[0];
    EXPECT_EQ(s.spriteName, "spr_test");
    EXPECT_EQ(s.sprite.frame, 2);
    EXPECT_DOUBLE_EQ(s.alpha, 0.25);
    const RecordedDraw& q = r.lastFrame()[1];
    EXPECT_EQ(q.op, RecordedDraw::Op::Glyph);
    EXPECT_EQ(q.ch, 'Q');
    EXPECT_EQ(q.fontName, "fnt_test");
    // The cell is 3 by 5 and the scale 2, which gives 6 by 10.
    EXPECT_DOUBLE_EQ(q.x2, 6); // drawn size, scaled
    EXPECT_DOUBLE_EQ(q.y2, 10);
}

// Polling uses up the press but not the hold, which lasts until release. The pointer also keeps
// its place from poll to poll without being set again.
TEST(HeadlessInput, APressLastsOneStepAndTheHoldStays) {
    ScriptedInput in;
    in.pointer(12, 34);
    in.press();
    in.key(Key::Backspace, true);
    InputState first = in.poll();
    EXPECT_TRUE(first.pressed && first.buttonHeld && first.backspaceHeld);
    EXPECT_FALSE(first.escapeHeld);
    EXPECT_DOUBLE_EQ(first.pointerX, 12);
    InputState second = in.poll();
    EXPECT_FALSE(second.pressed);
    EXPECT_TRUE(second.buttonHeld);
    EXPECT_DOUBLE_EQ(second.pointerY, 34);
    in.release();
    in.key(Key::Backspace, false);
    InputState third = in.poll();
    EXPECT_FALSE(third.buttonHeld || third.backspaceHeld);
}
