/*
 * Teaches table elements through a queue of cards, driven frame by frame from Update. When a new
 * table is being played, KindsOn lists what it carries, Seen filters out the kinds already met,
 * and the rest wait in queue_. Show fills in the texts and picture and records the kind in the
 * preferences; Update then ages the card, works out its fade and calls Hide at the end, which
 * frees the place for the next in the queue. Awake must have collected the graphics before a fade
 * can affect them.
 */
#include "play/elements/element_card.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/barrier_hole_ai.h"
#include "play/elements/black_hole_ai.h"
#include "play/elements/mov_circular_ai.h"
#include "play/elements/mover_path.h"
#include "play/elements/slower_ai.h"
#include "play/elements/spin_ai.h"
#include "play/elements/spinner_ai.h"
#include "play/elements/switch_ai.h"
#include "play/game_controller.h"
#include "play/menu_controller.h"
#include "play/table_controller.h"

namespace vx {

namespace {
// The texts of one kind. The name is also what the preference stores, so renaming one makes Seen
// skip the old entry and the card comes up again. The picture is a file name that Picture() puts a
// folder before, and both arrays are indexed by LanguageIndex.
struct Texts {
  std::string_view name, picture;
  std::string_view title[3];  // English, French, Spanish
  std::string_view line[3];
};
// One row per kind, in Kind's order.
constexpr Texts kTexts[] = {
    {"Arrow", "ElementArrow", {"Arrow", "Flèche", "Flecha"},
     {"A ball that rolls in is pushed along the arrow, whatever its speed.",
      "Une balle qui y entre repart dans le sens de la flèche, quelle que soit sa vitesse.",
      "Una bola que entra sale en el sentido de la flecha, sea cual sea su velocidad."}},
    {"Slower", "ElementTrap", {"Slower", "Ralentisseur", "Freno"},
     {"It brakes a ball hard: a strong shot through it stops at the hole.",
      "Il freine fort la balle : un tir appuyé à travers s'arrête au trou.",
      "Frena mucho la bola: un tiro fuerte a través de él se para en el hoyo."}},
    {"SpinPad", "ElementSpinPad", {"Spin pad", "Disque propulseur", "Disco impulsor"},
     {"Rolling onto it, the ball is kicked its way.", "En passant dessus, la balle est poussée dans sa direction.",
      "Al pasar por encima, la bola sale empujada en su dirección."}},
    {"BlackHole", "ElementBlackHole", {"Black hole", "Trou noir", "Agujero negro"},
     {"It swallows any ball that touches it: go round it.", "Il avale toute balle qui le touche : contournez-le.",
      "Se traga cualquier bola que lo toque: rodéalo."}},
    {"Switch", "ElementSwitch", {"Switch", "Interrupteur", "Interruptor"},
     {"Hit it: its wall opens for 10 seconds, and the arrows of its colour turn round.",
      "Touchez-le : son mur s'ouvre 10 secondes et les flèches de sa couleur se retournent.",
      "Tócalo: su muro se abre 10 segundos y las flechas de su color se dan la vuelta."}},
    {"Spinner", "ElementSpinner", {"Spinner", "Tourniquet", "Molinete"},
     {"Its arms sweep round: shoot through a gap.", "Ses bras tournent : tirez dans un espace libre.",
      "Sus brazos giran: tira por un hueco."}},
    {"Barrier", "ElementBarrier", {"Barrier", "Barrière", "Barrera"},
     {"It swings in front of a hole: shoot when it is out of the way.",
      "Elle se balance devant un trou : tirez quand le passage est libre.",
      "Se balancea delante de un hoyo: tira cuando deje paso."}},
    {"CircularMover", "ElementCircularMover", {"Circular mover", "Bras tournant", "Brazo giratorio"},
     {"Its block turns round and round: pick your moment.", "Son bloc tourne en rond : choisissez le bon moment.",
      "Su bloque da vueltas: elige el momento."}},
    {"Movers", "ElementMovers", {"Movers", "Chariots", "Carritos"},
     {"They drive round their track and stop for each other: shoot behind them.",
      "Ils roulent sur leur circuit et s'attendent l'un l'autre : tirez derrière eux.",
      "Recorren su circuito y se esperan entre sí: tira detrás de ellos."}},
};
// The enum value is the row number: Switch is 4 and reads the fifth row. A kind added to the enum
// needs its row at the same place.
const Texts& Of(ElementCard::Kind kind) { return kTexts[static_cast<int>(kind)]; }
// Gives the index into title and line; a language other than French or Spanish falls back to
// English at 0.
int LanguageIndex(InterfaceLanguage language) {
  return language == InterfaceLanguage::French ? 1 : language == InterfaceLanguage::Spanish ? 2 : 0;
}
}  // namespace

void ElementCard::Bind(FieldBinder& b) {
  b.Field("card", card);
  b.Field("picture", picture);
  b.Field("title", title);
  b.Field("line", line);
}

void ElementCard::Awake() {
  // Each graphic's designed alpha is read before Hide() sets them to 0; read afterwards, it would
  // be 0 and the card could never become visible. The pointers are not owned, so the card's
  // graphics must stay alive as long as this component uses them.
  if (card)
    for (UiGraphic* g : card->gameObject().GetComponentsInChildren<UiGraphic>(true)) graphics_.push_back({g, g->color().a});
  Hide();
  WantUpdate();
}

std::string_view ElementCard::Name(Kind kind) { return Of(kind).name; }

// Exact, case-sensitive match against the stored names; a linear search is enough for nine rows.
std::optional<ElementCard::Kind> ElementCard::Parse(std::string_view name) {
  for (Kind k : kAllKinds)
    if (Of(k).name == name) return k;
  return std::nullopt;
}

std::string_view ElementCard::Title(Kind kind, InterfaceLanguage language) { return Of(kind).title[LanguageIndex(language)]; }

std::string_view ElementCard::Line(Kind kind, InterfaceLanguage language) { return Of(kind).line[LanguageIndex(language)]; }

std::string ElementCard::Picture(Kind kind) { return "Sprites/Help/" + std::string(Of(kind).picture); }

std::vector<ElementCard::Kind> ElementCard::KindsOn(GameObject& table) {
  std::vector<Kind> out;
  auto has = [&](Kind k, bool on) {
    if (on) out.push_back(k);
  };
  // The calls stand in the order of kAllKinds, and that order becomes the order of the cards. One
  // element of a kind is enough, so ten arrows still add a single Arrow.
  has(Kind::Arrow, table.GetComponentInChildren<ArrowAI>() != nullptr);
  has(Kind::Slower, table.GetComponentInChildren<SlowerAI>() != nullptr);
  has(Kind::SpinPad, table.GetComponentInChildren<SpinAI>() != nullptr);
  has(Kind::BlackHole, table.GetComponentInChildren<BlackHoleAI>() != nullptr);
  has(Kind::Switch, table.GetComponentInChildren<SwitchAI>() != nullptr);
  has(Kind::Spinner, table.GetComponentInChildren<SpinnerAI>() != nullptr);
  has(Kind::Barrier, table.GetComponentInChildren<BarrierHoleAI>() != nullptr);
  has(Kind::CircularMover, table.GetComponentInChildren<MovCircularAI>() != nullptr);
  has(Kind::Movers, table.GetComponentInChildren<MoverPath>() != nullptr);
  return out;
}

std::vector<ElementCard::Kind> ElementCard::Seen(const Preferences& prefs) {
  std::vector<Kind> out;
  const std::string text = prefs.GetString(kSeenKey);
  size_t start = 0;
  // Splits at commas; the last name ends at the end of the text, and the next start then lies past
  // it and stops the loop. "Arrow,Foo,Slower" gives Arrow and Slower, since Parse rejects the
  // middle piece. Empty pieces drop out the same way.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (std::optional<Kind> k = Parse(text.substr(start, end - start))) out.push_back(*k);
    start = end + 1;
  }
  return out;
}

