#include "engine/ini.h"
#include "engine/numbers.h"

#include <unordered_map>

namespace {
std::string_view trim(std::string_view s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A '+' in front is the one thing hand-edited files hold that the number reader does not take.
std::optional<double> realOf(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double out = 0;
    if (!parseReal(text, out)) return std::nullopt;
    return out;
}
} // namespace

IniFile IniFile::parse(std::string_view text, bool* ok) {
    IniFile ini;
    bool clean = true;
    // Every mark at the start goes: one left behind would open the written file, and the
    // next reading would pass over it and see a section where this one saw a stray line.
    while (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    // Indexes of the sections and of each section's keys, so a long file parses in linear time.
    std::unordered_map<std::string, std::size_t> sectionAt;
    std::vector<std::unordered_map<std::string, std::size_t>> keyAt;
    std::vector<Line>* into = &ini.preamble_;
    std::size_t current = 0;
    bool inSection = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view raw = text.substr(pos, nl - pos);
        const std::string_view line = trim(raw);
        pos = nl + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            into->push_back(Line{std::string(raw), {}, {}});
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const std::string name(trim(line.substr(1, line.size() - 2)));
            const auto [it, added] = sectionAt.try_emplace(name, ini.sections_.size());
            if (added) {
                ini.sections_.push_back(Section{name, std::string(raw), {}});
                keyAt.emplace_back();
            }
            current = it->second;
            into = &ini.sections_[current].lines;
            inSection = true;
            continue;
        }
        const auto eq = line.find('=');
        if (line.front() == '[' || eq == std::string_view::npos || !inSection) {
            clean = false;
            into->push_back(Line{std::string(raw), {}, {}});
            continue;
        }
        std::string key(trim(line.substr(0, eq)));
        std::string_view value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        Line entry{std::string(raw), key, std::string(value)};
        const auto [it, added] = keyAt[current].try_emplace(std::move(key), into->size());
        if (added) into->push_back(std::move(entry));
        else
            (*into)[it->second] = std::move(entry); // a later line wins, in the first one's place
    }
    if (ok) *ok = clean;
    return ini;
}

const IniFile::Line* IniFile::find(std::string_view section, std::string_view key) const {
    for (const auto& s : sections_) {
        if (s.name != section) continue;
        for (const Line& l : s.lines)
            if (!l.key.empty() && l.key == key) return &l;
    }
    return nullptr;
}

IniFile::Line* IniFile::find(std::string_view section, std::string_view key) {
    return const_cast<Line*>(static_cast<const IniFile&>(*this).find(section, key));
}

std::optional<double> IniFile::real(std::string_view section, std::string_view key) const {
    const Line* l = find(section, key);
    return l ? realOf(trim(l->value)) : std::nullopt;
}

bool IniFile::has(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

bool IniFile::hasSection(std::string_view section) const {
    for (const auto& s : sections_)
        if (s.name == section) return true;
    return false;
}

void IniFile::setReal(std::string_view section, std::string_view key, double value) {
    const std::string text = formatReal(value);
    Line line{std::string(key) + "=" + text, std::string(key), text};
    if (Line* old = find(section, key)) {
        *old = std::move(line);
        return;
    }
    Section* target = nullptr;
    for (auto& s : sections_)
        if (s.name == section) target = &s;
    if (!target) {
        sections_.push_back(Section{std::string(section), "[" + std::string(section) + "]", {}});
        target = &sections_.back();
    }
    // A new key goes after the section's last key, before the blank lines or comments that end it.
    auto at = target->lines.end();
    while (at != target->lines.begin() && std::prev(at)->key.empty()) --at;
    if (at == target->lines.begin()) at = target->lines.end();
    target->lines.insert(at, std::move(line));
}

std::string IniFile::serialize() const {
    std::string out;
    for (const Line& l : preamble_) out.append(l.raw).append("\n");
    for (const auto& s : sections_) {
        out.append(s.header).append("\n");
        for (const Line& l : s.lines) out.append(l.raw).append("\n");
    }
    return out;
}
