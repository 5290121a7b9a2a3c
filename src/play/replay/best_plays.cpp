/*
 * Takes the bytes of a downloaded play through a chain of checks and then hands the replay to
 * ReplayWatch or GhostRace. Playable decodes the file and compares its table with the one in this
 * catalogue; PlayBestPlay adds the check that the player has opened the level. A failure at any
 * step returns early with a sentence for the player in `error`, while the technical reason of an
 * unreadable or mismatched file goes to the log.
 */
#include "play/replay/best_plays.h"

#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/game_manager.h"
#include "flow/interface_language.h"
#include "flow/store_manager.h"
#include "menus/menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "play/replay/ghost_race.h"
#include "play/replay/replay.h"
#include "play/replay/replay_file.h"
#include "play/replay/replay_watch.h"

namespace vx {
namespace {

// English stands in while no menu manager exists, so a message can be made at any time.
InterfaceLanguage Language() {
  return MenuManager::Instance() ? MenuManager::Instance()->Language() : InterfaceLanguage::English;
}

std::string OtherBuild() {
  return std::string(Localized(Language(), "This replay was recorded by another version of the game and cannot be played here.",
                               "Cette rediffusion vient d'une autre version du jeu et ne peut pas être jouée ici.",
                               "Esta repetición se grabó con otra versión del juego y no puede verse aquí."));
}

}  // namespace

BestPlays::BestPlays(Engine& engine) : engine_(engine) { BestPlayViewer::Set(this); }

BestPlays::~BestPlays() {
  // Unregisters only itself: if another viewer has been set since, that one stays in place.
  if (BestPlayViewer::Get() == this) BestPlayViewer::Set(nullptr);
}

std::optional<Replay> BestPlays::Playable(const std::string& bytes, std::string& error) {
  std::string why;
  std::optional<Replay> replay = ReplayFile::Decode(bytes, why);
  if (!replay) {
    Log::Warning("replay: a downloaded best play cannot be read: " + why);
    // The kind of failure is told by the decoder's wording. If its text stopped containing "newer
    // version", such files would be reported to the player as damaged.
    const bool newer = why.find("newer version") != std::string::npos;
    error = newer ? OtherBuild()
                  : std::string(Localized(Language(), "This replay is damaged and cannot be played.",
                                          "Cette rediffusion est abîmée et ne peut pas être jouée.",
                                          "Esta repetición está dañada y no puede verse."));
    return std::nullopt;
  }
  GameManager* game = GameManager::Instance();
  LevelItem* level = game != nullptr ? game->WorldsList().FindLevel(replay->level) : nullptr;
  // The level number alone is not enough: the same number with a changed table would send the
  // recorded play another way, so the digests must match too.
  if (level == nullptr || Replay::TableDigest(level->World(), level->Episode(), level->SeqNumber()) != replay->table) {
    Log::Warning("replay: a downloaded best play of level " + std::to_string(replay->level) +
                 " was recorded on a table this build does not have");
    error = OtherBuild();
    return std::nullopt;
  }
  return replay;
}

bool BestPlays::PlayBestPlay(const std::string& bytes, const std::string& who, Mode mode, std::string& error) {
  std::optional<Replay> replay = Playable(bytes, error);
  if (!replay) return false;
  // A level the player has not opened yet would be opened (or offered for coins) by loading it:
  // a friend's play must neither open nor charge anything.
  GameManager* game = GameManager::Instance();
  LevelItem* level = game != nullptr ? game->WorldsList().FindLevel(replay->level) : nullptr;
  StoreManager* store = StoreManager::Instance();
  // Either sign of a closed level is enough. With 10105 as the last unlocked level, a play of
  // 10106 is refused even if its status is not Locked. Without a store only the status decides.
  if (level == nullptr || level->Status() == ItemStatus::Locked ||
      (store != nullptr && store->LastUnlockedLevel() < replay->level)) {
    error = std::string(Localized(Language(), "Open this level first to watch or race this play.",
                                  "Ouvrez d'abord ce niveau pour revoir ou défier cette partie.",
                                  "Abre primero este nivel para ver o retar esta partida."));
    return false;
  }
  // Both starts can refuse, for instance while a race is already on; control then falls through to
  // the general message below.
  if (mode == Mode::Watch && engine_.System<ReplayWatch>().StartBestPlay(*replay, who)) return true;
  if (mode == Mode::Race && engine_.System<GhostRace>().Start(*replay, who)) return true;
  error = std::string(Localized(Language(), "The replay cannot be played just now.",
                                "La rediffusion ne peut pas être jouée pour l'instant.",
                                "La repetición no puede verse ahora."));
  return false;
}

}  // namespace vx
