/*
 * Keeps three toggles and the menu manager's language in step, in both directions. A toggle's
 * report goes through the listener made in Listen to OnToggleLanguageChanged, which stores the
 * preference and hands the language to the menu manager. The manager's language event comes back
 * to ShowLanguage, which sets the toggles while skipLanguageUpdate is raised, so their reports do
 * not start another round. Instances enter a shared list in Awake and leave it in OnDestroy, and
 * Current answers with the newest one left.
 */
#include "menus/language_toggles.h"

#include <algorithm>

#include "menus/menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/ui/toggle.h"

namespace vx {
namespace {
std::vector<Ref<LanguageToggles>>& Live() {
  static std::vector<Ref<LanguageToggles>> live;
  return live;
}

Toggle* FindToggle(Engine& engine, std::string_view name) {
  for (GameObject* o : engine.Objects(true))
    if (o->name() == name)
      if (Toggle* t = o->GetComponent<Toggle>()) return t;
  return nullptr;
}
}  // namespace

void LanguageToggles::Bind(FieldBinder& b) {
  b.Field("ToggleEnglish", english_);
  b.Field("ToggleSpanish", spanish_);
  b.Field("ToggleFrench", french_);
}

Toggle* LanguageToggles::ToggleEnglish() const { return english_.get(); }
Toggle* LanguageToggles::ToggleSpanish() const { return spanish_.get(); }
Toggle* LanguageToggles::ToggleFrench() const { return french_.get(); }
LanguageToggles* LanguageToggles::Current() {
  auto& live = Live();
  // Dead handles go first, so back() is the newest component still alive: with A, B and C created
  // in that order and C gone, B is returned.
  std::erase_if(live, [](const Ref<LanguageToggles>& r) { return !r; });
  return live.empty() ? nullptr : live.back().get();
}

void LanguageToggles::Awake() {
  Live().emplace_back(this);
  // Must come before the listeners are added, because Listen skips a toggle that is still null.
  Resolve();
  for (Toggle* t : {english_.get(), spanish_.get(), french_.get()}) Listen(t);
  // The toggles follow the language whoever changed it (start-up choice, a toggle, code).
  subscriptions_.emplace_back(MenuManager::OnLanguageChangedEvent, [this] {
    if (MenuManager* menus = MenuManager::Instance()) ShowLanguage(menus->Language());
  });
}

void LanguageToggles::OnDestroy() {
  // The language listener captures a plain this, so it must not outlive the component.
  subscriptions_.clear();
  std::erase_if(Live(), [this](const Ref<LanguageToggles>& r) { return !r || r.get() == this; });
}

void LanguageToggles::Resolve() {
  // References already set by Bind are kept; the name search fills only the empty ones.
  if (!english_) english_ = FindToggle(engine(), "ToggleEnglish");
  if (!spanish_) spanish_ = FindToggle(engine(), "ToggleSpanish");
  if (!french_) french_ = FindToggle(engine(), "ToggleFrench");
  if (!english_ || !spanish_ || !french_)
    Log::Warning("LanguageToggles on " + gameObject().Path() + ": a language toggle is missing (ToggleEnglish, " +
                 "ToggleSpanish, ToggleFrench); that language cannot be picked");
}

void LanguageToggles::Listen(Toggle* toggle) {
  if (toggle == nullptr) return;
  // OnDestroy does not take this listener off the toggle, so it tests both handles when it fires
  // and does nothing once either object is gone.
  Ref<LanguageToggles> self(this);
  Ref<Toggle> which(toggle);
  toggle->onValueChanged.AddListener([self, which](bool) {
    if (self && which) self->OnToggleLanguageChanged(which.get());
  });
}

std::optional<InterfaceLanguage> LanguageToggles::LanguageOf(const Toggle* toggle) const {
  if (toggle == nullptr) return std::nullopt;
  if (toggle == english_.get()) return InterfaceLanguage::English;
  if (toggle == spanish_.get()) return InterfaceLanguage::Spanish;
  if (toggle == french_.get()) return InterfaceLanguage::French;
  return std::nullopt;
}

std::optional<InterfaceLanguage> LanguageToggles::RequestedChange(InterfaceLanguage toggle, InterfaceLanguage current) {
  // With English current, a report from the French toggle gives French, while one from the English
  // toggle, such as its switching off, gives nullopt.
  if (toggle == current) return std::nullopt;
  return toggle;
}

void LanguageToggles::OnToggleLanguageChanged(Toggle* toggle) {
  if (skipLanguageUpdate) return;
  MenuManager* menus = MenuManager::Instance();
  if (menus == nullptr) {
    Log::Warning("LanguageToggles: no menu manager holds the language; the toggle changes nothing");
    return;
  }
  std::optional<InterfaceLanguage> next;
  // A toggle that is none of the three leaves next empty and ends in the branch that only rewrites
  // the captions.
  if (auto language = LanguageOf(toggle)) next = RequestedChange(*language, menus->Language());
  if (next) {
    Preferences& prefs = engine().System<Services>().prefs();
    prefs.SetString(kPreference, LanguageCode(*next));
    prefs.Save();
    menus->SetLanguage(*next);  // sets Language, then writes every caption
  } else {
    menus->SetLanguage();  // a report that changes nothing writes the same captions again
  }
}

void LanguageToggles::ShowLanguage(InterfaceLanguage language) {
  // The earlier value is put back instead of false, so a caller that had raised the flag itself
  // keeps it raised.
  const bool was_skipping = skipLanguageUpdate;
  skipLanguageUpdate = true;
  if (Toggle* t = english_.get()) t->SetIsOn(language == InterfaceLanguage::English);
  if (Toggle* t = spanish_.get()) t->SetIsOn(language == InterfaceLanguage::Spanish);
  if (Toggle* t = french_.get()) t->SetIsOn(language == InterfaceLanguage::French);
  skipLanguageUpdate = was_skipping;
}

}  // namespace vx
