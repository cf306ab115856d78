#pragma once
// A kind lists its own fields once, in Entity::fields(Fields&):
//     void fields(Fields& f) override { f("statVelocity", statVelocity)("gluedObject", gluedObject); }
// The same list serves the trace of the headless runner (Collect) and room-placement
// overrides by name (Apply). Any type nlohmann::json converts works; references are written
// as the other entity's id, or null.
#include "platform/types.h"

#include <nlohmann/json.hpp>
#include <optional>

template <class T> void to_json(nlohmann::json& j, const Ref<T>& r) {
    j = r.id == kNoEntity ? nlohmann::json(nullptr) : nlohmann::json(r.id);
}
template <class T> void from_json(const nlohmann::json& j, Ref<T>& r) {
    r.id = j.is_null() ? kNoEntity : j.get<EntityId>();
}

namespace nlohmann {
template <class T> struct adl_serializer<std::optional<T>> {
    static void to_json(json& j, const std::optional<T>& o) { j = o ? json(*o) : json(nullptr); }
    static void from_json(const json& j, std::optional<T>& o) {
        if (j.is_null()) o.reset();
        else
            o = j.get<T>();
    }
};
} // namespace nlohmann

class Fields {
  public:
    enum class Mode { Collect, Apply };
    static Fields collector() { return Fields(Mode::Collect, nullptr); }
    static Fields applier(const nlohmann::json& overrides) { return Fields(Mode::Apply, &overrides); }

    template <class T> Fields& operator()(const char* name, T& value) {
        if (mode_ == Mode::Collect) {
            out_[name] = value;
        } else if (in_ && in_->contains(name)) {
            value = (*in_)[name].template get<T>();
            ++applied_;
        }
        return *this;
    }

    Mode mode() const { return mode_; }
    const nlohmann::json& collected() const { return out_; }
    int applied() const { return applied_; }

  private:
    Fields(Mode m, const nlohmann::json* in) : mode_(m), in_(in) {}
    Mode mode_;
    const nlohmann::json* in_;
    nlohmann::json out_ = nlohmann::json::object();
    int applied_ = 0;
};
