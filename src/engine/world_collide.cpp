// Collision shapes and the tests built on them: masks, touching, lines, nearest, bounces,
// and the collision phase of the step.
#include "engine/sim_math.h"
#include "engine/world.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

const Sprite* maskOf(const Entity& e) { return e.mask ? e.mask : e.sprite; }

// Maps a room point into the sprite-local pixel grid of `m` drawn for e at (ex, ey).
struct LocalMap {
    double ex, ey, c, s, invX, invY, ox, oy;
    LocalMap(const Entity& e, const Sprite& m, double px, double py)
        : ex(px), ey(py), c(dcos(e.angle)), s(dsin(e.angle)), invX(e.xScale != 0 ? 1 / e.xScale : 0),
          invY(e.yScale != 0 ? 1 / e.yScale : 0), ox(m.originX), oy(m.originY) {}
    // Local coordinates (not yet floored) of the room point (rx, ry).
    void map(double rx, double ry, double& lx, double& ly) const {
        const double du = rx - ex, dv = ry - ey;
        const double u = du * c - dv * s, v = du * s + dv * c;
        lx = u * invX + ox;
        ly = v * invY + oy;
    }
};

int frameIndex(const Entity& e, const Sprite& m) {
    const int frames = std::max(1, int(m.masks.size()));
    int f = int(std::floor(e.frame));
    f %= frames;
    if (f < 0) f += frames;
    return f;
}

// Whether the local point is solid: precise masks by pixel, box masks by their box.
bool solidLocal(const Sprite& m, int frame, double lx, double ly) {
    if (!m.precise)
        return lx >= m.localBox.left && lx < m.localBox.right && ly >= m.localBox.top &&
               ly < m.localBox.bottom;
    return m.solidAt(frame, int(std::floor(lx)), int(std::floor(ly)));
}

struct Shape {
    const Sprite* m = nullptr;
    int frame = 0;
    LocalMap map;
    bool exact; // the bounding box is the shape (a box mask, not turned)
    Shape(const Entity& e, const Sprite& mask, double px, double py)
        : m(&mask), frame(frameIndex(e, mask)), map(e, mask, px, py), exact(!mask.precise && e.angle == 0) {}
    bool at(double rx, double ry) const {
        if (exact) return true;
        double lx, ly;
        map.map(rx, ry, lx, ly);
        return solidLocal(*m, frame, lx, ly);
    }
};

// Liang-Barsky: whether the segment crosses the box.
bool segmentCrossesBox(double x1, double y1, double x2, double y2, const Box& b) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace

bool World::containsPoint(const Entity& e, double px, double py) const {
    const Sprite* m = maskOf(e);
    if (!m) return false;
    if (!e.bbox().contains(px, py)) return false;
    return Shape(e, *m, e.x, e.y).at(px, py);
}

namespace {
// The precise part of an overlap test, once the boxes are known to overlap: sampled at the
// centres of the room pixels both boxes cover.
bool shapesOverlap(const Entity& a, const Sprite& ma, double ax, double ay, const Box& ba, const Entity& b,
                   const Sprite& mb, const Box& bb) {
    const Shape sa(a, ma, ax, ay), sb(b, mb, b.x, b.y);
    if (sa.exact && sb.exact) return true;
    const double left = std::max(ba.left, bb.left), right = std::min(ba.right, bb.right);
    const double top = std::max(ba.top, bb.top), bottom = std::min(ba.bottom, bb.bottom);
    for (double py = std::floor(top) + 0.5; py < bottom; py += 1) {
        if (py < top) continue;
        for (double px = std::floor(left) + 0.5; px < right; px += 1) {
            if (px < left) continue;
            if (sa.at(px, py) && sb.at(px, py)) return true;
        }
    }
    return false;
}
} // namespace

bool World::overlapsAt(const Entity& a, double ax, double ay, const Entity& b) const {
    const Sprite* ma = maskOf(a);
    const Sprite* mb = maskOf(b);
    if (!ma || !mb) return false;
    const Box ba = a.bboxAt(ax, ay), bb = b.bbox();
    if (!ba.overlaps(bb)) return false;
    return shapesOverlap(a, *ma, ax, ay, ba, b, *mb, bb);
}