void ElementCard::SetAlpha(float alpha) {
  // The frame is switched on or off only when its state has to change. An alpha of 0 makes it
  // inactive, so a visible card needs more than 0.
  if (RectTransform* c = card.get(); c && c->gameObject().activeSelf() != (alpha > 0)) c->gameObject().SetActive(alpha > 0);
  // Scales the designed alpha rather than replacing it: a graphic of 0.6 at half fade gets 0.3.
  for (auto& [graphic, own] : graphics_) graphic->SetAlpha(own * alpha);
}

void ElementCard::Hide() {
  showing_.reset();
  fade_from_ = -1;
  SetAlpha(0);
}

void ElementCard::Show(Kind kind) {
  const InterfaceLanguage language = MenuController::Instance() ? MenuController::Instance()->Language()
                                                                : InterfaceLanguage::English;
  if (title) title->SetText(std::string(Title(kind, language)));
  if (line) line->SetText(std::string(Line(kind, language)));
  if (picture) picture->SetSprite(Picture(kind));
  showing_ = kind;
  age_ = 0;
  fade_from_ = -1;
  // The number of tries now is the mark against which Update notices a shot taken while the card
  // is up.
  tries_at_show_ = GameController::Instance() ? GameController::Instance()->Tries() : 0;
  // Met once: the preference keeps every kind seen, in teaching order.
  Preferences& prefs = engine().System<Services>().prefs();
  std::vector<Kind> seen = Seen(prefs);
  if (std::find(seen.begin(), seen.end(), kind) == seen.end()) seen.push_back(kind);
  std::string text;
  // Rebuilding the text from kAllKinds fixes the order and writes each kind once, even if the
  // stored text held duplicates; unknown names are lost here. It is saved as the card appears, so
  // a card cut short by a table change still counts as met.
  for (Kind k : kAllKinds)
    if (std::find(seen.begin(), seen.end(), k) != seen.end()) text += (text.empty() ? "" : ",") + std::string(Name(k));
  prefs.SetString(kSeenKey, text);
  if (!prefs.Save()) Log::Warning("ElementCard: the kinds met could not be saved; the card may come up again");
  SetAlpha(0);
}

