// Kinds and snippets by name, and overrides by field name.
#include "engine/world.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

// The function-local static is built on the first call, so kinds can register from static
// initialisers in other source files whatever order those run in.
KindRegistry& KindRegistry::instance() {
    static KindRegistry registry;
    return registry;
}

// Adding a name a second time replaces the whole earlier entry.
void KindRegistry::add(std::string_view name, KindId id, unsigned categories, Factory f, unsigned handlers) {
    byName_[std::string(name)] = Info{std::string(name), id, categories, std::move(f), handlers};
}

// Null for an unregistered name. The pointer leads into the registry's own entry, so a later add
// under that name changes what it shows.
const KindRegistry::Info* KindRegistry::byName(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

// Walks every entry, since the map is keyed by name. An id nobody registered gives an empty view.
std::string_view KindRegistry::nameOf(KindId id) const {
    for (const auto& [name, info] : byName_)
        if (info.id == id) return info.name;
    return {};
}

namespace {
std::map<std::string, Snippet, std::less<>>& snippets() {
    static std::map<std::string, Snippet, std::less<>> all;
    return all;
}

Color parseColor(const nlohmann::json& v) {
    if (v.is_number()) return Color::hex(v.get<std::uint32_t>());
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#') throw AssetError("colour must be #RRGGBB, not " + s);
    // For "#FF8000" the '#' is dropped and FF8000 is read in base 16, giving 16744448.
    return Color::hex(std::uint32_t(std::stoul(s.substr(1), nullptr, 16)));
}

// The fields every entity has, by name. Returns false for a name that is not one of them.
bool applyBaseField(World& w, Entity& e, const std::string& key, const nlohmann::json& v) {
    auto num = [&] { return v.get<double>(); };
    // Start and previous position move along with x, so the entity counts as having begun here and
    // not as having just moved here.
    if (key == "x") e.x = e.startX = e.prevX = num();
    else if (key == "y")
        e.y = e.startY = e.prevY = num();
    else if (key == "sprite")
        e.sprite = v.is_null() ? nullptr : w.assets().sprite(v.get<std::string>());
    else if (key == "mask")
        e.mask = v.is_null() ? nullptr : w.assets().sprite(v.get<std::string>());
    else if (key == "frame")
        e.frame = num();
    else if (key == "frameSpeed")
        e.frameSpeed = num();
    else if (key == "xScale")
        e.xScale = num();
    else if (key == "yScale")
        e.yScale = num();
    else if (key == "angle")
        e.angle = num();
    else if (key == "alpha")
        e.alpha = num();
    else if (key == "blend")
        e.blend = parseColor(v);
    else if (key == "depth")
        e.depth = num();
    else if (key == "visible")
        e.visible = v.get<bool>();
    else if (key == "solid")
        e.solid = v.get<bool>();
    else if (key == "persistent")
        e.persistent = v.get<bool>();
    else if (key == "hspeed")
        e.setHspeed(num());
    else if (key == "vspeed")
        e.setVspeed(num());
    else if (key == "speed")
        e.setSpeed(num());
    else if (key == "direction")
        e.setDirection(num());
    else if (key == "gravity")
        e.gravity = num();
    else if (key == "timers") {
        const auto t = v.get<std::vector<double>>();
        // A shorter list sets the leading timers and leaves the rest alone: [30, 5] changes timers
        // 0 and 1. Entries beyond the last timer are dropped.
        for (std::size_t i = 0; i < t.size() && i < e.timers.size(); ++i) e.timers[i] = t[i];
    } else
        return false;
    // A name that finds no sprite is logged here, not thrown, and the key still counts as known.
    if ((key == "sprite" || key == "mask") && !v.is_null() && !w.assets().sprite(v.get<std::string>()))
        w.log("Unknown sprite " + v.get<std::string>());
    return true;
}
} // namespace

bool registerSnippet(std::string name, Snippet snippet) {
    snippets()[std::move(name)] = std::move(snippet);
    return true;
}

const Snippet* findSnippet(std::string_view name) {
    auto it = snippets().find(name);
    return it == snippets().end() ? nullptr : &it->second;
}

// Base fields go first, then the kind's own through its field list. The JSON library hands keys
// out sorted, not as written, so with both hspeed and speed given, speed is applied last. A
// failure midway leaves the earlier values set.
void World::applyOverrides(Entity& e, const nlohmann::json& overrides) {
    if (!overrides.is_object() || overrides.empty()) return;
    std::vector<std::string> unknown;
    try {
        for (auto& [key, value] : overrides.items())
            if (!applyBaseField(*this, e, key, value)) unknown.push_back(key);
        Fields f = Fields::applier(overrides);
        e.fields(f);
    } catch (const nlohmann::json::exception& ex) {
        throw AssetError(std::string(e.kindName()) + ": bad override: " + ex.what());
    }
    if (unknown.empty()) return;
    // A key that is no base field may still be one of the kind's, so the names are collected and
    // just the keys missing from both are logged.
    Fields names = Fields::collector();
    e.fields(names);
    for (const std::string& key : unknown)
        if (!names.collected().contains(key)) log(std::string(e.kindName()) + " has no field " + key);
}
