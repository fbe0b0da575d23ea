// Records every level run so it can be ridden again exactly, and plays one
// back: the level's side of recorded runs (the file format and the archive
// live in the platform layer).
//
// Design: the engine is deterministic, so a run is its starting state (the
// saved progress, the generator, the clock) plus what came from outside the
// simulation, frame by frame. A pump notes each frame's real dt and the time
// scale it was taken with; this component's update, after every driver of the
// player's control record and before the horse reads it, notes the record
// (first put on the file's grid, so what the horse reads is what the file
// holds); the run manager's buttons and the video result note themselves as
// events. A replay does the reverse: the program feeds the dts and time
// scales and applies the presses between frames, the pump applies the events
// that came early within a frame, and the update overwrites the control record. How the run ended
// is read at the end of each frame, the same way in both, and handed to the archive when the scene
// goes.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/runfile/RunFile.h"

class InputControls;
class Level_Manager;

class RunRecorder : public hr::Component {
    HR_COMPONENT(RunRecorder)
public:
    static void describe(hr::TypeBuilder<RunRecorder>& t);

    static inline hr::Ref<RunRecorder> obj;
    static constexpr const char* kNewBestText = "New best run";

    hr::Ref<Level_Manager> manager;
    hr::Ref<hr::GameObject> gameOverPanel;       // the game-over panel itself
    hr::Ref<hr::GameObject> levelCompletePanel;  // the level-complete panel
    hr::Ref<hr::GameObject> newBestGameOver;     // "New best run" on each of them
    hr::Ref<hr::GameObject> newBestComplete;

    int frames = 0;          // frames recorded or replayed so far
    bool replaying = false;  // playing a recording back
    bool newBest = false;    // this run's score beats the level's best run

    // Called by the scene's builder before anything else of the scene exists:
    // the state the run starts from.
    void captureStart();
    // The run manager's presses and the video's result; ignored while replaying.
    static void note(hr::runs::EventKind kind, int arg = 0);
    // Plays `run` back instead of recording; before the scene's first frame.
    void beginReplay(std::shared_ptr<const hr::runs::Recording> run);
    // Replay: the presses that came between the last frame and the next one;
    // the program calls it right before each frame.
    void beforeFrame();
    // Replay: every recorded frame has run.
    bool replayDone() const;

    const hr::runs::Recording& recording() const { return run_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    InputControls* controls() const;
    void onFramePump();
    void record(hr::runs::EventKind kind, int arg);
    void applyEvents(std::size_t frame, bool beforeFrame);
    void applyEvent(const hr::runs::Event& e);
    void trackHorse();
    void showNewBest();
    void readOutcome();
    hr::Routine watchOutcome();

    hr::runs::Recording run_;
    std::shared_ptr<const hr::runs::Recording> replay_;
    std::size_t nextEvent_ = 0;
    float bestScore_ = -1.0f;  // the level's best run's score; below 0 when there is none
    int pump_ = 0;
    bool started_ = false;  // captureStart ran
    // Seconds the run has stood on its game-over or level-complete panel; past
    // kEndPanelSeconds the recording ends, so a game left there for hours
    // stops growing it.
    double secondsOnEndPanel_ = 0.0;
    bool ended_ = false;
    unsigned long long lastUpdateFrame_ = 0;
};