const Box& World::cachedBox(Entity& e) const {
    const Sprite* m = maskOf(e);
    if (!e.boxValid_ || e.boxX_ != e.x || e.boxY_ != e.y || e.boxXScale_ != e.xScale ||
        e.boxYScale_ != e.yScale || e.boxAngle_ != e.angle || e.boxMask_ != m) {
        e.box_ = e.bbox();
        e.boxValid_ = true;
        e.boxX_ = e.x, e.boxY_ = e.y, e.boxXScale_ = e.xScale, e.boxYScale_ = e.yScale, e.boxAngle_ = e.angle;
        e.boxMask_ = m;
    }
    return e.box_;
}

bool World::overlapsCached(Entity& a, Entity& b) const {
    const Box& ba = cachedBox(a);
    const Box& bb = cachedBox(b);
    if (!ba.overlaps(bb)) return false;
    const Sprite* ma = maskOf(a);
    const Sprite* mb = maskOf(b);
    if (!ma || !mb) return false;
    return shapesOverlap(a, *ma, a.x, a.y, ba, b, *mb, bb);
}

Entity* World::touchingKind(const Entity& e, double px, double py, KindId kind, unsigned category) const {
    const Sprite* me = maskOf(e);
    if (!me) return nullptr;
    const Box box = e.bboxAt(px, py); // measured once for all the candidates
    if (box.empty()) return nullptr;
    auto touches = [&](Entity& o) {
        if (&o == &e || !active(o)) return false;
        const Sprite* mo = maskOf(o);
        if (!mo) return false;
        const Box& ob = cachedBox(o); // others mostly stand still while one asks many times
        return box.overlaps(ob) && shapesOverlap(e, *me, px, py, box, o, *mo, ob);
    };
    if (kind >= 0) {
        if (std::size_t(kind) >= byKind_.size()) return nullptr;
        for (Entity* o : byKind_[std::size_t(kind)])
            if (touches(*o)) return o;
        return nullptr;
    }
    if (singleCategory(category)) {
        for (Entity* o : byCategory_[std::size_t(std::countr_zero(category))])
            if (touches(*o)) return o;
        return nullptr;
    }
    for (const auto& o : entities_)
        if ((o->categoryBits_ & category) && touches(*o)) return o.get();
    return nullptr;
}

Entity* World::lineHitKind(double x1, double y1, double x2, double y2, KindId kind, unsigned category,
                           bool precise) const {
    auto hits = [&](const Entity& o) {
        const Sprite* m = maskOf(o);
        if (!m) return false;
        const Box b = o.bbox();
        if (b.empty() || !segmentCrossesBox(x1, y1, x2, y2, b)) return false;
        const Shape shape(o, *m, o.x, o.y);
        if (!precise || shape.exact) return true;
        // Walk the segment in half-pixel steps.
        const double len = pointDistance(x1, y1, x2, y2);
        const int steps = std::max(1, int(std::ceil(len * 2)));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double sx = x1 + (x2 - x1) * t, sy = y1 + (y2 - y1) * t;
            if (b.contains(sx, sy) && shape.at(sx, sy)) return true;
        }
        return false;
    };
    if (kind >= 0) {
        if (std::size_t(kind) >= byKind_.size()) return nullptr;
        for (Entity* o : byKind_[std::size_t(kind)])
            if (active(*o) && hits(*o)) return o;
        return nullptr;
    }
    if (singleCategory(category)) {
        for (Entity* o : byCategory_[std::size_t(std::countr_zero(category))])
            if (active(*o) && hits(*o)) return o;
        return nullptr;
    }
    for (const auto& o : entities_)
        if ((o->categoryBits_ & category) && active(*o) && hits(*o)) return o.get();
    return nullptr;
}

Entity* World::nearestKind(KindId kind, unsigned category, double px, double py) const {
    Entity* best = nullptr;
    double bestD = 0;
    auto consider = [&](Entity* o) {
        if (!active(*o)) return;
        const double d = pointDistance(px, py, o->x, o->y);
        if (!best || d < bestD) best = o, bestD = d;
    };
    if (kind >= 0) {
        if (std::size_t(kind) < byKind_.size())
            for (Entity* o : byKind_[std::size_t(kind)]) consider(o);
    } else if (singleCategory(category)) {
        for (Entity* o : byCategory_[std::size_t(std::countr_zero(category))]) consider(o);
    } else {
        for (const auto& o : entities_)
            if (o->categoryBits_ & category) consider(o.get());
    }
    return best;
}

