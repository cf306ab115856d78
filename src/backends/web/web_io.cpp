/*
 * Passes sound, input, window and storage calls on to the page's eb_ functions. Input is the part
 * with state: each poll merges the mouse or touch pointer with one steered by keys, and remembers
 * which of them is in charge. Saves are written to the folder first and then handed to the
 * browser, whose refusal shows up later among the failures.
 */
#include "backends/web/web_backends.h"
#include "backends/web/web_js.h"
#include "engine/assets.h"

#include <cerrno>
#include <string>

void startWebPage() { eb_start(); }

// Handles cross into the page as doubles: JavaScript numbers hold them exactly.
WebAudio::WebAudio(const Assets& assets) {
    for (const auto& [name, info] : assets.sounds()) eb_sound_load(name.c_str(), info.file.c_str());
}

SoundHandle WebAudio::play(std::string_view asset, double gain, double pitch, bool loop) {
    // A string_view need not end in a null character, so a temporary string supplies one for the
    // length of the call.
    return SoundHandle(eb_sound_play(std::string(asset).c_str(), gain, pitch, loop));
}
bool WebAudio::isPlaying(SoundHandle h) const { return h != kNoSound && eb_sound_playing(double(h)); }
bool WebAudio::isAssetPlaying(std::string_view asset) const {
    return eb_sound_asset_playing(std::string(asset).c_str());
}
void WebAudio::stop(SoundHandle h) {
    if (h != kNoSound) eb_sound_stop(double(h));
}
void WebAudio::stopAsset(std::string_view asset) { eb_sound_stop_asset(std::string(asset).c_str()); }
void WebAudio::setGain(SoundHandle h, double gain) {
    if (h != kNoSound) eb_sound_gain(double(h), gain);
}

InputState WebInput::poll() {
    double v[14] = {};
    eb_poll(v);
    InputState s;
    s.pressed = v[3] != 0;
    s.escapeHeld = v[4] != 0;
    s.backspaceHeld = v[5] != 0;
    DeviceIntent keys;
    keys.steer = v[6];
    keys.moves = int(v[7]);
    keys.press = v[8] != 0;
    keys.held = v[9] != 0;
    keys.back = v[10] != 0;
    // Mouse movement wins over keys in the same poll: the key pointer is dropped, and a key press
    // then adds no click.
    if (v[11] != 0) {
        virtualActive_ = false;
    } else if (keys.used() && !virtualActive_) {
        pointer_.moveTo(v[0], v[1]); // the keys take over where the mouse left the pointer
        virtualActive_ = true;
    }
    if (virtualActive_) {
        const VirtualPointer::Result r = pointer_.step(keys, shown_, int(v[12]), int(v[13]));
        s.pointerX = r.x;
        s.pointerY = r.y;
        s.pressed |= r.press;
    } else {
        s.pointerX = v[0];
        s.pointerY = v[1];
    }
    // A press counts as held in its own step, even if the button was already up again when polled
    // (v[2] 0, v[3] 1).
    s.buttonHeld = v[2] != 0 || s.pressed || (virtualActive_ && keys.held);
    eb_pointer_seen(s.pointerX, s.pointerY, s.buttonHeld);
    return s;
}

void WebWindow::setFullscreen(bool on) { eb_fullscreen(on); }
bool WebWindow::isFullscreen() const { return eb_is_fullscreen(); }
int WebWindow::width() const { return eb_page_width(); }
int WebWindow::height() const { return eb_page_height(); }

bool WebStorage::write(std::string_view name, std::string_view bytes) {
    if (!folder_.write(name, bytes)) return false;
    // True means the folder took the write; the browser's answer is not awaited here.
    eb_persist();
    return true;
}

// Both files reach the folder first, then the browser's storage in one transaction.
bool WebStorage::writeTogether(const FolderStorage::Files& files) {
    if (!folder_.writeTogether(files)) return false;
    eb_persist();
    return true;
}

std::vector<Storage::Failure> WebStorage::takeFailures() {
    std::vector<Failure> failures = folder_.takeFailures();
    // Code 2 is reported with ENOSPC, other refusals with 0.
    if (const int refused = eb_storage_refused())
        failures.push_back({"saves", "browser storage", refused == 2 ? "storage full" : "no storage",
                            refused == 2 ? ENOSPC : 0});
    return failures;
}
