#pragma once
// The world: the entities of the current room, the step loop, rooms, collisions and the
// services handlers use. One step (World::step) runs, in order:
//   (1) timers  (2) pointer and keys  (3) step  (4) motion and animation
//   (5) leaving the room  (6) collisions  (7) end step  (8) draw
// Each phase visits the entities in creation order, as they stood when the phase began
// (an entity created during a phase joins from the next phase). Removed and suspended
// entities are passed by. Room changes and the end of the program take effect after the
// step's draw. The step itself polls the Input (before the timers) and calls Audio::update()
// once; the loop around it must do neither.
// Backends left null in Backends are replaced by ones that do nothing.
// A handler's file needs this header alone for what the world hands it: the assets, drawing,
// the backends' interfaces, the generator and the entity base.
#include "engine/assets.h" // IWYU pragma: export
#include "engine/broad_phase.h"
#include "engine/draw.h"   // IWYU pragma: export
#include "engine/entity.h" // IWYU pragma: export
#include "engine/id_index.h"
#include "engine/interfaces.h" // IWYU pragma: export
#include "engine/random.h"     // IWYU pragma: export

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct Backends {
    Renderer* renderer = nullptr;
    Audio* audio = nullptr;
    Input* input = nullptr;
    Window* window = nullptr;
    Storage* storage = nullptr;
};

// State the game keeps beside the entities (its Globals). Traced by name.
class WorldState {
  public:
    virtual ~WorldState() = default;
    virtual nlohmann::json traceFields() const = 0;
};

struct Layer {
    std::string name;
    const Sprite* sprite = nullptr;
    double depth = 1000;
    bool visible = true;
};

// Which of the handlers the world asks for by kind a kind has of its own: the pointer's,
// leaving the room (whose test measures the entity's box, passed by for kinds that never
// hear of it), and the step, end step and pre-draw handlers (a full room's walk to call a
// handler that does nothing costs a trip to memory per entity). Unknown kinds (~0u) hear of
// everything.
namespace kind_handlers {
inline constexpr unsigned Pointer =
    pointer_handlers::Hover | pointer_handlers::Press | pointer_handlers::Global;
inline constexpr unsigned LeaveRoom = 1u << 8, Step = 1u << 9, EndStep = 1u << 10, PreDraw = 1u << 11;
template <class T>
concept InheritsLeaveRoom = std::is_same_v<decltype(&T::onLeaveRoom), void (Entity::*)()>;
template <class T>
concept InheritsStep = std::is_same_v<decltype(&T::onStep), void (Entity::*)()>;
template <class T>
concept InheritsEndStep = std::is_same_v<decltype(&T::onEndStep), void (Entity::*)()>;
template <class T>
concept InheritsPreDraw = std::is_same_v<decltype(&T::onPreDraw), void (Entity::*)()>;
template <class T> constexpr unsigned of() {
    return pointer_handlers::of<T>() | (InheritsLeaveRoom<T> ? 0 : LeaveRoom) | (InheritsStep<T> ? 0 : Step) |
           (InheritsEndStep<T> ? 0 : EndStep) | (InheritsPreDraw<T> ? 0 : PreDraw);
}
// An entity keeps its kind's bits in 16.
static_assert(((Pointer | LeaveRoom | Step | EndStep | PreDraw) >> 16) == 0);
} // namespace kind_handlers

// Whether a category mask names one category. std::has_single_bit would count the bits, which
// without a popcount instruction in the baseline target is a library call.
constexpr bool singleCategory(unsigned bits) { return bits != 0 && (bits & (bits - 1)) == 0; }

// Kinds known by name, for room placements. Filled by EB_REGISTER_KIND at start-up.
class KindRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Entity>()>;
    static KindRegistry& instance();
    void add(std::string_view name, KindId id, unsigned categories, Factory f, unsigned handlers = ~0u);
    struct Info {
        std::string name;
        KindId id;
        unsigned categories;
        Factory make;
        unsigned handlers = ~0u; // kind_handlers bits
    };
    const Info* byName(std::string_view name) const;
    std::string_view nameOf(KindId id) const;

  private:
    std::map<std::string, Info, std::less<>> byName_;
};

