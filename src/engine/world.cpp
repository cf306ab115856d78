#include "engine/world.h"

#include "engine/null_backends.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

World::World(Assets& assets, Backends backends, std::uint64_t seed)
    : assets_(assets), nulls_(std::make_unique<NullBackends>()), backends_(backends), random_(seed),
      drawRandom_(seed ^ 0x5DEECE66DA3B9F1Dull), draw_(*this) {
    if (!backends_.renderer) backends_.renderer = &nulls_->renderer;
    if (!backends_.audio) backends_.audio = &nulls_->audio;
    if (!backends_.input) backends_.input = &nulls_->input;
    if (!backends_.window) backends_.window = &nulls_->window;
    if (!backends_.storage) backends_.storage = &nulls_->storage;
}

// The room's entities go without their destruction handlers, as when leaving a room.
World::~World() = default;

void World::log(std::string line) {
    if (logToStderr_) std::cerr << line << '\n';
    stepLog_.push_back(std::move(line));
}

nlohmann::json World::stateTrace() const { return state_ ? state_->traceFields() : nlohmann::json::object(); }

// ---- creating ----

void World::adopt(std::unique_ptr<Entity> owned, KindId kind, std::string_view name, unsigned categories,
                  double x, double y, double depth, unsigned handlers) {
    Entity& e = *owned;
    e.world_ = this;
    e.id_ = nextId_++;
    e.kind_ = kind;
    e.kindName_ = name;
    e.categoryBits_ = categories;
    e.x = e.startX = e.prevX = x;
    e.y = e.startY = e.prevY = y;
    e.depth = depth;
    e.seq_ = nextSeq_++;
    const auto k = std::size_t(kind);
    if (byKind_.size() <= k) {
        byKind_.resize(k + 1);
        collisionTables_.resize(k + 1);
        declared_.resize(k + 1, false);
    }
    if (!declared_[k]) {
        declared_[k] = true;
        e.declareCollisions(collisionTables_[k]);
    }
    if (e.solid) listSolid(e); // made solid before it joined
    if (e.timerState_.armed) listTimed(e);
    byKind_[k].push_back(&e);
    drawNew_.push_back(&e);
    e.handlers_ = std::uint16_t(handlers);
    if (handlers & kind_handlers::Pointer) byPointer_.push_back(&e);
    if (handlers & kind_handlers::Step) byStep_.push_back(&e);
    if (handlers & kind_handlers::EndStep) byEndStep_.push_back(&e);
    if (handlers & kind_handlers::LeaveRoom) byLeaveRoom_.push_back(&e);
    if (!collisionTables_[k].entries.empty()) byColliding_.push_back(&e);
    if (handlers & kind_handlers::PreDraw) ++preDrawers_;
    for (unsigned bits = categories; bits; bits &= bits - 1)
        byCategory_[std::size_t(std::countr_zero(bits))].push_back(&e);
    byId_.insert(e.id_, &e);
    entities_.push_back(std::move(owned));
}

void World::finishCreate(Entity& e) { e.onCreate(); }

Entity* World::createByName(std::string_view kind, double x, double y, double depth) {
    return createByName(kind, x, y, depth, nlohmann::json::object());
}

Entity* World::createByName(std::string_view kind, double x, double y, double depth,
                            const nlohmann::json& overrides, std::string_view snippet) {
    const KindRegistry::Info* info = KindRegistry::instance().byName(kind);
    if (!info) {
        log("Unknown kind " + std::string(kind));
        return nullptr;
    }
    auto owned = info->make();
    Entity& e = *owned;
    adopt(std::move(owned), info->id, info->name, info->categories, x, y, depth, info->handlers);
    applyOverrides(e, overrides);
    finishCreate(e);
    if (!snippet.empty()) {
        if (const Snippet* code = findSnippet(snippet)) (*code)(e);
        else
            log("Unknown snippet " + std::string(snippet));
    }
    return &e;
}

