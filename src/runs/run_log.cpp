/*
 * Turns the state of the world after each step into one record per run. observe() counts the step,
 * closes the open run when the room is not "game", starts a record when the Manager's id changes,
 * and then updates the last record in runs_. Powerups and shots are matched by entity id against
 * the lists kept from the previous call, so those lists are replaced last. A skipped call could
 * hide an event that fell between two steps.
 */
#include "runs/run_log.h"

#include "enemies/projectiles.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"
#include "player/paddle.h"
#include "powerups/powerup.h"
#include "screens/game_over.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace autopilot {

nlohmann::json toJson(const RunRecord& r) {
    nlohmann::json hurts = nlohmann::json::object();
    for (std::size_t i = 0; i < kHurts.size(); ++i) hurts[kHurts[i]] = r.hurts[i];
    return {{"firstStep", r.firstStep},
            {"lastStep", r.lastStep},
            {"startLevel", r.startLevel},
            {"level", r.level},
            {"end", r.end},
            {"currency", r.currency},
            {"bosses", r.bosses},
            {"levelSteps", r.levelSteps},
            {"dropped", r.dropped},
            {"caught", r.caught},
            {"hurts", hurts}};
}

void RunLog::startRun(World& world) {
    if (inRun_) finish();
    RunRecord r;
    r.firstStep = step_;
    r.startLevel = -1; // known once the Manager has taken its first step
    runs_.push_back(r);
    inRun_ = true;
    currencyAtStart_ = globals(world).currency;
    // Entities of the former run must not be compared with the new field: they would be missing
    // from it and could count as caught.
    powerups_.clear();
    shots_.clear();
    paddleCouldBeHurt_ = true;
}

void RunLog::finish() {
    if (inRun_) {
        RunRecord& run = runs_.back();
        run.lastStep = step_;
        // Not merely cut short: its level had long stopped moving on.
        if (run.end == "unfinished" && !run.levelSteps.empty() && run.levelSteps.back() >= kStalledLevelSteps)
            run.end = "stalled";
    }
    inRun_ = false;
}

void RunLog::observe(World& world) {
    // step_ starts at -1, so the first step observed is number 0.
    ++step_;
    if (world.roomName() != "game") {
        finish();
        return;
    }
    const Manager* manager = nullptr;
    const GameOver* gameOver = nullptr;
    const Paddle* paddle = nullptr;
    std::vector<Seen> powerups, shots;
    for (const Entity* e : world.allEntities()) {
        if (e->is<Manager>()) manager = static_cast<const Manager*>(e);
        else if (e->is<GameOver>())
            gameOver = static_cast<const GameOver*>(e);
        else if (e->is<Paddle>())
            paddle = static_cast<const Paddle*>(e);
        else if (e->is<Powerup>())
            powerups.push_back({e->id(), int(e->frame), e->y});
        else if (e->is<Laser>() || e->is<Fireball>() || e->is<Iceball>() || e->is<Swirlie>())
            shots.push_back({e->id(),
                             e->is<Laser>()      ? 0
                             : e->is<Fireball>() ? 1
                             : e->is<Iceball>()  ? 2
                                                 : 3,
                             e->y});
    }
    if (!manager) return;
    Globals& g = globals(world);
    if (manager->id() != managerId_) {
        managerId_ = manager->id();
        startRun(world);
    }
    // After a game over the same Manager may still be present; the closed record is then left as
    // it is.
    if (!inRun_) return;
    RunRecord& run = runs_.back();
    run.lastStep = step_;
    run.level = int(g.score);
    if (run.startLevel < 0) run.startLevel = run.level;
    // GameOver::payRewards sets bossesKilled back to 0, so the highest count seen is kept.
    run.bosses = std::max(run.bosses, int(g.bossesKilled));

    if (gameOver) {
        // A screen that was already counted does not end a run started after it.
        if (gameOver->id() == gameOverId_) return;
        gameOverId_ = gameOver->id();
        run.end = paddle && paddle->y >= world.roomHeight() ? "paddle shrunk" : "ball lost";
        // The screen pays its rewards in onCreate, so this difference includes them: 40 at the
        // start and 77 now gives 37.
        run.currency = g.currency - currencyAtStart_;
        finish();
        ++ended_;
        return;
    }
    if (g.score >= 0) {
        const std::size_t level = std::size_t(g.score);
        // Reaching level 3 with one entry in the list grows it to four; levels passed over keep 0.
        if (run.levelSteps.size() <= level) run.levelSteps.resize(level + 1, 0);
        ++run.levelSteps[level];
    }

    auto gone = [](const std::vector<Seen>& now, std::uint64_t id) {
        return std::none_of(now.begin(), now.end(), [id](const Seen& s) { return s.id == id; });
    };
    for (const Seen& p : powerups) {
        const bool isNew =
            std::none_of(powerups_.begin(), powerups_.end(), [&](const Seen& s) { return s.id == p.id; });
        if (isNew && p.frame >= 0 && p.frame < 12) ++run.dropped[std::size_t(p.frame)];
    }
    // These are last step's powerups, so y is the last position seen. In a room 180 high, one last
    // seen at 178 counts as caught and one at 179 does not.
    for (const Seen& p : powerups_)
        if (gone(powerups, p.id) && p.y < world.roomHeight() - 1 && p.frame >= 0 && p.frame < 12)
            ++run.caught[std::size_t(p.frame)]; // gone before the bottom: the paddle took it
    if (paddle) {
        // A hit starts the paddle's damage cooldown and takes the shot away.
        if (paddleCouldBeHurt_ && !paddle->canTakeDamage) {
            // Reached when canTakeDamage has just gone from true to false. The break credits one
            // shot per hit: the first in the list that vanished within 12 of the paddle's height.
            for (const Seen& s : shots_)
                if (gone(shots, s.id) && std::abs(s.y - paddle->y) < 12) {
                    ++run.hurts[std::size_t(s.frame)];
                    break;
                }
        }
        paddleCouldBeHurt_ = paddle->canTakeDamage;
        run.currency = g.currency - currencyAtStart_;
    }
    powerups_ = std::move(powerups);
    shots_ = std::move(shots);
}

} // namespace autopilot
