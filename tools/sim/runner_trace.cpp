#include "backends/headless/headless.h"
#include "engine/assets.h"
#include "engine/world.h"
#include "tools/sim/runner.h"

#include <nlohmann/json.hpp>

using OJson = nlohmann::ordered_json;

namespace {
OJson entityTrace(const Entity& e) {
    OJson j;
    j["id"] = e.id();
    j["kind"] = std::string(e.kindName());
    j["x"] = e.x;
    j["y"] = e.y;
    j["hspeed"] = e.hspeed();
    j["vspeed"] = e.vspeed();
    j["speed"] = e.speed();
    j["direction"] = e.direction();
    j["gravity"] = e.gravity;
    j["sprite"] = e.sprite ? OJson(e.sprite->name) : OJson(nullptr);
    j["frame"] = e.frame;
    j["xScale"] = e.xScale;
    j["yScale"] = e.yScale;
    j["angle"] = e.angle;
    j["alpha"] = e.alpha;
    j["depth"] = e.depth;
    j["visible"] = e.visible;
    j["solid"] = bool(e.solid);
    j["suspended"] = e.suspended();
    j["timers"] = e.timers;
    // Collecting only reads the fields; the list is a non-const member because the same
    // list also applies room overrides.
    Fields f = Fields::collector();
    const_cast<Entity&>(e).fields(f);
    j["fields"] = f.collected();
    return j;
}
} // namespace

OJson traceSounds(const std::vector<PlayedSound>& played) {
    OJson sounds = OJson::array();
    for (const PlayedSound& s : played)
        sounds.push_back({{"asset", s.asset}, {"gain", s.gain}, {"pitch", s.pitch}, {"loop", s.loop}});
    return sounds;
}

OJson traceStep(HeadlessRig& rig, std::int64_t step) {
    World& w = rig.world;
    OJson j;
    j["step"] = step;
    j["room"] = w.roomName();
    j["globals"] = w.stateTrace();
    OJson entities = OJson::array();
    for (const Entity* e : w.allEntities()) entities.push_back(entityTrace(*e));
    j["entities"] = std::move(entities);
    j["sounds"] = traceSounds(rig.sounds);
    // What is still sounding once the step is over, so that a song's stop or a change of its
    // gain shows even though neither starts a sound.
    OJson playing = OJson::array();
    for (const PlayedSound& s : rig.audio.playing())
        playing.push_back({{"asset", s.asset}, {"gain", s.gain}, {"loop", s.loop}});
    j["playing"] = std::move(playing);
    j["log"] = w.stepLog();
    j["window"] = {{"fullscreen", rig.window.isFullscreen()},
                   {"width", rig.window.width()},
                   {"height", rig.window.height()}};
    j["surface"] = {{"width", w.surfaceWidth()}, {"height", w.surfaceHeight()}};
    j["view"] = {{"x", w.viewX}, {"y", w.viewY}};
    OJson layers = OJson::object();
    for (const Layer& l : w.layers()) layers[l.name] = l.sprite ? OJson(l.sprite->name) : OJson(nullptr);
    j["layers"] = std::move(layers);
    return j;
}