// ---- finding and counting ----

Entity* World::find(EntityId id) const {
    Entity* e = byId_.find(id);
    return e && !e->removed_ ? e : nullptr;
}

// Members of any of several categories, in creation order.
std::vector<Entity*> World::snapshotCategory(unsigned category) const {
    std::vector<Entity*> out;
    for (const auto& e : entities_)
        if (e->categoryBits_ & category) out.push_back(e.get());
    return out;
}

int World::countKind(KindId kind) const {
    if (kind < 0 || std::size_t(kind) >= byKind_.size()) return 0;
    int n = 0;
    for (const Entity* e : byKind_[std::size_t(kind)]) n += active(*e);
    return n;
}

int World::countNamed(std::string_view kindName) const {
    if (const KindRegistry::Info* info = KindRegistry::instance().byName(kindName))
        return countKind(info->id);
    // A kind made with create<T> but never registered by name is still counted.
    for (const auto& list : byKind_)
        if (!list.empty() && list.front()->kindName_ == kindName) return countKind(list.front()->kind_);
    return 0;
}

int World::countCategory(unsigned category) const {
    int n = 0;
    if (singleCategory(category)) {
        for (const Entity* e : byCategory_[std::size_t(std::countr_zero(category))]) n += active(*e);
        return n;
    }
    for (const auto& e : entities_) n += (e->categoryBits_ & category) && active(*e);
    return n;
}

Entity* World::firstKind(KindId kind) const {
    if (kind < 0 || std::size_t(kind) >= byKind_.size()) return nullptr;
    for (Entity* e : byKind_[std::size_t(kind)])
        if (active(*e)) return e;
    return nullptr;
}

std::vector<const Entity*> World::allEntities() const {
    std::vector<const Entity*> out;
    out.reserve(entities_.size());
    for (const auto& e : entities_)
        if (!e->removed_) out.push_back(e.get());
    return out;
}

// ---- removing ----

void World::markRemoved(Entity& e, bool runDestroy) {
    if (e.removed_) return;
    // Marked first: from here on the entity takes part in nothing, not even in counts its
    // own destruction handler makes.
    e.removed_ = true;
    justRemoved_.push_back(&e);
    if (runDestroy) e.onDestroy();
}

void World::listSolid(Entity& e) {
    e.solid.listed_ = true;
    solids_.push_back(&e);
}

void World::listTimed(Entity& e) {
    e.timerState_.listed = true;
    timedNew_.push_back(&e);
}

// Only the lists a removed entity can be in are looked through.
void World::reclaim() {
    if (justRemoved_.empty()) return;
    auto dropRemoved = [](auto& list) { std::erase_if(list, [](const auto& e) { return (*e).removed_; }); };
    std::vector<KindId>& kinds = removedKinds_;
    unsigned categories = 0, handlers = 0;
    bool solid = false, timed = false, colliding = false;
    for (Entity* e : justRemoved_) {
        categories |= e->categoryBits_;
        handlers |= e->handlers_;
        if (e->handlers_ & kind_handlers::PreDraw) --preDrawers_;
        solid |= e->solid.listed_;
        timed |= e->timerState_.listed;
        colliding |= !collisionTables_[std::size_t(e->kind_)].entries.empty();
        kinds.push_back(e->kind_);
        byId_.erase(e->id_);
    }
    justRemoved_.clear();
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (KindId k : kinds) dropRemoved(byKind_[std::size_t(k)]);
    kinds.clear();
    for (unsigned bits = categories; bits; bits &= bits - 1)
        dropRemoved(byCategory_[std::size_t(std::countr_zero(bits))]);
    if (handlers & kind_handlers::Pointer) dropRemoved(byPointer_);
    if (handlers & kind_handlers::Step) dropRemoved(byStep_);
    if (handlers & kind_handlers::EndStep) dropRemoved(byEndStep_);
    if (handlers & kind_handlers::LeaveRoom) dropRemoved(byLeaveRoom_);
    if (solid) dropRemoved(solids_);
    if (colliding) dropRemoved(byColliding_);
    if (timed) {
        dropRemoved(timed_);
        dropRemoved(timedNew_);
    }
    dropRemoved(drawOrder_);
    dropRemoved(drawNew_);
    entities_.erase(std::remove_if(entities_.begin(), entities_.end(),
                                   [](const std::unique_ptr<Entity>& e) { return e->removed_; }),
                    entities_.end());
}

