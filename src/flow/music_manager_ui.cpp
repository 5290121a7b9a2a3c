#include "flow/music_manager.h"

#include "platform/field_binder.h"

namespace vx {

// Until the UI toolkit lands, the volume controls and the UI sound volume are not wired.
void MusicManager::BindVolumeControls(FieldBinder&) {}
void MusicManager::ShowOnControl(const Ref<Slider>&, float) {}
void MusicManager::SetUiSoundVolume(float) {}

}  // namespace vx
