#pragma once
// INI text files of sections and keys holding reals. Reals are written in the shortest
// decimal form that reads back as the same double (0.15 is written "0.15").
#include "platform/numbers.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
  public:
    // Never throws: lines it cannot read are skipped. `ok` tells whether the text was clean.
    static IniFile parse(std::string_view text, bool* ok = nullptr);
    // A finite real stored under the key, or nothing (missing, not a number, NaN, infinity).
    std::optional<double> real(std::string_view section, std::string_view key) const;
    double real(std::string_view section, std::string_view key, double fallback) const {
        return real(section, key).value_or(fallback);
    }
    bool has(std::string_view section, std::string_view key) const;
    void setReal(std::string_view section, std::string_view key, double value);
    std::string serialize() const; // keys in the order they were first set or read

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> sections_;
};
