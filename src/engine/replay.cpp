/*
 * Turns a recorded run into bytes and back, and reduces live game state to JSON and checksums.
 * Encoding sends a Writer through header, start state, run summary, checksums and inputs, then
 * appends a CRC; decoding verifies the envelope first and lets a Reader walk the same order, so a
 * change to one side needs its twin on the other. Steps are stored as differences from the record
 * before, and pointer coordinates may be too, so records can only be read in sequence. Separately,
 * entityState and restoreEntityState share a set of JSON keys, and stateChecksum hashes what
 * entityState yields.
 */
#include "engine/replay.h"

#include "engine/assets.h"
#include "engine/world.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

constexpr char kMagic[8] = {'E', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};

// Input flags: the buttons and keys as they are from the record's step on, and which of the
// pointer's coordinates follow.
constexpr unsigned kHeld = 1u << 0, kPressed = 1u << 1, kEscape = 1u << 2, kBackspace = 1u << 3,
                   kQuit = 1u << 4, kPointerX = 1u << 5, kPointerY = 1u << 6, kKnownFlags = (1u << 7) - 1;
// Pointer coordinates are kept exactly, as a whole number over a small denominator where
// one fits (a window n times the room gives n-ths of a pixel; scripts give whole pixels), else
// bit for bit. A coordinate with the same denominator as the one before is kept as the change
// of its numerator, a byte for a small move.
constexpr double kDenominators[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 32, 64, 256};
// One past the last index into kDenominators, and the largest value that fits the four bits a
// pointer code gives to the denominator.
constexpr unsigned kRawCoordinate = 15;

// The denominator is an index into kDenominators, not the divisor itself. Writer::pointer and
// Reader::pointer each carry one per axis from record to record; starting out raw means the first
// coordinate cannot be stored as a move.
struct Coordinate {
    unsigned denominator = kRawCoordinate;
    std::int64_t numerator = 0;
};

// Maps 0, -1, 1, -2 to 0, 1, 2, 3, so a small number of either sign makes a short varint. The
// right shift copies the sign bit, giving all ones for a negative value.
std::uint64_t zigzag(std::int64_t v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
std::int64_t unzigzag(std::uint64_t z) { return std::int64_t(z >> 1) ^ -std::int64_t(z & 1); }

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself, which exact playback needs.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Takes the first denominator whose quotient gives back exactly the same bits. For 2.5, halves are
// the first to fit: over 1 it rounds to 2 and fails, over 2 it gives 5, so the result is index 1,
// numerator 5. NaN and infinity fail the size test and stay raw.
Coordinate asFraction(double v) {
    if (v == 0 && std::signbit(v)) return {}; // a fraction would lose the sign
    for (unsigned i = 0; i < kRawCoordinate; ++i) {
        const double n = std::nearbyint(v * kDenominators[i]);
        // The bound matches the one Reader::pointer enforces; raising it here alone would write
        // files that decoding refuses.
        if (std::fabs(n) < 0x1p40 && sameBits(n / kDenominators[i], v)) return {i, std::int64_t(n)};
    }
    return {};
}

// The table holds the effect of eight single-bit shifts for each byte value and is built once, on
// the first call. The usual test text "123456789" gives 0xCBF43926.
std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

class Writer {
  public:
    void raw(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
    // Lowest byte first by shifting, so the file does not depend on the machine's byte order: 2 in
    // two bytes is 02 00.
    void fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            out.push_back(char((v & 0x7F) | 0x80));
            v >>= 7;
        }
        out.push_back(char(v));
    }
    void signedVarint(std::int64_t v) { varint(zigzag(v)); }
    void text(std::string_view s) {
        varint(s.size());
        out.append(s);
    }
    void real(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        fixed(bits, 8);
    }
    // The code's lowest bit says which form follows: 0 for a change of numerator, 1 for a fresh
    // coordinate. Going from 10 to 12 over denominator 1 is a change of 2, zigzag 4, code 8: one
    // byte.
    void pointer(double v, Coordinate& prev) {
        const Coordinate c = asFraction(v);
        if (c.denominator != kRawCoordinate && c.denominator == prev.denominator) {
            varint(zigzag(c.numerator - prev.numerator) << 1);
        } else {
            // Above the form bit sit four bits of denominator index, then the zigzagged numerator.
            // A fresh 10 over 1 is 20 shifted to 320, then code 641. A raw coordinate is code 31
            // followed by its eight bytes.
            varint((((c.denominator == kRawCoordinate ? 0 : zigzag(c.numerator)) << 4 | c.denominator) << 1) |
                   1);
            if (c.denominator == kRawCoordinate) real(v);
        }
        // Kept for raw values too: it makes the next coordinate fresh, as the Reader demands.
        prev = c;
    }
    std::string out;
};

