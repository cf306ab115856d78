#pragma once
// An entity's twelve timers, -1 idle. They read and write as doubles (`timers[k] = 30`,
// `timers[k] > 0`, `timers[k] += 0.5`); each write notes whether that timer now runs, so
// that the timer phase visits only the entities with a timer running and finds which without
// reading the values. A loop over them all through begin() may write any, so after one the
// phase reads the values to find out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

class Entity;

class Timers {
  public:
    static constexpr std::size_t kCount = 12;
    using Values = std::array<double, kCount>;

    explicit Timers(Entity& owner) : owner_(&owner) { values_.fill(-1); }
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;
    Timers& operator=(const Values& v);

    // One timer, as a double that notes its writes.
    class Slot {
      public:
        operator double() const { return t_->values_[k_]; }
        Slot& operator=(double v) {
            t_->set(k_, v);
            return *this;
        }
        Slot& operator=(const Slot& o) { return *this = double(o); }
        Slot& operator+=(double v) { return *this = double(*this) + v; }
        Slot& operator-=(double v) { return *this = double(*this) - v; }
        Slot& operator*=(double v) { return *this = double(*this) * v; }
        Slot& operator/=(double v) { return *this = double(*this) / v; }

      private:
        friend class Timers;
        Slot(Timers* t, std::size_t k) : t_(t), k_(k) {}
        Timers* t_;
        std::size_t k_;
    };
    Slot operator[](std::size_t k) { return Slot(this, k); }
    double operator[](std::size_t k) const { return values_[k]; }
    static constexpr std::size_t size() { return kCount; }
    double* begin();
    double* end() { return values_.data() + kCount; }
    const double* begin() const { return values_.data(); }
    const double* end() const { return values_.data() + kCount; }
    const Values& values() const { return values_; }

    // What the timer phase reads first: which run, kept in the owner's head (the line every
    // walk reads) rather than beside the values.
    struct State {
        std::uint16_t armed = 0; // the timers running (> 0), unless unsure
        bool unsure = false;     // written through begin() since last looked at
        bool listed = false;     // in its world's list
    };

  private:
    friend class World;
    // These reach the owner, and are defined with it (engine/entity.h).
    void set(std::size_t k, double v);
    std::uint16_t running(); // the timers running, read again from the values after begin()
    State& state();
    const State& state() const;
    void list(); // joins the world's list of entities with timers running
    Entity* owner_;
    Values values_;
};

void to_json(nlohmann::json& j, const Timers& t);
