#pragma once
// The play controller: the referee of one level, from its scene being ready to its result.
// Sections: settings, state, operations called by the table / HUD / dialogs, event handlers,
// scoring, internals.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/level_info.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"
#include "play/color_enum.h"
#include "play/retry_reason.h"
#include "play/states.h"

namespace vx {

class AudioSource;
class BallController;
class GameObject;
class HoleAI;
class LevelItem;
class TableController;

/// Score and stars of a completed level.
struct LevelResult {
  int score = 0;
  int stars = 0;
};

/// What the completion reads to score a level (see GameController::ComputeResult).
struct ScoreInputs {
  bool hitsMode = false;   ///< the level's mode is MaxHits
  int hits = 0;            ///< holes hit (MaxHits)
  int tries = 0;           ///< shots taken
  int numberOfHoles = 0;   ///< the table's NumberOfHoles (colours in play)
  int remainingBalls = 0;  ///< the table's RemainingBalls
  int timeLeft = 0;        ///< the HUD's remaining time, whole seconds
  int levelTime = 0;       ///< the definition's Time
};

/// The play controller of the level scene (one per scene, reachable as Instance()).
class GameController : public Component, public SingleInstance<GameController> {
 public:
  static constexpr std::string_view kTypeName = "GameController";
  /// Unique number of the game's first level (help panel, no purchases).
  static constexpr int32_t kFirstLevel = 10101;
  /// Booster name to price in coins, handed to the coin ledger at start.
  static inline const std::map<std::string, int, std::less<>> CoinsPerBooster = {{"Balls", 1}};
  /// The level's table was created (its movers draw their start points as they start), before
  /// the setup's wait: where a replay begins.
  static inline EventList<> OnTableCreatedEvent;
  /// Delays of the rules, seconds of real time.
  static constexpr double kSetupStepDelay = 0.1;
  static constexpr double kNextBallDelay = 1.0;
  static constexpr double kCompletionDelay = 1.2;
  static constexpr double kWrongBallDelay = 1.5;

  // --- settings (scene) ----------------------------------------------------------------------------
  /// Sound resource played when extra balls are bought.
  std::string BuyBallsAudioClip = "Sounds/Coin";
  /// Plays BuyBallsAudioClip (the controller's own source when not set).
  Ref<AudioSource> MenuAudioSource;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- state ---------------------------------------------------------------------------------------
  /// True once the level is won or its time has run out; false after setup.
  bool IsLevelFinished() const { return is_level_finished_; }
  States CurState() const { return cur_state_; }
  /// The player may shoot (the state is Playing).
  bool InGameModePlay() const { return cur_state_ == States::Playing; }
  /// The level in progress (not owned; null before the first setup).
  LevelItem* CurrentLevel() const { return current_level_; }
  /// Definition of the level in progress.
  const LevelInfo& CurrentLevelInfo() const { return level_info_; }
  int Hits() const { return hits_; }
  int Tries() const { return tries_; }
  bool HitsMode() const { return hits_mode_; }
  /// The table placed for this level (null before setup).
  GameObject* TableObject() const { return table_object_.get(); }
  /// The registered table controller (null until the table starts).
  TableController* CurTableController() const;
  /// Whole seconds left on the HUD's timer (0 without HUD or without time limit).
  int TimeLeft() const;

  // --- operations ----------------------------------------------------------------------------------
  /// The table registers itself when it starts.
  void RegisterTableController(TableController* table);
  /// A ball entered, for the first time, a hole it may score in.
  void OnBallInHole(ColorEnum color, HoleAI* hole);
  /// Every hole of the table has been hit.
  void OnBallInHoleCompleted();
  /// A coloured ball entered a hole of another colour.
  void OnWrongBallInHole(ColorEnum color, HoleAI* hole);
  /// The HUD's time limit has run out.
  void TimeOut();
  /// Reloads the level through the level lifecycle.
  void RetryLevel();
  /// The HUD's colour buttons: switch the waiting ball to a colour, or offer extra balls.
  void CreateBall(ColorEnum color);
  /// The buy-balls dialog's yes: buy `count` balls of `color`.
  void BuyBallsConfirmed(ColorEnum color, int count);
  /// The force slider: the ball controller's Force, then a HUD refresh.
  void OnForceChanged(float force);
  /// The HUD's shoot command.
  void ShootDirect();
  /// Ends the level at once as won (a HUD shortcut).
  void winlevel();
  /// Ends the level at once as lost (TimeOut).
  void loseLevel();

  // --- event handlers (public for tests; joined in Awake) -------------------------------------------
  /// The scene is ready: the first half of the setup after 0.1 s.
  void OnLevelIsReadyForSetup();
  /// The level lifecycle finished the setup: play starts (or the help panel on the first level).
  void OnLevelSetupCompleted();
  void OnGamePaused();
  void OnGameResumed();
  void OnLevelRestarted();
  void OnLevelAbandoned();
  /// EventShot of the ball controller.
  void OnShot();
  /// EventDidPrepareNewTurn of the ball controller.
  void OnNewTurn();

  // --- scoring -------------------------------------------------------------------------------------
  /// Score (never below 100) and stars (1 to 3) by the rules of the level's mode.
  static LevelResult ComputeResult(const ScoreInputs& in);
  /// "Prefabs/Levels/Level{seq}" for the level's sequential number in the whole game.
  static std::string TableResourcePath(const LevelItem& level);

 private:
  void SetState(States state);
  void SetupFirstHalf();
  void SetupSecondHalf();
  void Completion();
  void ShowRetry(RetryReason reason);
  void PlayBuyBallsClip();
  /// Every ball of the table is spent and none waits.
  bool OutOfBalls() const;
  /// Tells the player the balls are gone and what is left to do (buy with a colour, or retry).
  void TellOutOfBalls();

  States cur_state_ = States::Idle;
  bool is_level_finished_ = false;
  bool abandoned_ = false;  // until the next setup
  bool level_lost_ = false;  // out of time or without hits: only a retry goes on (until the next setup)
  LevelInfo level_info_;
  LevelItem* current_level_ = nullptr;
  Ref<GameObject> table_object_;
  Ref<TableController> table_controller_;
  int hits_ = 0;
  bool hits_mode_ = false;
  int tries_ = 0;
  std::vector<Subscription> subscriptions_;
};

}  // namespace vx