// ---- the step ----

void World::step(bool drawn) {
    stepLog_.clear();
    if (ended_) return;
    inStep_ = true;
    update();
    if (drawn) drawFrame();

    if (endPending_) {
        endPending_ = false;
        runRoomEnd();
        ended_ = true;
    } else if (roomChangePending_) {
        changeRoomNow();
    }
    reclaim();
    ++stepNumber_;
    inStep_ = false;
}

void World::update() {
    input_ = backends_.input->poll();
    backends_.audio->update();
    if (input_.quitRequested) endProgram();

    runTimers();
    runInput();
    runSteps();
    runMotion();
    runLeaveRoom();
    runCollisions();
    runEndSteps();
    runPreDraw();
}

void World::drawFrame() { runDraw(); }

// Each timer that was running when the phase began loses one step; one that reaches 0 or
// less goes idle and fires. A timer armed by a handler during this phase (the entity's own
// or another's) starts counting at the next step, so "arm for 1 step" means the next step.
void World::runTimers() {
    // Those that armed a timer since the last phase join the list in creation order; those
    // whose timers have all gone idle leave it.
    auto earlier = [](const Entity* a, const Entity* b) { return a->seq_ < b->seq_; };
    if (!std::is_sorted(timedNew_.begin(), timedNew_.end(), earlier)) // mostly they are
        std::sort(timedNew_.begin(), timedNew_.end(), earlier);
    std::vector<Entity*>& next = timedNext_;
    next.clear();
    timerRunning_.clear();
    auto keep = [&](Entity* e) {
        Timers::State& st = e->timerState_; // in the head: the values are read only when unsure
        const std::uint16_t bits = st.unsure ? e->timers.running() : st.armed;
        st.listed = bits != 0;
        if (!bits) return;
        next.push_back(e);
        timerRunning_.push_back(bits);
    };
    std::size_t j = 0;
    const std::size_t joining = timedNew_.size();
    // Most join after everyone listed: made since the last phase.
    const bool allLater = joining == 0 || timed_.empty() || timed_.back()->seq_ < timedNew_.front()->seq_;
    for (std::size_t i = 0, n = timed_.size(); i < n; ++i) {
        if (i + kAhead < n) // which timers run, alone, is read here
            __builtin_prefetch(timed_[i + kAhead]);
        Entity* e = timed_[i];
        if (!allLater)
            while (j < joining && timedNew_[j]->seq_ < e->seq_) keep(timedNew_[j++]);
        keep(e);
    }
    while (j < joining) keep(timedNew_[j++]);
    timedNew_.clear();
    timed_.swap(next);

    // Each fires in creation order, those of one entity in timer order.
    for (std::size_t i = 0, n = timed_.size(); i < n; ++i) {
        if (i + kAhead < n) { // its head, and the first of its timers running
            prefetchAhead(timed_, i);
            const auto first = std::size_t(std::countr_zero(timerRunning_[i + kAhead]));
            __builtin_prefetch(&timed_[i + kAhead]->timers.values_[first]);
        }
        Entity& e = *timed_[i];
        for (unsigned running = timerRunning_[i]; running && active(e); running &= running - 1) {
            const int k = std::countr_zero(running);
            double& timer = e.timers.values_[std::size_t(k)];
            if (timer <= 0) continue; // stopped by a handler before its turn
            timer -= 1;
            if (timer <= 0) {
                e.timers.set(std::size_t(k), -1);
                e.onTimer(k);
            }
        }
    }
}