template <class T> bool registerKind() {
    KindRegistry::instance().add(
        T::kindName, kindIdOf<T>(), T::categories, [] { return std::unique_ptr<Entity>(new T()); },
        kind_handlers::of<T>());
    return true;
}
#define EB_REGISTER_KIND(Name) [[maybe_unused]] static const bool eb_registered_##Name = registerKind<Name>()

// Code a room placement can name to run after its entity's creation handler.
using Snippet = std::function<void(Entity&)>;
bool registerSnippet(std::string name, Snippet snippet);
const Snippet* findSnippet(std::string_view name); // null when none has that name
#define EB_REGISTER_SNIPPET(name, fn)                                                                        \
    [[maybe_unused]] static const bool eb_snippet_##name = registerSnippet(#name, fn)

class World {
  public:
    World(Assets& assets, Backends backends, std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- services ----
    Assets& assets() { return assets_; }
    const Assets& assets() const { return assets_; }
    // The generator for the handler now running: the game's, or while drawing one of
    // drawing's own (a shaking sprite's jitter), so that how often the game is drawn never
    // changes what the game draws from its own. The pre-draw bookkeeping runs every step and
    // uses the game's.
    Random& random() { return drawing_ ? drawRandom_ : random_; }
    Random& gameRandom() { return random_; }
    Random& drawRandom() { return drawRandom_; }
    Audio& audio() { return *backends_.audio; }
    Window& window() { return *backends_.window; }
    Storage& storage() { return *backends_.storage; }
    Renderer& renderer() { return *backends_.renderer; }
    Draw& draw() { return draw_; }
    const InputState& input() const { return input_; }
    // The debug log: written to standard error (unless the front end turns that off) and
    // kept for this step's trace.
    void log(std::string line);
    void setLogToStderr(bool on) { logToStderr_ = on; }
    const std::vector<std::string>& stepLog() const { return stepLog_; }

    template <class T> T& state() { return static_cast<T&>(*state_); }
    void setState(std::unique_ptr<WorldState> s) { state_ = std::move(s); }
    bool hasState() const { return state_ != nullptr; }
    nlohmann::json stateTrace() const; // an empty object without state

    // The game's own services, one of each type per world, made on first use: a test may
    // change one on its world without touching any other, and nothing needs restoring.
    template <class S> S& service() {
        static const std::size_t id = newServiceId();
        if (services_.size() <= id) services_.resize(id + 1);
        if (!services_[id]) services_[id] = std::make_shared<S>();
        return *static_cast<S*>(services_[id].get());
    }

    // ---- creating and finding ----
    // Defaults (the kind's initialisers), then `overrides`, then the creation handler.
    template <class T, class F> T& create(double x, double y, double depth, F&& overrides) {
        auto owned = std::make_unique<T>();
        T& e = *owned;
        adopt(std::move(owned), kindIdOf<T>(), T::kindName, T::categories, x, y, depth,
              kind_handlers::of<T>());
        overrides(e);
        finishCreate(e);
        return e;
    }
    template <class T> T& create(double x, double y, double depth) {
        return create<T>(x, y, depth, [](T&) {});
    }
    // A registered kind by name, with overrides by field name and an optional snippet.
    Entity* createByName(std::string_view kind, double x, double y, double depth);
    Entity* createByName(std::string_view kind, double x, double y, double depth,
                         const nlohmann::json& overrides, std::string_view snippet = {});

    Entity* find(EntityId id) const; // null when gone (removed) or unknown; suspended ones are found
    template <class T> T* get(Ref<T> r) const {
        Entity* e = find(r.id);
        return e && e->is<T>() ? static_cast<T*>(e) : nullptr;
    }
    template <class T> bool exists(Ref<T> r) const { return get(r) != nullptr; }

    // Group operations: live, unsuspended entities in creation order.
    // One created meanwhile is passed by, as are the removed.
    template <class T, class F> void forEach(F&& f) {
        const KindId kind = kindIdOf<T>();
        if (std::size_t(kind) >= byKind_.size()) return;
        const std::vector<Entity*>& list = byKind_[std::size_t(kind)];
        for (std::size_t i = 0, n = list.size(); i < n && i < list.size(); ++i)
            if (active(*list[i])) f(static_cast<T&>(*list[i]));
    }
    template <class F> void forEachCategory(unsigned category, F&& f) {
        if (!singleCategory(category)) {
            for (Entity* e : snapshotCategory(category))
                if (active(*e)) f(*e);
            return;
        }
        const std::vector<Entity*>& list = byCategory_[std::size_t(std::countr_zero(category))];
        for (std::size_t i = 0, n = list.size(); i < n && i < list.size(); ++i)
            if (active(*list[i])) f(*list[i]);
    }
    template <class T> int count() const { return countKind(kindIdOf<T>()); }
    int countKind(KindId kind) const;
    // By registered kind name, for subsystems that must not depend on each other's headers.
    int countNamed(std::string_view kindName) const;
    int countCategory(unsigned category) const;
    template <class T> T* first() const { return static_cast<T*>(firstKind(kindIdOf<T>())); }
    // Nearest by distance between positions (the asker too, if it is of that kind); ties go to
    // the earlier created; null when none.
    template <class T> T* nearest(double px, double py) const {
        return static_cast<T*>(nearestKind(kindIdOf<T>(), 0, px, py));
    }
    Entity* nearestCategory(unsigned category, double px, double py) const {
        return nearestKind(-1, category, px, py);
    }

    // Touch tests sample the centres of the room pixels both shapes' boxes cover; two box
    // masks that are not turned overlap exactly when their boxes do.
    // Whether the point lies in e's area: its mask (precise where the mask is) following
    // scale and angle. An entity without sprite or mask has no area.
    bool containsPoint(const Entity& e, double px, double py) const;

    // ---- collisions ----
    // Whether `a`'s mask placed at (ax, ay) overlaps `b`'s (precise where a mask is precise).
    bool overlapsAt(const Entity& a, double ax, double ay, const Entity& b) const;
    bool overlaps(const Entity& a, const Entity& b) const { return overlapsAt(a, a.x, a.y, b); }
    // The first entity of a kind or category that `e`, placed at (px, py), touches.
    template <class T> T* touching(const Entity& e, double px, double py) const {
        return static_cast<T*>(touchingKind(e, px, py, kindIdOf<T>(), 0));
    }
    Entity* touchingCategory(const Entity& e, double px, double py, unsigned category) const {
        return touchingKind(e, px, py, -1, category);
    }
    Entity* touchingOfKind(const Entity& e, double px, double py, KindId kind) const {
        return kind >= 0 ? touchingKind(e, px, py, kind, 0) : nullptr;
    }
    // The first entity of a kind (creation order) whose mask the segment crosses.
    template <class T> T* lineHit(double x1, double y1, double x2, double y2, bool precise = true) const {
        return static_cast<T*>(lineHitKind(x1, y1, x2, y2, kindIdOf<T>(), 0, precise));
    }
    // Gap between two bounding boxes (0 when they overlap).
    double gap(const Entity& a, const Entity& b) const;
    // Bounces e's velocity off the solid entities it touches, with precise shapes. Only the
    // velocity changes; pushing e out is the caller's business.
    void bounce(Entity& e);

    // ---- rooms ----
    void startFirstRoom();                // the first room of the room order
    void gotoRoom(std::string_view name); // after this step
    void gotoNextRoom();
    void restartRoom();
    // Called as each room after the first starts: the old room's entities are gone (room-end
    // handlers run), the new room's not made yet. Replays start and record runs there.
    void setRoomStartHook(std::function<void(const std::string& room)> hook) {
        roomStartHook_ = std::move(hook);
    }
    // Between steps: leaves the room for `name` at once, as a room change after a step would.
    void enterRoomNow(std::string_view name);
    const std::string& roomName() const { return roomName_; }
    int roomWidth() const { return roomWidth_; }
    int roomHeight() const { return roomHeight_; }
    Layer* layer(std::string_view name);
    const std::vector<Layer>& layers() const { return layers_; }

    // ---- camera view and render surface ----
    double viewX = 0, viewY = 0; // view offset (screen shake)
    int surfaceWidth() const { return surfaceW_; }
    int surfaceHeight() const { return surfaceH_; }
    void resizeSurface(int width, int height);

    // ---- suspension ----
    void suspendAllExcept(const Entity& keep);
    template <class T> void resume() { resumeKind(kindIdOf<T>()); }
    void resumeKind(KindId kind);
    void resumeAll();

    // ---- the program ----
    void endProgram(); // after this step: room-end handlers, then the loop stops
    bool ended() const { return ended_; }
    // Drawn over the room after its draw phase, every step, on no entity's behalf: a notice of
    // the engine's own that changes nothing of the game.
    void addOverlay(std::function<void(World&, Draw&)> f) { overlays_.push_back(std::move(f)); }

    // ---- the loop ----
    // One step: the update (timers, pointer and keys, step, motion, leaving the room,
    // collisions, end step, then the pre-draw bookkeeping) and, when `drawn`, the draw; then
    // room changes and the end of the program take effect. A loop that falls behind runs
    // steps undrawn and draws the last; the game plays the same either way.
    void step(bool drawn = true);
    std::uint64_t stepNumber() const { return stepNumber_; } // steps completed
    bool midStep() const { return inStep_; }
    EntityId nextEntityId() const { return nextId_; }
    // Where a replayed run takes up the count of steps and of entity ids.
    void setCounters(std::uint64_t steps, EntityId nextId) {
        stepNumber_ = steps;
        nextId_ = nextId;
    }

    // Every entity of the room, suspended ones too, in creation order (the trace).
    std::vector<const Entity*> allEntities() const;

    // Engine internals used by templates.
    bool active(const Entity& e) const { return !e.removed_ && !e.suspended_; }
    void markRemoved(Entity& e, bool runDestroy);
    void listSolid(Entity& e); // e has just been made solid
    void listTimed(Entity& e); // e has just armed a timer, and is not in the timer phase's list

  private:
    void adopt(std::unique_ptr<Entity> e, KindId kind, std::string_view name, unsigned categories, double x,
               double y, double depth, unsigned handlers);
    void finishCreate(Entity& e);
    std::vector<Entity*> snapshotCategory(unsigned category) const;
    Entity* firstKind(KindId kind) const;
    Entity* nearestKind(KindId kind, unsigned category, double px, double py) const;
    Entity* touchingKind(const Entity& e, double px, double py, KindId kind, unsigned category) const;
    Entity* lineHitKind(double x1, double y1, double x2, double y2, KindId kind, unsigned category,
                        bool precise) const;
    void loadRoom(const RoomData& room);
    void changeRoomNow();
    void runRoomEnd();
    void discardRoomEntities();
    void reclaim();
    void applyOverrides(Entity& e, const nlohmann::json& overrides);
    bool freeOfSolids(const Entity& e, double px, double py,
                      const std::vector<Entity*>& solids) const; // solids: cached boxes
    // Every entity made solid since it last was found not to be (in no particular order),
    // and the lists a bounce works in.
    std::vector<Entity*> solids_;
    std::vector<Entity*> bounceSolids_, bounceTouched_;

    // Calls f on each live, unsuspended entity of `list` (the room's, or one of its creation
    // ordered parts) as the list stood when the call began (one created meanwhile joins from
    // the next phase). The list may grow meanwhile, so it is indexed afresh each time.
    // `reach`: the last field f reads, for the fetching ahead.
    template <class List, class F>
    void eachActive(const List& list, F&& f, const double Entity::*reach = &Entity::x) {
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            prefetchAhead(list, i, reach);
            if (active(*list[i])) f(*list[i]);
        }
    }
    // Asks the memory for the entity a few places on, from its head (what every walk reads)
    // to `reach`, while this one is handled: a full room spreads its entities far beyond the
    // caches, and a phase visits them all.
    static constexpr std::size_t kAhead = 8;
    template <class List>
    static void prefetchAhead(const List& list, std::size_t i, const double Entity::*reach = &Entity::x) {
        if (i + kAhead >= list.size()) return;
        const Entity& e = *list[i + kAhead];
        const char* const last = reinterpret_cast<const char*>(&(e.*reach));
        for (const char* p = reinterpret_cast<const char*>(&e); p < last; p += 64) __builtin_prefetch(p);
        __builtin_prefetch(last);
    }
    void runTimers();
    void runInput();
    void runSteps();
    void runMotion();
    void runLeaveRoom();
    void runCollisions();
    void runEndSteps();
    void runPreDraw();
    void runDraw();
    // One entity's place in the draw order, with what the order is sorted by beside it, so
    // that sorting and merging read no entity.
    struct DrawSlot {
        double depth; // the depth it was sorted by
        EntityId id;
        Entity* e;
        Entity& operator*() const { return *e; }
    };
    // Every entity of the room by decreasing depth, ties in creation order.
    static bool drawnBefore(const DrawSlot& a, const DrawSlot& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.id < b.id;
    }
    const std::vector<DrawSlot>& drawOrder();
    void sortFresh(std::vector<DrawSlot>& slots);
    static void mergeSlots(std::vector<DrawSlot>& order, const std::vector<DrawSlot>& more);
    std::vector<DrawSlot> drawOrder_, drawFresh_, drawMoved_, drawScratch_;
    std::vector<double> drawDepths_;
    std::vector<Entity*> drawNew_; // made since the draw order was last brought up to date
    std::vector<const Layer*> drawLayers_;
    void update();
    void drawFrame();

