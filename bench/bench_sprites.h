#pragma once
// Sprites made in code for the benchmarks: opaque boxes, optionally with clear corners.
#include "engine/assets.h"

#include <string>
#include <utility>

inline Sprite benchSprite(std::string name, int w, int h, double ox, double oy, bool precise = true,
                          bool clearCorners = false) {
    Sprite s;
    s.name = std::move(name);
    s.width = w, s.height = h, s.originX = ox, s.originY = oy;
    s.precise = precise;
    s.sheet.width = w, s.sheet.height = h;
    s.sheet.rgba.assign(std::size_t(w * h * 4), 255);
    if (clearCorners) // a round ball's corners
        for (int py : {0, h - 1})
            for (int px : {0, w - 1}) s.sheet.rgba[std::size_t((py * w + px) * 4 + 3)] = 0;
    return s;
}