// Enter and leave for every entity first, then presses on areas, then the global press. Only
// the entities whose kinds have such handlers of their own are asked.
void World::runInput() {
    namespace ph = pointer_handlers;
    const std::size_t n = byPointer_.size();
    const double px = input_.pointerX, py = input_.pointerY;
    for (std::size_t i = 0; i < n; ++i) {
        Entity& e = *byPointer_[i];
        if (!active(e) || !(e.handlers_ & ph::Hover)) continue;
        const bool inside = containsPoint(e, px, py);
        if (inside == e.pointerInside_) continue;
        e.pointerInside_ = inside;
        if (inside) e.onPointerEnter();
        else
            e.onPointerLeave();
    }
    if (!input_.pressed) return;
    for (std::size_t i = 0; i < n; ++i) {
        Entity& e = *byPointer_[i];
        if (active(e) && (e.handlers_ & ph::Press) && containsPoint(e, px, py)) e.onPointerPress();
    }
    for (std::size_t i = 0; i < n; ++i) {
        Entity& e = *byPointer_[i];
        if (active(e) && (e.handlers_ & ph::Global)) e.onGlobalPress();
    }
}

void World::runSteps() {
    eachActive(byStep_, [](Entity& e) { e.onStep(); });
}

void World::runMotion() {
    eachActive(
        entities_,
        [](Entity& e) {
            e.prevX = e.x;
            e.prevY = e.y;
            if (e.gravity != 0) e.setVspeed(e.vspeed_ + e.gravity);
            e.x += e.hspeed_;
            e.y += e.vspeed_;
            if (!e.sprite || e.frameSpeed == 0) return;
            const double frames = e.frameCount();
            e.frame += e.frameSpeed;
            if (e.frame >= frames || e.frame < 0) {
                e.frame = std::fmod(e.frame, frames);
                if (e.frame < 0) e.frame += frames;
                if (e.frame >= frames) e.frame = 0;
                e.onAnimationEnd();
            }
        },
        &Entity::frameSpeed);
}

// Every step while wholly outside; an entity without sprite or mask is a point.
void World::runLeaveRoom() {
    const double w = roomWidth_, h = roomHeight_;
    eachActive(
        byLeaveRoom_,
        [&](Entity& e) {
            const Box b = e.bbox();
            bool outside;
            if (b.empty()) outside = e.x < 0 || e.x >= w || e.y < 0 || e.y >= h;
            else
                outside = b.right <= 0 || b.left >= w || b.bottom <= 0 || b.top >= h;
            if (outside) e.onLeaveRoom();
        },
        &Entity::angle);
}

void World::runEndSteps() {
    eachActive(byEndStep_, [](Entity& e) { e.onEndStep(); });
}

// Kept sorted from step to step: only the entities new since the last sort or whose depth
// has changed since are sorted again, then merged in with the rest. Each is marked for
// whether it is to be drawn as things stand.
const std::vector<World::DrawSlot>& World::drawOrder() {
    auto mark = [this](Entity& e) { e.drawable_ = active(e) && e.visible; };
    std::vector<DrawSlot>& fresh = drawFresh_;
    std::vector<DrawSlot>& moved = drawMoved_; // those whose depth has changed
    fresh.clear();
    moved.clear();
    for (Entity* e : drawNew_) {
        mark(*e);
        fresh.push_back({e->depth, e->id_, e});
    }
    drawNew_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0, n = drawOrder_.size(); i < n; ++i) {
        prefetchAhead(drawOrder_, i);
        const DrawSlot& s = drawOrder_[i];
        Entity& e = *s.e;
        mark(e);
        if (e.depth == s.depth) drawOrder_[kept++] = s;
        else
            moved.push_back({e.depth, s.id, &e});
    }
    drawOrder_.resize(kept);
    sortFresh(fresh);
    std::sort(moved.begin(), moved.end(), drawnBefore); // few
    mergeSlots(fresh, moved);
    mergeSlots(drawOrder_, fresh);
    return drawOrder_;
}

