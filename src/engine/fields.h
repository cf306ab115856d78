#pragma once
// A kind lists its own fields once, in Entity::fields(Fields&):
//     void fields(Fields& f) override { f("statVelocity", statVelocity)("gluedObject", gluedObject); }
// The same list serves the trace of the headless runner (Collect) and room-placement
// overrides by name (Apply). A field is a double, an int, a bool, a string, a 64-bit number
// (an id, a count, a sound's handle), an optional double (null when empty), a reference to
// another entity (written as that entity's id, or null), or a fixed-size array of doubles,
// bools or references.
#include "engine/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

class Fields {
  public:
    enum class Mode { Collect, Apply };
    static Fields collector();
    static Fields applier(const nlohmann::json& overrides);
    Fields(Fields&&) noexcept;
    Fields& operator=(Fields&&) noexcept;
    ~Fields();

    Fields& operator()(const char* name, double& value);
    Fields& operator()(const char* name, int& value);
    Fields& operator()(const char* name, bool& value);
    Fields& operator()(const char* name, std::string& value);
    Fields& operator()(const char* name, std::uint64_t& value);
    Fields& operator()(const char* name, std::int64_t& value);
    Fields& operator()(const char* name, std::optional<double>& value);
    template <class T> Fields& operator()(const char* name, Ref<T>& value) {
        return reference(name, value.id);
    }
    template <std::size_t N> Fields& operator()(const char* name, std::array<double, N>& values) {
        return list(name, values.data(), N);
    }
    template <std::size_t N> Fields& operator()(const char* name, std::array<bool, N>& values) {
        return list(name, values.data(), N);
    }
    template <class T, std::size_t N> Fields& operator()(const char* name, std::array<Ref<T>, N>& values) {
        std::array<EntityId, N> ids;
        for (std::size_t i = 0; i < N; ++i) ids[i] = values[i].id;
        references(name, ids.data(), N);
        for (std::size_t i = 0; i < N; ++i) values[i].id = ids[i];
        return *this;
    }

    Mode mode() const { return mode_; }
    const nlohmann::json& collected() const { return *out_; }
    int applied() const { return applied_; }

  private:
    Fields(Mode m, const nlohmann::json* in);
    template <class T> Fields& field(const char* name, T& value); // fields.cpp
    Fields& reference(const char* name, EntityId& id);
    Fields& list(const char* name, double* values, std::size_t count);
    Fields& list(const char* name, bool* values, std::size_t count);
    Fields& references(const char* name, EntityId* ids, std::size_t count);
    template <class T, class Write, class Read>
    Fields& elements(const char* name, T* values, std::size_t count, Write write, Read read); // fields.cpp
    Mode mode_;
    const nlohmann::json* in_;
    std::unique_ptr<nlohmann::json> out_;
    int applied_ = 0;
};