    Assets& assets_;
    std::unique_ptr<struct NullBackends> nulls_;
    Backends backends_;
    Random random_;
    Random drawRandom_;
    bool drawing_ = false;
    Draw draw_;
    InputState input_;
    bool logToStderr_ = true;
    std::unique_ptr<WorldState> state_;
    static std::size_t newServiceId(); // one per service type, in order of first use
    std::vector<std::shared_ptr<void>> services_;
    std::vector<std::unique_ptr<Entity>> entities_;
    IdIndex byId_;
    // By KindId, creation order. A deque, so that a kind first made inside a collision
    // handler grows the table without moving the list that handler's phase is walking.
    std::deque<std::vector<Entity*>> byKind_;
    // By category bit, creation order: the members of each category.
    std::array<std::vector<Entity*>, 32> byCategory_;
    // Creation order: the entities whose kinds have pointer, step, end step or leaving the room
    // handlers of their own.
    std::vector<Entity*> byPointer_, byStep_, byEndStep_, byLeaveRoom_;
    std::vector<Entity*> byColliding_;       // creation order: those whose kinds have a collision table
    std::size_t preDrawers_ = 0;             // entities whose kinds have a pre-draw handler
    bool drawOrderCurrent_ = false;          // sorted by the pre-draw, and nothing has run since
    std::deque<Collisions> collisionTables_; // by KindId
    std::vector<bool> declared_;             // by KindId: declareCollisions has run
    // Bounding boxes cached for the collision phase, measured again when what they depend
    // on has changed.
    const Box& cachedBox(Entity& e) const;
    bool overlapsCached(Entity& a, Entity& b) const;
    // The collision phase's broad phase, a grid for each kind (or category) that some entity
    // collides with, kept from step to step. After a handler has run (which may move
    // anything), a grid is brought up to date before it is asked again.
    std::uint64_t handlersRun_ = 0;
    struct Grid {
        std::uint64_t checkedAt = UINT64_MAX; // handlersRun_ when last brought up to date
        BroadPhaseGrid cells;
    };
    void updateGrid(Grid& g, const std::vector<Entity*>& source, std::size_t count);
    std::vector<Grid> kindGrids_;     // by KindId
    std::vector<Grid> categoryGrids_; // by category bit
    std::vector<std::uint32_t> candidates_;
    std::vector<std::size_t> kindCountsAtStart_; // partners are the entities as they stood
    void collideWith(Entity& self, std::size_t table, std::size_t entry, const std::vector<Entity*>& source,
                     std::size_t count, Grid& grid);
    EntityId nextId_ = 1;
    std::string roomName_; // the room now running
    int roomWidth_ = 96, roomHeight_ = 160;
    std::vector<Layer> layers_;
    std::string pendingRoom_;
    bool roomChangePending_ = false;
    bool inStep_ = false;
    std::function<void(const std::string&)> roomStartHook_;
    bool endPending_ = false;
    bool ended_ = false;
    int surfaceW_ = 96, surfaceH_ = 160;
    std::uint64_t stepNumber_ = 0;
    std::vector<std::string> stepLog_;
    std::vector<std::function<void(World&, Draw&)>> overlays_;
    // Creation order: the entities that may have a timer running, those that have armed one
    // since the last timer phase, and the timers running in each of the first as the phase began.
    std::vector<Entity*> timed_, timedNew_, timedNext_;
    std::vector<std::uint16_t> timerRunning_;
    std::uint64_t nextSeq_ = 0;
    // Marked removed since the last reclaim, and their kinds.
    std::vector<Entity*> justRemoved_;
    std::vector<KindId> removedKinds_;
};
