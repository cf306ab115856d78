#pragma once
// The strike rule: a Ball or a parried Laser touching an Eye (category Bumper).
class Entity;
void strikeEye(Entity& striker, Entity& eye);