double World::gap(const Entity& a, const Entity& b) const { return boxGap(a.bbox(), b.bbox()); }

bool World::freeOfSolids(const Entity& e, double px, double py, const std::vector<Entity*>& solids) const {
    const Sprite* me = maskOf(e);
    const Box box = e.bboxAt(px, py);
    for (Entity* s : solids) {
        const Box& sb = cachedBox(*s);
        if (box.overlaps(sb) && shapesOverlap(e, *me, px, py, box, *s, *maskOf(*s), sb)) return false;
    }
    return true;
}

// The bounce rule. Look at where e came from this step (prevX, prevY):
//  - if moving back only horizontally frees it, it hit a vertical face: reverse hspeed;
//  - if only moving back vertically frees it, a horizontal face: reverse vspeed;
//  - if neither alone frees it (an inside corner, or pressed into two faces), reverse both;
//  - if either alone would do (a convex corner, or a curve met at a slant), reflect about
//    the surface normal, estimated as the average direction from the solid pixels around e
//    towards e's position; a normal that cannot be told reverses both.
// "Reverse" means: point back the way e came on that axis. So bouncing twice in one step, as
// a ball touching two wall pieces (or both faces of a corner) does, never turns it back in.
void World::bounce(Entity& e) {
    if (!maskOf(e)) return;
    // The list of solids is pruned of those no longer solid as it is read.
    std::size_t kept = 0;
    for (Entity* o : solids_) {
        if (!o->solid || o->removed_) {
            o->solid.listed_ = false;
            continue;
        }
        solids_[kept++] = o;
    }
    solids_.resize(kept);
    // Which solids e touches, and whether moving back frees it, do not depend on the order
    // the solids are looked at in.
    std::vector<Entity*>& solids = bounceSolids_;
    std::vector<Entity*>& touched = bounceTouched_;
    solids.clear(), touched.clear();
    const Box box = e.bbox();
    for (Entity* o : solids_) {
        if (o == &e || !active(*o) || !maskOf(*o)) continue;
        solids.push_back(o);
        const Box& ob = cachedBox(*o);
        if (box.overlaps(ob) && shapesOverlap(e, *maskOf(e), e.x, e.y, box, *o, *maskOf(*o), ob))
            touched.push_back(o);
    }
    if (touched.empty()) return;
    double h = e.hspeed_, v = e.vspeed_;
    auto back = [](double vel, double moved) {
        if (moved > 0) return -std::abs(vel);
        if (moved < 0) return std::abs(vel);
        return -vel;
    };
    const double dx = e.x - e.prevX, dy = e.y - e.prevY;
    // "Frees it" means free of every solid, not only of those touched now.
    const bool hFrees = e.prevX != e.x && freeOfSolids(e, e.prevX, e.y, solids);
    const bool vFrees = e.prevY != e.y && freeOfSolids(e, e.x, e.prevY, solids);
    if (hFrees && !vFrees) {
        h = back(h, dx);
    } else if (vFrees && !hFrees) {
        v = back(v, dy);
    } else if (!hFrees && !vFrees) {
        h = back(h, dx), v = back(v, dy);
    } else {
        const Box b = e.bbox();
        double nx = 0, ny = 0;
        for (double py = std::floor(b.top) - 1.5; py < b.bottom + 2; py += 1)
            for (double px = std::floor(b.left) - 1.5; px < b.right + 2; px += 1)
                for (const Entity* s : touched)
                    if (containsPoint(*s, px, py)) {
                        nx += e.x - px, ny += e.y - py;
                        break;
                    }
        const double len = simmath::hypot(nx, ny);
        if (len < 1e-9) {
            h = back(h, dx), v = back(v, dy);
        } else {
            nx /= len, ny /= len;
            const double dot = h * nx + v * ny;
            if (dot < 0) h -= 2 * dot * nx, v -= 2 * dot * ny;
        }
    }
    e.setVelocity(h, v);
}

// ---- the collision phase ----

