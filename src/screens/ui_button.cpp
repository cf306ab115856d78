#include "screens/ui_button.h"

#include "engine/world.h"
#include "game/categories.h"
#include "game/globals.h"
#include "startup/init.h"
#include "startup/saved_state.h"

#include <cmath>
#include <cstdio>
#include <vector>

EB_REGISTER_KIND(UiButton);

namespace {
std::string colorText(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}
Color parseColor(const std::string& s, Color fallback) {
    unsigned v = 0;
    if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%6x", &v) == 1) return Color::hex(v);
    return fallback;
}
} // namespace

void UiButton::onCreate() {
    if (!sprite) setSprite("spr_button");
    if (button_id == ButtonId::WindowMode) buttonText = world().window().isFullscreen() ? "Full" : "Window";
    sfxPreset = {1, 0.5, 0.15, 0};
    musicPreset = {0.8, 0.4, 0.1, 0};
    textAlpha = 1;
    locked = false;
    colorBlend = kWhite;
}

void UiButton::onTimer(int n) {
    if (n == LabelRefresh) {
        if (const ButtonKind* k = buttonKind(button_id); k && k->refreshLabel) k->refreshLabel(*this);
    } else if (n == DelayedSave) {
        optionsSave(world());
    }
}

// Leaving the room or closing the game must not drop a purchase or a setting whose delayed
// save has not come yet: Init's room-end save already writes the lower currency.
void UiButton::onRoomEnd() {
    if (timers[DelayedSave] < 0) return;
    timers[DelayedSave] = -1;
    optionsSave(world());
}

void UiButton::onPointerPress() {
    if (!acceptInputs) return; // a page slide has closed the gate for this press
    if (const ButtonKind* k = buttonKind(button_id); k && k->press) k->press(*this);
}

void UiButton::onEndStep() {
    acceptInputs = true;
    if (const ButtonKind* k = buttonKind(button_id); k && k->endStep) k->endStep(*this);
}

// Every button asks for its row each step and each frame: the rows are indexed by id once.
const ButtonKind* buttonKind(int id) {
    static const std::vector<const ButtonKind*> byId = [] {
        std::vector<const ButtonKind*> index;
        for (std::span<const ButtonKind> table : {titleButtonKinds(), shopButtonKinds(), screenButtonKinds()})
            for (const ButtonKind& k : table) {
                if (k.id < 0) continue;
                if (std::size_t(k.id) >= index.size()) index.resize(std::size_t(k.id) + 1, nullptr);
                if (!index[std::size_t(k.id)]) index[std::size_t(k.id)] = &k; // the first row of an id
            }
        return index;
    }();
    return id >= 0 && std::size_t(id) < byId.size() ? byId[std::size_t(id)] : nullptr;
}

void UiButton::onDraw(Draw& d) {
    d.self(*this);
    TextStyle style;
    style.font = "fnt_teeny";
    style.color = kWhite;
    style.halign = HAlign::Center;
    style.valign = VAlign::Middle;
    style.scale = 1; // the label keeps its size on a stretched button
    style.blend = colorBlend;
    style.alpha = textAlpha;
    d.text(x, y + 1, buttonText, style);
    if (const ButtonKind* k = buttonKind(button_id); k && k->drawOver) k->drawOver(*this, d);
}

void UiButton::fields(Fields& f) {
    std::string blendText = colorText(colorBlend);
    f("button_id", button_id)("buttonText", buttonText)("acceptInputs", acceptInputs)("powerupID", powerupID)(
        "cost", cost)("sfxPreset", sfxPreset)("musicPreset", musicPreset)("textAlpha", textAlpha)(
        "locked", locked)("colorBlend", blendText);
    if (f.mode() == Fields::Mode::Apply) colorBlend = parseColor(blendText, colorBlend);
}

void pageSlide(World& w, int direction) {
    const double dx = direction * double(w.roomWidth());
    w.forEachCategory(Category::UiElement, [dx](Entity& e) {
        e.x += dx;
        if (auto* b = e.as<UiButton>()) b->acceptInputs = false;
    });
}

void playSelect(World& w) { playSound(w, "snd_select", 0.85, 1.1); }

void armDisplayRefresh(World& w, double steps) {
    if (Init* init = w.first<Init>()) init->timers[Init::DisplayRefresh] = steps;
}

void removeUiElements(World& w, int keepId) {
    w.forEachCategory(Category::UiElement, [keepId](Entity& e) {
        auto* b = e.as<UiButton>();
        if (b && b->button_id == keepId) return;
        e.remove();
    });
}

std::string wholeNumber(double v) {
    // A hand-edited save can hold a count far past what a long long holds; write that one out
    // in full rather than as the garbage llround gives for it.
    if (std::isfinite(v) && std::fabs(v) < 9e18) return std::to_string(std::llround(v));
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}