// Holds a view, not a copy, so the bytes must outlive it. Reads go through need() before touching
// the bytes, and position only moves forward.
class Reader {
  public:
    explicit Reader(std::string_view b) : bytes_(b) {}
    std::uint64_t fixed(int n) {
        need(std::size_t(n));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint64_t(static_cast<unsigned char>(bytes_[pos_ + std::size_t(i)])) << (8 * i);
        pos_ += std::size_t(n);
        return v;
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, with shifts 0 to 63; a further shift would be undefined for a 64-bit
        // value.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint64_t b = fixed(1);
            v |= (b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        throw ReplayError("is damaged (a number runs on too long)");
    }
    std::int64_t signedVarint() { return unzigzag(varint()); }
    std::string text() {
        const std::uint64_t n = varint();
        // Checked as 64 bits before the length is narrowed or any string is allocated.
        need(n);
        std::string s(bytes_.substr(pos_, std::size_t(n)));
        pos_ += std::size_t(n);
        return s;
    }
    double real() {
        const std::uint64_t bits = fixed(8);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Mirrors Writer::pointer and updates prev in place. After a raw value the old numerator stays
    // behind but is not used, because a move from a raw coordinate is refused.
    double pointer(Coordinate& prev) {
        const std::uint64_t code = varint();
        if (!(code & 1)) {
            if (prev.denominator == kRawCoordinate)
                throw ReplayError("is damaged (a pointer move with nothing to move from)");
            // This cannot overflow: the kept numerator is below 2^40 in size and a decoded change
            // is at most 2^62.
            prev.numerator += unzigzag(code >> 1);
        } else {
            prev.denominator = unsigned((code >> 1) & 15);
            if (prev.denominator == kRawCoordinate) return real();
            prev.numerator = unzigzag(code >> 5);
        }
        // Tested after both forms, so the next move again starts from a bounded numerator.
        if (std::abs(prev.numerator) >= std::int64_t(1) << 40)
            throw ReplayError("is damaged (a pointer far off)");
        return double(prev.numerator) / kDenominators[prev.denominator];
    }
    // A count of items that take at least `each` bytes: more than the rest can hold is damage.
    std::size_t count(std::size_t each) {
        const std::uint64_t n = varint();
        // Dividing what is left avoids the overflow that n * each could have. With 20 bytes left
        // and 9 an item, at most 2 are accepted.
        if (n > (bytes_.size() - pos_) / each) throw ReplayError("is damaged (it lists more than it holds)");
        return std::size_t(n);
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

  private:
    void need(std::uint64_t n) const {
        // Compared by subtraction because pos_ + n could wrap for a huge n; pos_ never passes the
        // size, so the difference cannot.
        if (n > bytes_.size() - pos_) throw ReplayError("is truncated or damaged (it ends inside a record)");
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

nlohmann::json parseJson(const std::string& text, const char* what) {
    // With exceptions off, bad text comes back as a discarded value, which becomes a ReplayError
    // here.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw ReplayError(std::string("is damaged (its ") + what + " cannot be read)");
    return j;
}

void writeRandom(Writer& w, const Random::State& s) {
    for (std::uint64_t word : s) w.fixed(word, 8);
}
Random::State readRandom(Reader& r) {
    Random::State s{};
    for (auto& word : s) word = r.fixed(8);
    return s;
}

// Takes the running hash and returns the next, so calls chain. Nothing marks the seam between
// pieces: "ab" hashes the same as "a" then "b".
std::uint64_t fnv1a(std::uint64_t h, std::string_view bytes) {
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

} // namespace

std::uint32_t replayCrc32(std::string_view bytes) { return crc32(bytes); }

// The caller keeps the cursor, starts it at 0 and asks for steps in rising order. With records at
// steps 0, 5 and 9, step 7 moves the cursor to 1 and returns the input of step 5.
InputState Replay::inputAt(std::int64_t step, std::size_t& cursor) const {
    while (cursor + 1 < inputs.size() && inputs[cursor + 1].first <= step) ++cursor;
    // Before the first record, or with none at all, the default input stands.
    if (cursor < inputs.size() && inputs[cursor].first <= step) return inputs[cursor].second;
    return InputState{};
}

// Expects checksums and inputs sorted by step: differences are written unsigned, so a step
// backwards would turn into a huge number that decoding rejects.
std::string encodeReplay(const Replay& r) {
    Writer w;
    w.raw(kMagic, sizeof kMagic);
    w.fixed(kReplayFormatVersion, 2);
    const ReplayStart& s = r.start;
    w.text(s.gameVersion);
    w.varint(std::uint64_t(s.rules));
    w.fixed(s.seed, 8);
    writeRandom(w, s.gameRandom);
    writeRandom(w, s.drawRandom);
    w.varint(s.engineStep);
    w.varint(s.nextId);
    w.varint(std::uint64_t(s.surfaceWidth));
    w.varint(std::uint64_t(s.surfaceHeight));
    w.text(s.room);
    w.text(s.globals.dump());
    w.text(s.firstStep.dump());
    w.text(s.persistent.dump());
    w.varint(std::uint64_t(r.steps));
    w.text(r.ended);
    // Signed because the level starts at -1, which zigzag makes a single byte.
    w.signedVarint(r.level);

    w.varint(r.checksums.size());
    std::int64_t last = 0;
    for (const auto& [step, sum] : r.checksums) {
        // Steps 59 and 119 are stored as 59 and 60.
        w.varint(std::uint64_t(step - last));
        w.fixed(sum, 8);
        last = step;
    }
    w.varint(r.inputs.size());
    // The input list counts its differences from 0 again, as readInputs does.
    last = 0;
    InputState prev;
    Coordinate px, py;
    // Forces both coordinates into the first record, since there is no earlier one to take them
    // from and readInputs refuses it otherwise.
    bool first = true;
    for (const auto& [step, in] : r.inputs) {
        w.varint(std::uint64_t(step - last));
        last = step;
        unsigned flags = (in.buttonHeld ? kHeld : 0u) | (in.pressed ? kPressed : 0u) |
                         (in.escapeHeld ? kEscape : 0u) | (in.backspaceHeld ? kBackspace : 0u) |
                         (in.quitRequested ? kQuit : 0u);
        const bool xChanged = first || !sameBits(in.pointerX, prev.pointerX);
        const bool yChanged = first || !sameBits(in.pointerY, prev.pointerY);
        flags |= (xChanged ? kPointerX : 0u) | (yChanged ? kPointerY : 0u);
        w.fixed(flags, 1);
        if (xChanged) w.pointer(in.pointerX, px);
        if (yChanged) w.pointer(in.pointerY, py);
        prev = in;
        first = false;
    }
    // Taken before its own four bytes are added, so it covers everything from the magic on.
    const std::uint32_t crc = crc32(w.out);
    w.fixed(crc, 4);
    // The text is a member of w, which a plain return would copy.
    return std::move(w.out);
}

namespace {
// The body past the header, once the magic, the format and the check value are right.
std::string_view checkedBody(std::string_view bytes, std::uint16_t& format) {
    // The size limit comes first, so an oversized input is refused before the CRC runs over it.
    if (bytes.size() > kReplayMaxBytes) throw ReplayError("is far too big for a replay");
    if (bytes.size() < sizeof kMagic + 2 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw ReplayError("is not a replay of this game");
    Reader head(bytes.substr(sizeof kMagic));
    format = std::uint16_t(head.fixed(2));
    // Tested ahead of the CRC, so a file of another format is reported as such and not as damaged.
    if (format < 1 || format > kReplayFormatVersion)
        throw ReplayError("is a replay of format version " + std::to_string(format) +
                          "; this build reads versions 1 to " + std::to_string(kReplayFormatVersion));
    if (bytes.size() < sizeof kMagic + 2 + 4)
        throw ReplayError("is truncated (it ends before its check value)");
    const std::string_view signedPart = bytes.substr(0, bytes.size() - 4);
    Reader tail(bytes.substr(bytes.size() - 4));
    if (crc32(signedPart) != std::uint32_t(tail.fixed(4)))
        throw ReplayError("is truncated or damaged (its check value does not match its contents)");
    // Still a view into the caller's bytes, without the ten header bytes and the four of the CRC.
    return signedPart.substr(sizeof kMagic + 2);
}

// The stamp of who recorded it and under which rules; format 1 named only the program's
// version, and every such replay was recorded under the first rules.
void readStamp(Reader& in, std::uint16_t format, ReplayStart& s, int rules) {
    s.gameVersion = in.text();
    if (format >= 2) {
        const std::uint64_t r = in.varint();
        // Bounded while still 64 bits wide, so the narrowing to int keeps the value.
        if (r > 1u << 20) throw ReplayError("is damaged (a rules revision out of range)");
        s.rules = int(r);
    } else if (s.gameVersion == "0.1.0") {
        s.rules = 1;
    } else {
        throw ReplayError("was recorded by game version " + s.gameVersion +
                          ", whose rules this build does not know");
    }
    // Refused here, before any of the start state is parsed.
    if (s.rules != rules)
        throw ReplayError("was recorded under the game's rules revision " + std::to_string(s.rules) +
                          " (game version " + s.gameVersion + "); this build plays revision " +
                          std::to_string(rules));
}

void readStart(Reader& in, ReplayStart& s) {
    s.seed = in.fixed(8);
    s.gameRandom = readRandom(in);
    s.drawRandom = readRandom(in);
    s.engineStep = in.varint();
    s.nextId = in.varint();
    const std::uint64_t sw = in.varint(), sh = in.varint();
    // Sides from 1 to 32768 pass; testing before the conversion keeps a huge value from wrapping
    // into a plausible int.
    if (sw < 1 || sh < 1 || sw > 1u << 15 || sh > 1u << 15)
        throw ReplayError("is damaged (a surface size out of range)");
    s.surfaceWidth = int(sw);
    s.surfaceHeight = int(sh);
    s.room = in.text();
    s.globals = parseJson(in.text(), "game state");
    s.firstStep = parseJson(in.text(), "game state");
    s.persistent = parseJson(in.text(), "persistent entities");
    // Valid JSON may still be a bare number or a list, so the shapes are checked before the replay
    // is handed on.
    if (!s.globals.is_object() || !s.firstStep.is_object() || !s.persistent.is_array())
        throw ReplayError("is damaged (its start state is of the wrong shape)");
}

void readEnd(Reader& in, Replay& r) {
    const std::uint64_t steps = in.varint();
    // A bound on what a run may need, checked before anything is held for its records.
    if (steps > std::uint64_t(kReplayMaxSteps)) throw ReplayError("is damaged (too many steps)");
    r.steps = std::int64_t(steps);
    r.ended = in.text();
    const std::int64_t level = in.signedVarint();
    if (level < std::numeric_limits<int>::min() || level > std::numeric_limits<int>::max())
        throw ReplayError("is damaged (a level out of range)");
    r.level = int(level);
}

// The next record's step: after the last one, inside the run.
std::int64_t nextStep(Reader& in, std::int64_t steps, std::int64_t& last) {
    const std::uint64_t delta = in.varint();
    // Testing the difference alone first keeps the sum below from overflowing. A difference of 0
    // passes, since a first record may lie at step 0; readInputs refuses repeats itself.
    if (delta > std::uint64_t(steps)) throw ReplayError("is damaged (a record past the run's end)");
    last += std::int64_t(delta);
    if (last >= steps) throw ReplayError("is damaged (a record past the run's end)");
    return last;
}

void readChecksums(Reader& in, std::uint16_t format, Replay& r) {
    // Nine bytes is the least a checksum record takes: one for the step difference and eight for
    // the sum.
    const std::size_t n = in.count(9);
    std::int64_t last = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t step = nextStep(in, r.steps, last);
        r.checksums.emplace_back(step, in.fixed(8));
    }
    // From format 2 on the run's last step is proven too, so no tail can be cut or changed.
    if (format >= 2 && r.steps > 0 && (r.checksums.empty() || r.checksums.back().first != r.steps - 1))
        throw ReplayError("is damaged (no checksum after its last step)");
}

void readInputs(Reader& in, Replay& r) {
    // At least two bytes a record: the step difference and the flags.
    const std::size_t n = in.count(2);
    // One record a step at most, each held once: memory for what the run needs.
    if (n > std::uint64_t(r.steps)) throw ReplayError("is damaged (more input records than steps)");
    r.inputs.reserve(n);
    std::int64_t last = 0;
    InputState prev;
    Coordinate px, py;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t step = nextStep(in, r.steps, last);
        if (i > 0 && step == r.inputs.back().first)
            throw ReplayError("is damaged (two records for one step)");
        const auto flags = unsigned(in.fixed(1));
        // A bit outside the known ones could mean data this reader would misplace, so the record
        // is refused and not skipped over.
        if (flags & ~kKnownFlags) throw ReplayError("is damaged (an input record of an unknown form)");
        if (i == 0 && (flags & (kPointerX | kPointerY)) != (kPointerX | kPointerY))
            throw ReplayError("is damaged (the first input record lacks the pointer)");
        // Starting from the last input carries over a coordinate whose flag is off; the five
        // button and key states are all set anew.
        InputState s = prev;
        s.buttonHeld = flags & kHeld;
        s.pressed = flags & kPressed;
        s.escapeHeld = flags & kEscape;
        s.backspaceHeld = flags & kBackspace;
        s.quitRequested = flags & kQuit;
        // x is read before y, each with its own running coordinate, as encodeReplay writes them.
        if (flags & kPointerX) s.pointerX = in.pointer(px);
        if (flags & kPointerY) s.pointerY = in.pointer(py);
        r.inputs.emplace_back(step, s);
        prev = s;
    }
}
} // namespace

// The order of calls follows the file. checkedBody must set the format before readStamp and
// readChecksums use it, and readEnd must set the step count that bounds both record lists.
Replay decodeReplay(std::string_view bytes, int rules) {
    std::uint16_t format = 0;
    Reader in(checkedBody(bytes, format));
    Replay r;
    readStamp(in, format, r.start, rules);
    readStart(in, r.start);
    readEnd(in, r);
    readChecksums(in, format, r);
    readInputs(in, r);
    if (!in.atEnd()) throw ReplayError("is damaged (bytes after its last record)");
    return r;
}

// The keys are the ones restoreEntityState looks up, so rename them in both places. It does not
// read id, kind or suspended. A new key here also changes the result of stateChecksum, so replays
// recorded before would no longer match.
nlohmann::json entityState(const Entity& e, const std::set<std::string, std::less<>>& skipFields) {
    // Collecting only reads the fields; the list is a non-const member because the same list
    // also applies room overrides.
    Fields f = Fields::collector();
    const_cast<Entity&>(e).fields(f);
    nlohmann::json fields = f.collected();
    for (const std::string& name : skipFields) fields.erase(name);
    return {{"id", e.id()},
            {"kind", std::string(e.kindName())},
            {"x", e.x},
            {"y", e.y},
            {"startX", e.startX},
            {"startY", e.startY},
            {"prevX", e.prevX},
            {"prevY", e.prevY},
            {"hspeed", e.hspeed()},
            {"vspeed", e.vspeed()},
            {"gravity", e.gravity},
            {"sprite", std::string(e.spriteName())},
            {"frame", e.frame},
            {"frameSpeed", e.frameSpeed},
            {"xScale", e.xScale},
            {"yScale", e.yScale},
            {"angle", e.angle},
            {"alpha", e.alpha},
            {"blend", {e.blend.r, e.blend.g, e.blend.b}},
            {"depth", e.depth},
            {"visible", e.visible},
            {"solid", bool(e.solid)},
            {"suspended", e.suspended()},
            {"timers", e.timers},
            {"fields", std::move(fields)}};
}

// Values are set one after another, so a missing key or a wrong type throws with the entity partly
// restored.
void restoreEntityState(Entity& e, const nlohmann::json& s) {
    try {
        e.x = s.at("x").get<double>();
        e.y = s.at("y").get<double>();
        e.startX = s.at("startX").get<double>();
        e.startY = s.at("startY").get<double>();
        e.prevX = s.at("prevX").get<double>();
        e.prevY = s.at("prevY").get<double>();
        e.setVelocity(s.at("hspeed").get<double>(), s.at("vspeed").get<double>());
        e.gravity = s.at("gravity").get<double>();
        const std::string sprite = s.at("sprite").get<std::string>();
        if (sprite != e.spriteName()) {
            if (sprite.empty()) e.sprite = nullptr;
            else
                e.setSprite(sprite);
        }
        // Set after the sprite, so the saved frame and speed stand whatever setSprite does to
        // them.
        e.frame = s.at("frame").get<double>();
        e.frameSpeed = s.at("frameSpeed").get<double>();
        e.xScale = s.at("xScale").get<double>();
        e.yScale = s.at("yScale").get<double>();
        e.angle = s.at("angle").get<double>();
        e.alpha = s.at("alpha").get<double>();
        const auto& blend = s.at("blend");
        auto channel = [&blend](std::size_t i) {
            const double c = blend.at(i).get<double>();
            // Written as a negation so that NaN fails too; converting an out-of-range double to a
            // byte would be undefined. This ReplayError is no JSON exception and passes the catch
            // below unchanged.
            if (!(c >= 0 && c <= 255)) throw ReplayError("is damaged (a persistent entity's colour)");
            return std::uint8_t(c);
        };
        e.blend = Color{channel(0), channel(1), channel(2)};
        e.depth = s.at("depth").get<double>();
        e.visible = s.at("visible").get<bool>();
        e.solid = s.at("solid").get<bool>();
        e.timers = s.at("timers").get<std::array<double, 12>>();
        Fields f = Fields::applier(s.at("fields"));
        e.fields(f);
    } catch (const nlohmann::json::exception& x) {
        throw ReplayError(std::string("is damaged (a persistent entity's state: ") + x.what() + ")");
    }
}

// Hashes text: generator words in decimal and JSON as dumped, whose object keys come sorted. The
// order of entities does count, so the same entities listed differently give another sum.
std::uint64_t stateChecksum(const World& w, const std::set<std::string, std::less<>>& skipFields) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    World& world = const_cast<World&>(w); // reading the generator's state draws nothing
    for (std::uint64_t word : world.gameRandom().state()) h = fnv1a(h, std::to_string(word));
    h = fnv1a(h, w.roomName());
    h = fnv1a(h, w.stateTrace().dump());
    for (const Entity* e : w.allEntities()) h = fnv1a(h, entityState(*e, skipFields).dump());
    return h;
}
