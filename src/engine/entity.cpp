/*
 * Keeps an entity's derived state consistent: velocity as components and as speed with direction,
 * the sprite and mask found by name, and the bounding box measured from them. Solid listing and
 * removal are passed on to the world the entity belongs to. An entity without a world can still be
 * used, but names then find nothing and removal only sets its flag.
 */
#include "engine/entity.h"
#include "engine/sim_math.h"

#include "engine/assets.h"
#include "engine/draw.h"
#include "engine/entity_storage.h"
#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

// Atomic, so kinds first used on different threads still get different ids. Counting from 0 keeps
// clear of -1, which marks a category entry in Collisions.
KindId newKindId() {
    static std::atomic<KindId> next{0};
    return next++;
}

std::size_t World::newServiceId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void* Entity::operator new(std::size_t size) { return entity_storage::allocate(size); }
// The size must equal the one allocated, since release uses it to find the chunk address at the
// slot's end. Entity's virtual destructor makes a delete through a base pointer pass the derived
// size.
void Entity::operator delete(void* p, std::size_t size) noexcept { entity_storage::release(p, size); }

// ---- velocity: one vector, two views ----

void Entity::setVelocity(double h, double v) {
    hspeed_ = h;
    vspeed_ = v;
    // The length is never negative, so after setSpeed(-5) a call to setHspeed or setVspeed makes
    // speed positive and turns direction to the actual motion.
    speed_ = simmath::hypot(h, v);
    // A vector of length 0 has no direction of its own: keep the one we had, so a ball
    // stopped by glue can later be relaunched along it.
    if (speed_ != 0) direction_ = pointDirection(0, 0, h, v);
}
void Entity::setHspeed(double v) { setVelocity(v, vspeed_); }
void Entity::setVspeed(double v) { setVelocity(hspeed_, v); }

void Entity::setSpeed(double v) {
    speed_ = v; // may be negative: moving backwards along direction
    hspeed_ = lengthdirX(v, direction_);
    vspeed_ = lengthdirY(v, direction_);
}

void Entity::setDirection(double degrees) {
    direction_ = wrapAngle(degrees);
    // At speed 0 both components stay 0, but the new direction is kept for the next setSpeed.
    hspeed_ = lengthdirX(speed_, direction_);
    vspeed_ = lengthdirY(speed_, direction_);
}

SolidFlag& SolidFlag::operator=(bool on) {
    on_ = on;
    // Switching off does not unlist the entity here, and listed_ stops a second entry when it is
    // switched on again.
    if (on && !listed_ && owner_->world_) owner_->world_->listSolid(*owner_);
    return *this;
}

// ---- look ----

int Entity::frameCount() const { return sprite ? std::max(1, sprite->frames) : 1; }

void Entity::setSprite(std::string_view name) {
    sprite = world_ ? world_->assets().sprite(name) : nullptr;
    if (!sprite && world_) world_->log("Unknown sprite " + std::string(name));
}

void Entity::setMask(std::string_view name) {
    mask = world_ ? world_->assets().sprite(name) : nullptr;
    if (!mask && world_) world_->log("Unknown mask " + std::string(name));
}

bool Entity::spriteIs(std::string_view name) const { return sprite && sprite->name == name; }
std::string_view Entity::spriteName() const {
    return sprite ? std::string_view(sprite->name) : std::string_view();
}

Box Entity::bboxAt(double px, double py) const {
    const Sprite* m = mask ? mask : sprite;
    // With nothing to measure, the box shrinks to the point itself.
    if (!m || m->localBox.empty()) return Box{px, py, px, py};
    const Box& lb = m->localBox;
    // A negative scale swaps the sides, hence the min and max below: a box from 0 to 10 with
    // origin 4 and scale -2 gives l = 8 and r = -12, so at px 100 it spans 88 to 108.
    const double l = (lb.left - m->originX) * xScale, r = (lb.right - m->originX) * xScale;
    const double t = (lb.top - m->originY) * yScale, b = (lb.bottom - m->originY) * yScale;
    if (angle == 0) {
        return Box{px + std::min(l, r), py + std::min(t, b), px + std::max(l, r), py + std::max(t, b)};
    }
    // Rotated: the axis-aligned hull of the four turned corners.
    const double c = dcos(angle), s = dsin(angle);
    // Starts inside out, so the first corner replaces all four sides.
    Box out{1e300, 1e300, -1e300, -1e300};
    for (double u : {l, r})
        for (double v : {t, b}) {
            // With y pointing down this turns counter-clockwise: for c = 0 and s = 1, corner (10,
            // 0) goes to (0, -10), straight up.
            const double rx = u * c + v * s, ry = -u * s + v * c;
            out.left = std::min(out.left, rx);
            out.right = std::max(out.right, rx);
            out.top = std::min(out.top, ry);
            out.bottom = std::max(out.bottom, ry);
        }
    return Box{px + out.left, py + out.top, px + out.right, py + out.bottom};
}

void Entity::remove() {
    if (world_) world_->markRemoved(*this, true);
    else
        removed_ = true;
}

void Entity::onDraw(Draw& d) { d.self(*this); }
