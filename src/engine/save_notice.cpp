/*
 * Turns failed and held-back saves into log lines and a short message on screen. tellNotSaved
 * queues a held-back save in a service reached through the world; update drains that queue and the
 * storage's own lists, then sets the text and the step it expires at, which draw only reads. The
 * overlay runs update before draw, so a failure shows in the same call that picks it up.
 */
#include "engine/save_notice.h"

#include "engine/world.h"

#include <cctype>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

std::string SaveNotice::shortReason(int error, const std::string& reason) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "disk full";
    case EROFS:
        return "read-only disk";
    case EACCES:
    case EPERM:
        return "no permission";
    case EISDIR:
        return "a folder in the way";
    case EWOULDBLOCK:
        return "the game is open twice";
    default:
        break;
    }
    std::string s = reason;
    // Through unsigned char, since tolower is undefined for a negative char other than EOF.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s.empty() ? "error" : s;
}

namespace {
struct HeldBack {
    std::vector<std::pair<std::string, std::string>> saves; // file, why
};
} // namespace

void tellNotSaved(World& w, const std::string& file, const std::string& why) {
    w.service<HeldBack>().saves.emplace_back(file, why);
}

void SaveNotice::update(World& w) {
    Storage& storage = w.storage();
    for (std::string& line : storage.takeNotes()) w.log(std::move(line));
    // The exchange leaves the queue empty, so each held-back save is handled once.
    for (const auto& [file, why] : std::exchange(w.service<HeldBack>().saves, {})) {
        // Only the log line is limited to once per file and reason; a repeat still renews the
        // message and its time.
        if (told_.emplace(file, why).second) w.log("Not saved: " + file + " " + why);
        text_ = "Not saved: " + why;
        // Taken at step 100, it shows through step 279 and is gone at 280.
        until_ = w.stepNumber() + kSteps;
    }
    // Handled after the held-back saves, so a failed write has the last word on the text.
    for (const Storage::Failure& f : storage.takeFailures()) {
        if (told_.emplace(f.name, f.reason).second)
            w.log("Could not write " + f.name + " (" + f.path + "): " + f.reason);
        text_ = "Not saved: " + shortReason(f.error, f.reason);
        until_ = w.stepNumber() + kSteps;
    }
}

bool SaveNotice::showing(const World& w) const { return w.stepNumber() < until_; }

void SaveNotice::draw(World& w, Draw& d) const {
    if (!showing(w)) return;
    // Held still against the screen shake, on a dark strip so it reads over anything.
    const double x = w.viewX, y = w.viewY;
    const double bottom = w.roomHeight();
    d.fillRect(x, y + bottom - 8, x + w.roomWidth(), y + bottom, Color::hex(0x000000), 0.6);
    TextStyle style;
    style.font = "fnt_teeny";
    style.halign = HAlign::Center;
    style.valign = VAlign::Bottom;
    d.text(x + w.roomWidth() / 2.0, y + bottom - 1, text_, style);
}

void showSaveFailures(World& w) {
    // Shared with the overlay's lambda, which keeps the notice alive after this function returns.
    auto notice = std::make_shared<SaveNotice>();
    w.addOverlay([notice](World& world, Draw& d) {
        notice->update(world);
        notice->draw(world, d);
    });
}

void reportLastSaves(World& w, std::FILE* out) {
    Storage& storage = w.storage();
    // Must come before the lists are taken, or writes still pending could fail unreported.
    storage.flush();
    for (std::string& line : storage.takeNotes()) w.log(std::move(line));
    for (const Storage::Failure& f : storage.takeFailures()) {
        const std::string line = "Could not write " + f.name + " (" + f.path + "): " + f.reason;
        std::fprintf(out, "eyebounce: %s\n", line.c_str());
        w.log(line);
    }
}
