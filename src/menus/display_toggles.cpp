/*
 * Awake reads both stored choices, applies them and sets the toggles, and only then subscribes to
 * them; after that each toggle report goes to its handler. The colour handler leaves storing and
 * applying to ColorMarks, while the full-screen handler asks the device first and stores the
 * choice only once it is accepted.
 */
#include "menus/display_toggles.h"

#include "menus/color_marks.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/ui/toggle.h"

namespace vx {

void DisplayToggles::Bind(FieldBinder& b) {
  b.Field("ColorMarksToggle", ColorMarksToggle);
  b.Field("FullScreenToggle", FullScreenToggle);
  b.Field("FullScreenRow", FullScreenRow);
}

void DisplayToggles::Awake() {
  const bool marks = ColorMarks::Stored(engine());
  ColorMarks::Apply(engine(), marks);
  if (ColorMarksToggle) {
    // Set silently, so that showing the stored choice is not taken for a player's change and
    // written back.
    ColorMarksToggle->SetIsOnWithoutNotify(marks);
    ColorMarksToggle->onValueChanged.AddListener([this](bool on) { OnColorMarks(on); });
  }
  Device& device = engine().device();
  if (FullScreenRow) FullScreenRow->SetActive(device.CanSetFullScreen());
  // Support is tested first, so a stored "1" is ignored on a device that cannot fill the screen.
  const bool full = device.CanSetFullScreen() &&
                    engine().System<Services>().prefs().GetString(kFullScreenPreference, "0") == "1";
  if (full && !device.SetFullScreen(true)) {
    // Stays a window; the toggle says so.
  }
  if (FullScreenToggle) {
    FullScreenToggle->SetIsOnWithoutNotify(full);
    FullScreenToggle->onValueChanged.AddListener([this](bool on) { OnFullScreen(on); });
  }
}

void DisplayToggles::OnColorMarks(bool on) { ColorMarks::Store(engine(), on); }

void DisplayToggles::OnFullScreen(bool on) {
  Device& device = engine().device();
  const bool done = device.CanSetFullScreen() && device.SetFullScreen(on);
  if (!done) {
    // Silent again, or the correction would call this handler once more. The stored preference
    // keeps its earlier value.
    if (FullScreenToggle) FullScreenToggle->SetIsOnWithoutNotify(!on);  // what the window still is
    return;
  }
  Preferences& prefs = engine().System<Services>().prefs();
  prefs.SetString(kFullScreenPreference, on ? "1" : "0");
  prefs.Save();
}

}  // namespace vx
