#pragma once
// GameOver: the end of a run. Freezes the field, pays the level reached and the one-time
// bonuses, records the high score, reveals the results line by line and offers Play Again
// and Menu. The last ball to leave the room opens it (game/screens.h).
#include "engine/entity.h"
#include "engine/interfaces.h"

#include <array>

class GameOver : public Entity {
    EB_KIND(GameOver)
  public:
    // Timer slots.
    enum Timer : int {
        RestartRun = 0, // Play Again was pressed: the room starts over
        RevealLine = 1, // the next result line shows
    };

    ImageId surf_pause = -1;
    bool newBestScore = false;
    double previousHighscore = 0;
    double slideRevealed = -1;
    bool justBeatZone1 = false, justBeatZone2 = false, justBeatZone3 = false, justBeatZone4 = false,
         justBeatZone5 = false;
    bool justBeatBoss = false;
    bool giveSpecialBonus = false;
    double specialBonusAmt = 0;
    std::array<bool, 8> canPlaySound{};
    double yy = 0;

    void onCreate() override;
    void onDestroy() override;
    void onRoomEnd() override;
    void onTimer(int n) override;
    void onPreDraw() override;
    void onDraw(Draw& d) override;
    void fields(Fields& f) override;

  private:
    void payRewards();
    void revealNext();
    // The revealed result lines from `y` down: drawn when `d` is given; otherwise laid out
    // (yy ends below the last) with each line's sound played the first time it shows.
    void resultLines(Draw* d, double y);
    void resultLine(Draw* d, double& y, const std::string& text, Color color, const char* sound, int flag);
};