void ElementCard::Update() {
  GameController* gc = GameController::Instance();
  TableController* table = TableController::Instance();
  GameManager* game = GameManager::Instance();
  const bool playing = gc && table && gc->CurState() == States::Playing && !(game && game->IsWatchingReplay());
  // Forgetting the table here makes the next one count as new; kinds still queued were not
  // recorded, so they can come up on a later table.
  if (table == nullptr) {
    table_ = nullptr;
    queue_.clear();
    if (showing_) Hide();
    return;
  }
  if (&table->gameObject() != table_ || table->StartStep() != table_start_) {
    // A new table: its kinds not met yet come up once it is played.
    if (showing_) Hide();
    // The new table is not remembered yet, so this branch runs again on later frames until play
    // begins, and only then are the kinds picked.
    if (!playing) return;
    table_ = &table->gameObject();
    table_start_ = table->StartStep();
    queue_.clear();
    const std::vector<Kind> seen = Seen(engine().System<Services>().prefs());
    for (Kind k : KindsOn(*table_))
      if (std::find(seen.begin(), seen.end(), k) == seen.end()) queue_.push_back(k);
  }
  if (!showing_) {
    if (queue_.empty() || !playing) return;
    Show(queue_.front());
    queue_.erase(queue_.begin());
  }
  // The card's clock runs while the level is played (a pause holds it).
  if (playing) age_ += static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  // The fade start is set once. With a shot at age 0.8 the card begins to fade at about 1.5 and is
  // gone about 0.35 s later; without one it fades from 5.
  if (fade_from_ < 0 && (age_ >= kShowSeconds || (gc->Tries() > tries_at_show_ && age_ >= kShotSeconds))) fade_from_ = age_;
  const float in = std::min(1.0f, age_ / kFadeSeconds);
  // Falls from 1 to 0 over the fade: at age 5.1 with a start of 5.0 it is 1 - 0.1 / 0.35, about
  // 0.71.
  const float out = fade_from_ < 0 ? 1.0f : 1.0f - (age_ - fade_from_) / kFadeSeconds;
  if (out <= 0) {
    Hide();
    return;
  }
  // The smaller of the two fades wins. The floor of 0.01 keeps the frame active on the first
  // frame, when the age may still be near 0.
  SetAlpha(std::clamp(std::min(in, out), 0.01f, 1.0f));
}

}  // namespace vx
