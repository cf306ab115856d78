#pragma once
// The base of every entity kind. A kind is a class deriving from Entity that starts with
// EB_KIND(Name), holds its own fields as members with their defaults as initialisers, and
// overrides the handlers it has. Register it for rooms with EB_REGISTER_KIND(Name) in its .cpp.
// A kind's header needs this one alone: it brings the field list, the geometry and the small
// types; World stays declared only, for the .cpp to include.
#include "engine/fields.h"   // IWYU pragma: export
#include "engine/geometry.h" // IWYU pragma: export
#include "engine/timers.h"   // IWYU pragma: export
#include "engine/types.h"    // IWYU pragma: export

#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

class World;
class Draw;
class Entity;
struct Sprite;

using KindId = int;
KindId newKindId(); // engine internal: one per kind, in order of first use
template <class T> KindId kindIdOf() {
    static const KindId id = newKindId();
    return id;
}

#define EB_KIND(Name)                                                                                        \
  public:                                                                                                    \
    static constexpr std::string_view kindName = #Name;                                                      \
                                                                                                             \
  private:

// What a kind's collision handlers are for: a kind or a category, with the handler.
class Collisions {
  public:
    struct Entry {
        KindId kind = -1; // -1: use category
        unsigned category = 0;
        std::function<void(Entity& self, Entity& other)> handler;
    };
    template <class Self, class Other> void on(void (Self::*handler)(Other&)) {
        entries.push_back({kindIdOf<Other>(), 0, [handler](Entity& self, Entity& other) {
                               (static_cast<Self&>(self).*handler)(static_cast<Other&>(other));
                           }});
    }
    template <class Self> void on(unsigned category, void (Self::*handler)(Entity&)) {
        entries.push_back({-1, category, [handler](Entity& self, Entity& other) {
                               (static_cast<Self&>(self).*handler)(other);
                           }});
    }
    std::vector<Entry> entries;
};

// Whether other entities bounce off this one. Reads and writes as a bool; the world lists the
// entities made solid, so that a bounce looks at those alone.
class SolidFlag {
  public:
    explicit SolidFlag(Entity& owner) : owner_(&owner) {}
    SolidFlag(const SolidFlag&) = delete;
    SolidFlag& operator=(bool on);
    SolidFlag& operator=(const SolidFlag& other) { return *this = bool(other); }
    operator bool() const { return on_; }

  private:
    friend class World;
    Entity* owner_;
    bool on_ = false;
    bool listed_ = false; // in the world's list of solids
};

class Entity {
    // The fields lie in the order the phases' walks read them, a cache line at a time: the
    // head (the flags, which timers run, the depth and the position) every walk reads; then
    // the motion's and the animation's; then the look, which drawing reads with the first
    // two; then the collision phase's cached box; then its world and its timers. A full room
    // spreads far beyond the caches, and each phase visits it all, so each line a walk need
    // not read is a trip to memory saved for every entity.
    friend class World;
    friend class SolidFlag;
    friend class Timers;
    bool removed_ = false;
    bool suspended_ = false;
    bool pointerInside_ = false;

  public:
    bool visible = true;

  private:
    bool drawable_ = false;           // visible and active as the draw phase began
    std::uint16_t handlers_ = 0xffff; // kind_handlers bits: which handlers its kind has of its own
    KindId kind_ = -1;
    Timers::State timerState_;

  public:
    double depth = 0;
    double x = 0, y = 0;
    double prevX = 0, prevY = 0; // position at the start of this step's motion
    double gravity = 0;          // added to the velocity each step, pointing down (270)

  private:
    double hspeed_ = 0, vspeed_ = 0;

  public:
    const Sprite* sprite = nullptr;
    double frame = 0;
    double frameSpeed = 1;        // frames per step
    const Sprite* mask = nullptr; // collision mask; the sprite's own when null

  private:
    double speed_ = 0;

  public:
    double xScale = 1, yScale = 1, angle = 0, alpha = 1;
    Color blend = kWhite;

  private:
    bool boxValid_ = false; // the cached box's, below, in the spare bytes beside the blend
    double direction_ = 0;
    // The collision phase's cached bounding box and what it was measured from.
    const Sprite* boxMask_ = nullptr;
    double boxX_ = 0, boxY_ = 0, boxXScale_ = 0, boxYScale_ = 0, boxAngle_ = 0;
    Box box_;

    World* world_ = nullptr; // what a handler reaches first
    std::uint64_t seq_ = 0;  // creation order, beside the timers: the timer phase orders by it

  public:
    // ---- timers: twelve per entity, -1 idle ----
    Timers timers{*this};

    // The categories a kind belongs to, one bit each; the game names the bits. None by
    // default; a kind may hide this with its own.
    static constexpr unsigned categories = 0;

