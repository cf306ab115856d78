#pragma once
// Small value types shared by the engine and the game.
#include <cstdint>
#include <string>

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    static constexpr Color hex(std::uint32_t rgb) {
        return Color{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
    }
    friend bool operator==(Color, Color) = default;
};
inline constexpr Color kWhite = Color::hex(0xFFFFFF);
inline constexpr Color kBlack = Color::hex(0x000000);

// Entity ids are never reused within a run of the program, so an id alone tells a live
// entity from a gone one.
using EntityId = std::uint64_t;
inline constexpr EntityId kNoEntity = 0;

// A reference to another entity that tests as gone once that entity is removed.
// Resolve it through World::get(ref) every time; never keep the pointer across steps.
template <class T> struct Ref {
    EntityId id = kNoEntity;
    explicit operator bool() const { return id != kNoEntity; } // set, not necessarily alive
    friend bool operator==(Ref, Ref) = default;
};

// A playing sound; -1 is "none".
using SoundHandle = std::int64_t;
inline constexpr SoundHandle kNoSound = -1;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Key { Escape, Backspace };
