// A kind's field list, as the trace collects it and as overrides apply to it.
#include "engine/fields.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

struct Target {};

// One field of every type a kind may list.
struct AllTypes {
    double speed = 1.5;
    int lives = 3;
    bool armed = true;
    std::string label = "hi";
    std::uint64_t owner = 7;
    std::int64_t sound = -1;
    std::optional<double> saved;
    Ref<Target> partner;
    Ref<Target> other{42};
    std::array<double, 2> offset{0.5, -2};
    std::array<bool, 3> beaten{true, false, true};
    std::array<Ref<Target>, 2> children{Ref<Target>{5}, Ref<Target>{}};

    // One list serves both directions: collected() and apply() each pass in a Fields made for
    // their own purpose, and the same chain of calls runs. A member left out here would be neither
    // traced nor overridden.
    void fields(Fields& f) {
        f("speed", speed)("lives", lives)("armed", armed)("label", label)("owner", owner)("sound", sound)(
            "saved", saved)("partner", partner)("other", other)("offset", offset)("beaten", beaten)(
            "children", children);
    }
    nlohmann::json collected() {
        Fields f = Fields::collector();
        fields(f);
        return f.collected();
    }
    void apply(const nlohmann::json& overrides) {
        Fields f = Fields::applier(overrides);
        fields(f);
    }
};

TEST(Fields, CollectsEachTypeAsItsOwnJsonType) {
    // The keys in the text below stand in alphabetical order, not that of fields(), because
    // nlohmann::json sorts an object's keys by default.
    AllTypes a;
    // Whole numbers stay integers, doubles stay doubles, an empty optional and an unset
    // reference are null, a set reference is the other's id.
    EXPECT_EQ(a.collected().dump(), R"({"armed":true,"beaten":[true,false,true],"children":[5,null],)"
                                    R"("label":"hi","lives":3,"offset":[0.5,-2.0],"other":42,"owner":7,)"
                                    R"("partner":null,"saved":null,"sound":-1,"speed":1.5})");
    a.saved = 2;
    const nlohmann::json j = a.collected();
    EXPECT_TRUE(j["owner"].is_number_unsigned());
    // is_number_integer() is true of unsigned numbers too, so the second half is what shows a
    // signed one.
    EXPECT_TRUE(j["sound"].is_number_integer() && !j["sound"].is_number_unsigned());
    EXPECT_TRUE(j["lives"].is_number_integer());
    EXPECT_TRUE(j["saved"].is_number_float());
}

TEST(Fields, AppliesWhatIsGivenAndLeavesTheRest) {
    AllTypes a;
    // armed and owner are not named, so they must keep true and 7, and "unknown" matches no field
    // and is passed over without a throw.
    a.apply({{"speed", 4},
             {"lives", 9},
             {"label", "yo"},
             {"sound", 12},
             {"saved", 0.25},
             {"partner", 8},
             {"other", nullptr},
             {"offset", {1, 2}},
             {"beaten", {false, false, false}},
             {"children", {nullptr, 6}},
             {"unknown", 1}});
    EXPECT_EQ(a.speed, 4);
    EXPECT_EQ(a.lives, 9);
    EXPECT_TRUE(a.armed);
    EXPECT_EQ(a.label, "yo");
    EXPECT_EQ(a.owner, 7u);
    EXPECT_EQ(a.sound, 12);
    EXPECT_EQ(a.saved, 0.25);
    EXPECT_EQ(a.partner.id, 8u);
    EXPECT_EQ(a.other.id, kNoEntity);
    EXPECT_EQ(a.offset, (std::array<double, 2>{1, 2}));
    EXPECT_EQ(a.beaten, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(a.children[0].id, kNoEntity);
    EXPECT_EQ(a.children[1].id, 6u);
    a.apply({{"saved", nullptr}});
    EXPECT_FALSE(a.saved.has_value());

    // What one collects, another takes on whole.
    AllTypes b;
    // b starts from the defaults, so each value where a now differs, such as speed 4 against 1.5,
    // has to travel through the JSON.
    b.apply(a.collected());
    EXPECT_EQ(b.collected(), a.collected());
}

TEST(Fields, AWrongOverrideThrowsAndLeavesTheFieldAsItWas) {
    // An array is taken whole or not at all: in children {2, -7.5} the good 2 must not be kept
    // when -7.5 is refused. Other numbers overstep their types: -3e9 is below a 32-bit int's
    // -2147483648, and 1e19 is above the 9.22e18 or so that std::int64_t reaches.
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"speed", "fast"},
        {"armed", 1},
        {"label", 3},
        {"partner", "me"},
        {"saved", "x"},
        {"offset", 1.0},
        {"offset", {1}},
        {"beaten", {true, 1}},
        {"children", {1, "two"}},
        // Whole numbers given as reals past what the field holds (a damaged replay's state).
        {"lives", 1e300},
        {"lives", -3e9},
        {"owner", -1.5},
        {"sound", 1e19},
        {"partner", 1e300},
        {"children", {2, -7.5}},
    };
    for (const auto& [name, value] : cases) {
        AllTypes a;
        // The whole object is compared, not just the named field, so a throw that disturbed a
        // neighbour would show too.
        const nlohmann::json before = a.collected();
        EXPECT_THROW(a.apply({{name, value}}), nlohmann::json::exception) << name << " = " << value;
        EXPECT_EQ(a.collected(), before) << name << " = " << value;
    }
}

} // namespace
