/*
 * Runs the music manager inside a real engine and judges it by what comes out: mixer volumes in
 * decibels, stored preferences, the list of clips the mixer played, and the log. Each test builds
 * its manager through Make and then drives it with level setters, game events or direct play
 * calls. The stored levels have to be in the preferences before Make, because the manager takes
 * them up in the frame Make runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "flow/game_fixture.h"
#include "flow/music_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// The music manager as the main scene sets it up, on an object of its own.
class MusicTest : public GameFixture {
 protected:
  // The clip lists are filled before the frame runs, since the menu music starts in that frame. No
  // loading clips are given, so a switch to loading music finds nothing to play.
  MusicManager& Make(std::vector<std::string> playing = {"Sounds/PlayingMusic"}) {
    GameObject* o = engine.CreateObject("Music");
    AudioSource* source = o->AddComponent<AudioSource>();
    source->SetLoop(true);
    MusicManager* m = o->AddComponent<MusicManager>();
    m->MusicClips = {"Sounds/MenuMusic"};
    m->PlayingClips = std::move(playing);
    Frames(1);
    return *m;
  }
  float Volume(std::string_view name) {
    // 1000 lies far above any volume these tests expect, so a parameter that was not written shows
    // up as a failed comparison.
    float db = 1000;
    engine.System<AudioMixer>().GetFloat(name, db);
    return db;
  }
};

TEST_F(MusicTest, StoredLevelsBecomeMixerVolumes) {
  struct Case {
    std::optional<std::string> music, sfx;
    float want_music_level, want_sfx_level;
  };
  // Levels are kept within 0.001 to 1: "2" becomes 1, and "0" and "-1" become 0.001. Text that is
  // no number, such as "abc", gives the default of 0.8 for music or 0.7 for effects.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0.8f, 0.7f},
      {"2", "0", 1.0f, 0.001f},
      {"abc", "0.5", 0.8f, 0.5f},
      {"-1", "", 0.001f, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.music ? *c.music : "absent") + " / " + (c.sfx ? *c.sfx : "absent"));
    Preferences& prefs = engine.System<Services>().prefs();
    prefs.DeleteAll();
    if (c.music) prefs.SetString("MusicVolLin", *c.music);
    if (c.sfx) prefs.SetString("SfxVolLin", *c.sfx);
    MusicManager& m = Make();
    // The mixer keeps -80 dB and above; 20 ln(0.001) is about -138.2 dB, silent either way.
    EXPECT_NEAR(Volume("MusicVol"), std::max(20 * std::log(c.want_music_level), -80.0f), 1e-3);
    EXPECT_NEAR(Volume("SfxVol"), std::max(20 * std::log(c.want_sfx_level), -80.0f), 1e-3);
    EXPECT_NEAR(panels().uiSoundVolume(), c.want_sfx_level, 1e-6);
    // The frame after Destroy lets the old manager go before the next case builds another one from
    // fresh preferences.
    engine.Destroy(&m.gameObject());
    Frames(1);
  }
  EXPECT_NEAR(MusicManager::LevelToDecibels(0.8f), -4.46f, 0.01f);
  EXPECT_NEAR(MusicManager::LevelToDecibels(0.5f), -13.86f, 0.01f);
  EXPECT_NEAR(MusicManager::LevelToDecibels(0.001f), -138.16f, 0.01f);
}

TEST_F(MusicTest, SlidersStoreTheirLevels) {
  MusicManager& m = Make();
  m.SetMusicLevel(0.5f);
  m.SetSfxLevel(0.25f);
  // A second Preferences on the same file sees what is on disk, so this proves that the setters
  // save by themselves.
  Preferences from_disk(engine.System<Services>().prefs().file());
  EXPECT_EQ(from_disk.GetText("MusicVolLin"), "0.5");
  EXPECT_EQ(from_disk.GetText("SfxVolLin"), "0.25");
  EXPECT_NEAR(Volume("MusicVol"), -13.86f, 0.01f);
  EXPECT_NEAR(panels().uiSoundVolume(), 0.25f, 1e-6);
}

// Of the six events after the start, two begin a clip: the first level set-up and the first return
// to the menu. The repeats find their mode already set, and the loading event has no clip to play.
TEST_F(MusicTest, ModesSwitchOnlyWhenTheyChange) {
  MusicManager& m = Make();
  auto& played = engine.System<AudioMixer>().recording().played;
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "MenuMusic");
  EXPECT_TRUE(played[0].loop);
  GameManager::OnMainMenuEvent.Raise();  // already menu music
  GameManager::OnLevelSetupCompletedEvent.Raise();
  GameManager::OnLevelSetupCompletedEvent.Raise();
  GameManager::OnLoadingStarted.Raise();
  GameManager::OnMainMenuEvent.Raise();
  GameManager::OnMainMenuEvent.Raise();
  std::vector<std::string> clips;
  for (const auto& p : played) clips.push_back(p.clip);
  EXPECT_EQ(clips, (std::vector<std::string>{"MenuMusic", "PlayingMusic", "MenuMusic"}));
  EXPECT_TRUE(m.IsMainMenuMode());
}

TEST_F(MusicTest, MissingClipsAreLoggedAndTheMusicGoesOn) {
  // With no playing clips, index 0 is already out of range. The menu clip has to stay on the
  // source and keep running.
  MusicManager& m = Make({});
  LogCapture log;
  GameManager::OnLevelSetupCompletedEvent.Raise();
  EXPECT_TRUE(log.Contains("Playing clip not found: 0"));
  EXPECT_TRUE(m.MusicSource()->isPlaying());
  EXPECT_EQ(m.MusicSource()->clip()->name(), "MenuMusic");
  m.PlayMainMenuClip(3);
  m.PlayLoadingClip(0);
  EXPECT_TRUE(log.Contains("Music clip not found: 3"));
  EXPECT_TRUE(log.Contains("Loading clip not found: 0"));
  EXPECT_EQ(m.MusicSource()->clip()->name(), "MenuMusic");
}

}  // namespace
}  // namespace vx::test
