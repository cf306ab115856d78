#include "engine/fields.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

Fields::Fields(Mode m, const nlohmann::json* in)
    : mode_(m), in_(in), out_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
Fields::Fields(Fields&&) noexcept = default;
Fields& Fields::operator=(Fields&&) noexcept = default;
Fields::~Fields() = default;

Fields Fields::collector() { return Fields(Mode::Collect, nullptr); }
Fields Fields::applier(const nlohmann::json& overrides) { return Fields(Mode::Apply, &overrides); }

namespace {
// A whole-number field read from JSON: a real number is cut toward zero, but one out of the
// field's range (or not a number at all) is refused, since converting it would be undefined.
template <class Int> Int wholeNumber(const nlohmann::json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const double below = double(std::numeric_limits<Int>::min()) - 1;
        const double above = double(std::numeric_limits<Int>::max()) + 1;
        if (!(d > below && d < above))
            throw nlohmann::json::out_of_range::create(406, "number out of range: " + j.dump(), &j);
    }
    return j.get<Int>();
}
template <class T> T fieldValue(const nlohmann::json& j) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) return wholeNumber<T>(j);
    else
        return j.get<T>();
}
} // namespace

// Collecting stores the field's JSON value under its name; applying reads the override of that
// name when there is one (one of the wrong type throws nlohmann's error).
template <class T> Fields& Fields::field(const char* name, T& value) {
    if (mode_ == Mode::Collect) {
        (*out_)[name] = value;
    } else if (in_ && in_->contains(name)) {
        value = fieldValue<T>((*in_)[name]);
        ++applied_;
    }
    return *this;
}

Fields& Fields::operator()(const char* name, double& value) { return field(name, value); }
Fields& Fields::operator()(const char* name, int& value) { return field(name, value); }
Fields& Fields::operator()(const char* name, bool& value) { return field(name, value); }
Fields& Fields::operator()(const char* name, std::string& value) { return field(name, value); }
Fields& Fields::operator()(const char* name, std::uint64_t& value) { return field(name, value); }
Fields& Fields::operator()(const char* name, std::int64_t& value) { return field(name, value); }

// An empty optional is null.
Fields& Fields::operator()(const char* name, std::optional<double>& value) {
    if (mode_ == Mode::Collect) {
        (*out_)[name] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    } else if (in_ && in_->contains(name)) {
        const nlohmann::json& j = (*in_)[name];
        if (j.is_null()) value.reset();
        else
            value = j.get<double>();
        ++applied_;
    }
    return *this;
}

namespace {
// A reference is the other entity's id, or null when it names none.
nlohmann::json referenceJson(EntityId id) {
    return id == kNoEntity ? nlohmann::json(nullptr) : nlohmann::json(id);
}
EntityId referenceId(const nlohmann::json& j) { return j.is_null() ? kNoEntity : wholeNumber<EntityId>(j); }
} // namespace

Fields& Fields::reference(const char* name, EntityId& id) {
    if (mode_ == Mode::Collect) {
        (*out_)[name] = referenceJson(id);
    } else if (in_ && in_->contains(name)) {
        id = referenceId((*in_)[name]);
        ++applied_;
    }
    return *this;
}

// An array is a JSON array of as many elements. Applying one reads every element before it
// changes any: one too few, or of the wrong type, leaves the field as it was.
template <class T, class Write, class Read>
Fields& Fields::elements(const char* name, T* values, std::size_t count, Write write, Read read) {
    if (mode_ == Mode::Collect) {
        nlohmann::json a = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i) a.push_back(write(values[i]));
        (*out_)[name] = std::move(a);
    } else if (in_ && in_->contains(name)) {
        const nlohmann::json& j = (*in_)[name];
        if (!j.is_array())
            throw nlohmann::json::type_error::create(
                302, std::string("type must be array, but is ") + j.type_name(), &j);
        std::vector<T> got(count);
        for (std::size_t i = 0; i < count; ++i) got[i] = read(j.at(i));
        for (std::size_t i = 0; i < count; ++i) values[i] = got[i];
        ++applied_;
    }
    return *this;
}

Fields& Fields::list(const char* name, double* values, std::size_t count) {
    return elements(
        name, values, count, [](double v) { return nlohmann::json(v); },
        [](const nlohmann::json& j) { return j.get<double>(); });
}
Fields& Fields::list(const char* name, bool* values, std::size_t count) {
    return elements(
        name, values, count, [](bool v) { return nlohmann::json(v); },
        [](const nlohmann::json& j) { return j.get<bool>(); });
}
Fields& Fields::references(const char* name, EntityId* ids, std::size_t count) {
    return elements(name, ids, count, referenceJson, referenceId);
}