    Entity() = default;
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    // Entities made with new live side by side in creation order (engine/entity_storage.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept {
        ::operator delete(p, a);
    }

    // ---- identity ----
    EntityId id() const { return id_; }
    KindId kind() const { return kind_; }
    std::string_view kindName() const { return kindName_; }
    unsigned categoryBits() const { return categoryBits_; }
    template <class T> bool is() const { return kind_ == kindIdOf<T>(); }
    template <class T> T* as() { return is<T>() ? static_cast<T*>(this) : nullptr; }
    template <class T> Ref<T> ref() { return Ref<T>{id_}; }
    World& world() const { return *world_; }
    bool removed() const { return removed_; }
    bool suspended() const { return suspended_; }

    // ---- position and motion ----
    // Velocity is stored once; these are its two views. Setting hspeed or vspeed recomputes
    // speed and direction; setting speed keeps direction; setting direction keeps speed.
    double hspeed() const { return hspeed_; }
    double vspeed() const { return vspeed_; }
    double speed() const { return speed_; }
    double direction() const { return direction_; } // in [0, 360)
    void setHspeed(double v);
    void setVspeed(double v);
    void setSpeed(double v);
    void setDirection(double degrees);
    void setVelocity(double h, double v); // both at once

    // ---- the rest of what it is (its look is with the fields above) ----
    SolidFlag solid{*this};
    bool persistent = false;       // survives room changes (Init)
    double startX = 0, startY = 0; // creation position

    int frameCount() const; // the sprite's frame count, 1 without a sprite
    // By asset name; an unknown name logs a line and leaves no sprite. Keeps the frame.
    void setSprite(std::string_view name);
    void setMask(std::string_view name);
    bool spriteIs(std::string_view name) const;
    std::string_view spriteName() const; // "" without a sprite

    // Bounding box of the mask at the current position, or at (px, py); follows the scales
    // and the angle (rotated boxes are bounded by their axis-aligned hull).
    Box bbox() const { return bboxAt(x, y); }
    Box bboxAt(double px, double py) const;

    // Explicit removal: the entity is marked gone at once (its destruction handler, which runs
    // next, already finds it missing from counts), takes part in nothing from then on, and
    // its storage goes after the step. Removing twice does nothing.
    void remove();

    // ---- handlers; all default to doing nothing ----
    virtual void onCreate() {}
    virtual void onDestroy() {}
    virtual void onTimer(int /*n*/) {}
    virtual void onStep() {}
    virtual void onEndStep() {}
    // Runs every step just before the draw would, in draw order, for the entities the draw
    // would visit, whether or not the step is drawn: what drawing keeps track of (a fade, a
    // one-frame flash, a gate opened once seen) is kept here, so a skipped draw changes nothing.
    virtual void onPreDraw() {}
    virtual void onDraw(Draw& d); // default: draws itself (Draw::self); changes nothing else
    virtual void onAnimationEnd() {}
    virtual void onLeaveRoom() {}
    virtual void onRoomEnd() {}
    virtual void onPointerEnter() {}
    virtual void onPointerLeave() {}
    virtual void onPointerPress() {}
    virtual void onGlobalPress() {}
    // Called once per kind; lists the kinds and categories this kind has touch handlers for.
    virtual void declareCollisions(Collisions& /*c*/) {}
    // The kind's own fields by name (trace, placement overrides).
    virtual void fields(Fields& /*f*/) {}

  private:
    EntityId id_ = kNoEntity;
    std::string_view kindName_;
    unsigned categoryBits_ = 0;
};

inline Timers::State& Timers::state() { return owner_->timerState_; }
inline const Timers::State& Timers::state() const { return owner_->timerState_; }

inline void Timers::set(std::size_t k, double v) {
    values_[k] = v;
    State& st = state();
    if (v > 0) {
        st.armed = std::uint16_t(st.armed | (1u << k));
        if (!st.listed) list();
    } else {
        st.armed = std::uint16_t(st.armed & ~(1u << k));
    }
}

inline double* Timers::begin() {
    State& st = state();
    st.unsure = true;
    if (!st.listed) list();
    return values_.data();
}

inline std::uint16_t Timers::running() {
    State& st = state();
    if (st.unsure) {
        st.unsure = false;
        st.armed = 0;
        for (std::size_t k = 0; k < kCount; ++k)
            if (values_[k] > 0) st.armed = std::uint16_t(st.armed | (1u << k));
    }
    return st.armed;
}

// Which pointer handlers a kind has of its own, so that the pointer phase asks only the
// entities that answer. One the engine cannot see (declared private) counts as its own.
namespace pointer_handlers {
inline constexpr unsigned Hover = 1, Press = 2, Global = 4;
template <class T>
concept InheritsEnter = std::is_same_v<decltype(&T::onPointerEnter), void (Entity::*)()>;
template <class T>
concept InheritsLeave = std::is_same_v<decltype(&T::onPointerLeave), void (Entity::*)()>;
template <class T>
concept InheritsPress = std::is_same_v<decltype(&T::onPointerPress), void (Entity::*)()>;
template <class T>
concept InheritsGlobal = std::is_same_v<decltype(&T::onGlobalPress), void (Entity::*)()>;
template <class T> constexpr unsigned of() {
    return (InheritsEnter<T> && InheritsLeave<T> ? 0 : Hover) | (InheritsPress<T> ? 0 : Press) |
           (InheritsGlobal<T> ? 0 : Global);
}
} // namespace pointer_handlers
