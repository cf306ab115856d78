#pragma once
// INI text files of sections and keys holding reals. Reals are written in the shortest
// decimal form that reads back as the same double (0.15 is written "0.15"). A file read and
// written again keeps every line it does not change as it was, byte for byte: comments,
// blank lines, other keys and lines it cannot make sense of.

#include "engine/numbers.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
  public:
    // Never throws: lines it cannot read are kept but not used. `ok` tells whether every line
    // was a comment, a blank, a section or a key=value line. A leading UTF-8 byte-order mark
    // is passed over (and not written back).
    static IniFile parse(std::string_view text, bool* ok = nullptr);
    // A finite real stored under the key, or nothing (missing, not a number, NaN, infinity).
    std::optional<double> real(std::string_view section, std::string_view key) const;
    double real(std::string_view section, std::string_view key, double fallback) const {
        return real(section, key).value_or(fallback);
    }
    bool has(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    void setReal(std::string_view section, std::string_view key, double value);
    // Sections in the order they first came, a repeated section's lines joined to the first;
    // a repeated key keeps its first place and takes the last line.
    std::string serialize() const;

  private:
    struct Line {
        std::string raw;   // as read, or as set: written back as it stands
        std::string key;   // empty for a comment, a blank or a line that is not key=value
        std::string value; // the value's text, trimmed and without one pair of quotes
    };
    struct Section {
        std::string name;
        std::string header; // the line that opened it
        std::vector<Line> lines;
    };
    Line* find(std::string_view section, std::string_view key);
    const Line* find(std::string_view section, std::string_view key) const;
    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
};
