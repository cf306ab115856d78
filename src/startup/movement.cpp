#include "startup/movement.h"

#include <cmath>
#include <string>

double map_value(double value, double in1, double in2, double out1, double out2) {
    // A zero-width input range has no line through it; its first output end is the one
    // answer that keeps callers' clamps meaningful.
    if (in2 == in1) return out1;
    return (value - in1) / (in2 - in1) * (out2 - out1) + out1;
}

namespace {
// Ring k has half-size k * stride; the count in the log is k.
constexpr int kMaxRings = 32;

void logCycles(World& w, const char* prefix, int rings) {
    w.log(std::string(prefix) + std::to_string(rings) + " cycles");
}
} // namespace

void gtfoWith(Entity& self, double stride, const TouchTest& touches) {
    if (!(stride >= 1)) stride = 1;
    const double x0 = self.x, y0 = self.y;
    if (!touches(self, x0, y0)) return;

    for (int k = 1;; ++k) {
        const double r = k * stride;
        // Left column first, then each inner column's top and bottom, then the right column:
        // the nearest free point up and to the left wins.
        for (int i = 0; i <= 2 * k; ++i) {
            const double dx = (i - k) * stride;
            for (int j = 0; j <= 2 * k; ++j) {
                const double dy = (j - k) * stride;
                if (dx >= -r + 1 && dx <= r - 1 && dy >= -r + 1 && dy <= r - 1) continue;
                self.x = x0 + dx;
                self.y = y0 + dy;
                if (!touches(self, self.x, self.y)) {
                    logCycles(self.world(), "Got the F out after ", k);
                    return;
                }
                if (k >= kMaxRings) {
                    logCycles(self.world(), "Couldn't get F out after ", k);
                    return;
                }
            }
        }
    }
}

void gtfoCategory(Entity& self, unsigned category, double stride) {
    gtfoWith(self, stride, [category](const Entity& e, double px, double py) {
        return e.world().touchingCategory(e, px, py, category) != nullptr;
    });
}

void gtfoKind(Entity& self, KindId kindId, double stride) {
    gtfoWith(self, stride, [kindId](const Entity& e, double px, double py) {
        return e.world().touchingOfKind(e, px, py, kindId) != nullptr;
    });
}
