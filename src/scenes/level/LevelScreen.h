// The level's own screen, beside the ride's (stamina, countdown, jump hint,
// controls): the run's counters and the pause button, and the pause,
// instructions, game-over and level-complete panels with their buttons bound
// to the run manager. The game-over panel is the first child of the object
// that carries Gameover_display, as that component expects; the same object
// carries BestScoreCalculation, which shows the best score on the panel.
#pragma once

#include "platform/engine/Ref.h"

class Level_Manager;

namespace hr {
class Engine;
class GameObject;
class Text;
}  // namespace hr

namespace hr::levelscene {

struct LevelScreen {
    Ref<Text> coins, score, distance, chances;
    Ref<GameObject> pausePanel, instructionsPanel;
    Ref<GameObject> gameOver;  // carries Gameover_display; its first child is the panel
    Ref<GameObject> noVideoNotice;
    Ref<GameObject> levelCompletePanel;
    Ref<GameObject> gameOverPanel;                     // the first child of gameOver
    Ref<GameObject> newBestGameOver, newBestComplete;  // "New best run", hidden
    Ref<Text> completeCoins, completeScore;
    Ref<GameObject> soundOn, soundOff, musicOn, musicOff;
};

LevelScreen buildLevelScreen(Engine& engine, Level_Manager& manager);

}  // namespace hr::levelscene