// Into draw order. The new ones mostly come in creation order, ids rising, at a few depths:
// then gathering them depth by depth, in the order they come, sorts them.
void World::sortFresh(std::vector<DrawSlot>& slots) {
    std::vector<double>& depths = drawDepths_;
    depths.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const double d = slots[i].depth;
        const bool gather = d == d && (i == 0 || slots[i - 1].id < slots[i].id); // a number; ids rising
        if (gather && std::find(depths.begin(), depths.end(), d) != depths.end()) continue;
        if (!gather || depths.size() == 8) {
            std::sort(slots.begin(), slots.end(), drawnBefore);
            return;
        }
        depths.push_back(d);
    }
    std::sort(depths.begin(), depths.end(), std::greater<>());
    std::vector<DrawSlot>& sorted = drawScratch_;
    sorted.clear();
    for (const double d : depths)
        for (const DrawSlot& s : slots)
            if (s.depth == d) sorted.push_back(s);
    slots.swap(sorted);
}

// Merges `more` into `order`, both in draw order, from the back and in place: no two slots
// are equal.
void World::mergeSlots(std::vector<DrawSlot>& order, const std::vector<DrawSlot>& more) {
    std::size_t i = order.size(), j = more.size();
    order.resize(i + j);
    for (std::size_t out = order.size(); j > 0;) {
        if (i > 0 && drawnBefore(more[j - 1], order[i - 1])) order[--out] = order[--i];
        else
            order[--out] = more[--j];
    }
}

// Without an entity that has a pre-draw handler, the draw order waits for the draw.
void World::runPreDraw() {
    drawOrderCurrent_ = false;
    if (preDrawers_ == 0) return;
    const std::vector<DrawSlot>& order = drawOrder();
    std::uint64_t called = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        prefetchAhead(order, i);
        Entity& e = *order[i].e;
        if (active(e) && e.visible && (e.handlers_ & kind_handlers::PreDraw)) {
            e.onPreDraw();
            ++called;
        }
    }
    drawOrderCurrent_ = called == 0; // nothing can have changed a depth since it was sorted
}

// By decreasing depth, ties in creation order; a layer goes before the entities of its depth.
// What is drawn, and in what order, is settled as the phase begins.
void World::runDraw() {
    const bool current = drawOrderCurrent_ && drawNew_.empty();
    drawOrderCurrent_ = false;
    const std::vector<DrawSlot>& items = current ? drawOrder_ : drawOrder();
    std::vector<const Layer*>& layers = drawLayers_;
    layers.clear();
    for (const Layer& l : layers_)
        if (l.visible && l.sprite) layers.push_back(&l);
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Layer* a, const Layer* b) { return a->depth > b->depth; });

    Renderer& r = *backends_.renderer;
    r.beginFrame(roomWidth_, roomHeight_);
    draw_.reset();
    drawing_ = true;
    // A background covers the room from its top-left corner.
    auto drawLayer = [&](const Layer& l) { draw_.sprite(l.sprite, 0, l.sprite->originX, l.sprite->originY); };
    std::size_t nextLayer = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        prefetchAhead(items, i, &Entity::alpha); // what drawing itself reads, the look included
        Entity* e = items[i].e;
        if (!e->drawable_) continue;
        while (nextLayer < layers.size() && !(layers[nextLayer]->depth < items[i].depth))
            drawLayer(*layers[nextLayer++]);
        if (active(*e) && e->visible) e->onDraw(draw_);
    }
    while (nextLayer < layers.size()) drawLayer(*layers[nextLayer++]);
    draw_.reset();
    for (const auto& overlay : overlays_) overlay(*this, draw_);
    drawing_ = false;
    r.endFrame();
}
