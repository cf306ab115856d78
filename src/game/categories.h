#pragma once
// The game's collision and group categories: each a bit of an entity's category set, named
// here. A kind joins them with `static constexpr unsigned categories = ...`.
namespace Category {
inline constexpr unsigned Bumper = 1u << 0;     // what a Ball strikes and bounces off: the Eyes
inline constexpr unsigned UiElement = 1u << 1;  // buttons and labels, slid and removed as one page
inline constexpr unsigned Projectile = 1u << 2; // what the Eyes throw at the Paddle
} // namespace Category
