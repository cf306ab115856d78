/*
 * Turns INI text into ordered lists of sections and key/value strings, and back again. Values stay
 * as text in memory: parsing stores them unconverted, a read converts on demand, and a write
 * formats the double first. Parsing and setting both reuse an existing section or key, so names
 * stay unique and lookups can stop at the first match.
 */
#include "platform/ini.h"

#include <cmath>
#include <unordered_map>

namespace {
std::string_view trim(std::string_view s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
} // namespace

IniFile IniFile::parse(std::string_view text, bool* ok) {
    IniFile ini;
    bool clean = true;
    // Indexes of the sections and of each section's keys, so a long file parses in linear time.
    std::unordered_map<std::string, std::size_t> sectionAt;
    // Runs parallel to ini.sections_: keyAt[i] maps the keys of section i to their positions in
    // its entries, so both must grow together.
    std::vector<std::unordered_map<std::string, std::size_t>> keyAt;
    std::size_t current = 0;
    bool inSection = false;
    std::size_t pos = 0;
    // With no final newline, nl becomes text.size() and pos ends one past it, which stops the loop
    // after the last line.
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            // A lone "[" fails here too, so the size() - 2 below cannot wrap around.
            if (line.back() != ']') {
                clean = false;
                continue;
            }
            const std::string name(trim(line.substr(1, line.size() - 2)));
            // The index offered is the one a new section would get; a repeated header keeps its
            // old index and reopens that section.
            const auto [it, added] = sectionAt.try_emplace(name, ini.sections_.size());
            if (added) {
                ini.sections_.push_back(Section{name, {}});
                keyAt.emplace_back();
            }
            current = it->second;
            inSection = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || !inSection) {
            clean = false;
            continue;
        }
        const std::string key(trim(line.substr(0, eq)));
        std::string_view value = trim(line.substr(eq + 1));
        // The length check stops a single quote character from counting as both the opening and
        // the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        auto& entries = ini.sections_[current].entries;
        const auto [it, added] = keyAt[current].try_emplace(key, entries.size());
        if (added) entries.emplace_back(key, std::string(value));
        else
            entries[it->second].second = std::string(value); // a later line wins, in the first one's place
    }
    if (ok) *ok = clean;
    return ini;
}

std::optional<double> IniFile::real(std::string_view section, std::string_view key) const {
    for (const auto& s : sections_) {
        if (s.name != section) continue;
        for (const auto& [k, v] : s.entries) {
            if (k != key) continue;
            // Quoted values keep their inner spaces when parsed, so " 5 " in quotes still needs
            // trimming here.
            std::string_view text = trim(v);
            if (!text.empty() && text.front() == '+') text.remove_prefix(1);
            double out = 0;
            if (!parseReal(text, out)) return std::nullopt;
            return out;
        }
    }
    return std::nullopt;
}

bool IniFile::has(std::string_view section, std::string_view key) const {
    for (const auto& s : sections_)
        if (s.name == section)
            for (const auto& e : s.entries)
                if (e.first == key) return true;
    return false;
}

void IniFile::setReal(std::string_view section, std::string_view key, double value) {
    Section* target = nullptr;
    for (auto& s : sections_)
        if (s.name == section) target = &s;
    if (!target) {
        sections_.push_back(Section{std::string(section), {}});
        // Taken only after the push_back, which may move the whole vector.
        target = &sections_.back();
    }
    for (auto& [k, v] : target->entries)
        if (k == key) {
            v = formatReal(value);
            return;
        }
    target->entries.emplace_back(std::string(key), formatReal(value));
}

// Comments, blank lines and the quotes around values were dropped in parsing, so they do not come
// back.
std::string IniFile::serialize() const {
    std::string out;
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\n";
        for (const auto& [k, v] : s.entries) out += k + "=" + v + "\n";
    }
    return out;
}
