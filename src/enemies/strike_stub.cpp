// Placeholder until the Eye's strike rule lands; replace this file with the real rule.
#include "enemies/strike.h"
void strikeEye(Entity&, Entity&) {}
