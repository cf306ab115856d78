// The INI reader: any text parses; what it writes reads back as the same keys and reals.
#include "engine/ini.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IniFile first = IniFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = first.serialize();
    bool clean = false;
    const IniFile second = IniFile::parse(written, &clean);
    // Written once, the file is stable: reading and writing it again changes nothing.
    if (second.serialize() != written) std::abort();
    for (const char* key : {"sfxVolume", "musicVolume", "pixels", "currency", "highscore"}) {
        const auto a = first.real("Settings", key), b = second.real("Settings", key);
        if (a.has_value() != b.has_value() || (a && *a != *b)) std::abort();
    }
    return 0;
}