// Brings the grid up to date with the boxes of source[0..count), once after each handler run.
void World::updateGrid(Grid& g, const std::vector<Entity*>& source, std::size_t count) {
    if (g.checkedAt == handlersRun_) return;
    g.checkedAt = handlersRun_;
    g.cells.fitRoom(roomWidth_, roomHeight_);
    g.cells.follow(count, [&](std::size_t i) { return source[i]->id(); });
    for (std::size_t i = 0; i < count; ++i) {
        Entity& e = *source[i];
        const Box* box = nullptr;
        if (active(e) && maskOf(e)) {
            box = &cachedBox(e);
            if (box->empty()) box = nullptr;
        }
        g.cells.place(std::uint32_t(i), box);
    }
}

// Runs one table entry of `self` against the touching entities of `source` in creation
// order. After a handler (which may move anything) the candidates are gathered afresh, going
// on after the partner just handled.
void World::collideWith(Entity& self, std::size_t table, std::size_t entry,
                        const std::vector<Entity*>& source, std::size_t count, Grid& grid) {
    std::uint32_t after = UINT32_MAX;
    while (active(self)) {
        updateGrid(grid, source, count);
        const Box& box = cachedBox(self);
        if (box.empty()) return;
        grid.cells.gather(box, after, count, candidates_);
        bool handled = false;
        for (std::uint32_t i : candidates_) {
            Entity& other = *source[i];
            after = i;
            if (&other == &self || !active(other) || !overlapsCached(self, other)) continue;
            collisionTables_[table].entries[entry].handler(self, other);
            ++handlersRun_;
            handled = true;
            break;
        }
        if (!handled) return;
    }
}

// For each entity with a collision table, each entry in order, each touching partner in
// creation order: the handler runs with the partner; a removed entity stops there.
void World::runCollisions() {
    const std::size_t n = byColliding_.size();
    if (kindGrids_.size() < byKind_.size()) kindGrids_.resize(byKind_.size());
    // Grids are brought up to date in every phase: anything may have moved since the last.
    for (auto& g : kindGrids_) g.checkedAt = UINT64_MAX;
    for (auto& g : categoryGrids_) g.checkedAt = UINT64_MAX;
    // Partners, like selves, are the entities as they stood when the phase began: one made
    // by a handler waits for the next step's phase.
    kindCountsAtStart_.resize(byKind_.size());
    for (std::size_t k = 0; k < byKind_.size(); ++k) kindCountsAtStart_[k] = byKind_[k].size();
    std::array<std::size_t, 32> categoryCounts{};
    for (std::size_t b = 0; b < byCategory_.size(); ++b) categoryCounts[b] = byCategory_[b].size();
    // Entries for several categories at once, rare: their members listed when first needed.
    std::map<unsigned, std::pair<std::vector<Entity*>, Grid>> mixed;
    for (std::size_t i = 0; i < n; ++i) {
        prefetchAhead(byColliding_, i, &Entity::boxAngle_); // its cached box included
        Entity& self = *byColliding_[i];
        const std::size_t k = std::size_t(self.kind_);
        if (!active(self) || !maskOf(self)) continue;
        // Indexed afresh each time: a handler may create a new kind, which grows the tables.
        const std::size_t entryCount = collisionTables_[k].entries.size();
        for (std::size_t en = 0; en < entryCount && active(self); ++en) {
            const KindId kind = collisionTables_[k].entries[en].kind;
            if (kind >= 0) {
                if (std::size_t(kind) >= kindCountsAtStart_.size()) continue;
                const std::size_t m = kindCountsAtStart_[std::size_t(kind)];
                collideWith(self, k, en, byKind_[std::size_t(kind)], m, kindGrids_[std::size_t(kind)]);
            } else {
                const unsigned category = collisionTables_[k].entries[en].category;
                if (singleCategory(category)) {
                    const auto bit = std::size_t(std::countr_zero(category));
                    if (categoryGrids_.size() <= bit) categoryGrids_.resize(bit + 1);
                    collideWith(self, k, en, byCategory_[bit], categoryCounts[bit], categoryGrids_[bit]);
                    continue;
                }
                if (category == 0) continue;
                auto [it, added] = mixed.try_emplace(category);
                auto& [list, grid] = it->second;
                if (added) list = snapshotCategory(category);
                collideWith(self, k, en, list, list.size(), grid);
            }
        }
    }
}
