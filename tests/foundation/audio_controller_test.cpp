/*
 * Checks the sound manager from its content file to the channels it plays on. Most tests call
 * Open, which loads a scene holding one AudioController and runs a frame, then act on the
 * controller and compare what the recording sink noted: the operations in order, and each
 * channel's present state. Time moves only as frames are run, so fades and cooldowns are tested by
 * stepping frames. Clearing the records first leaves the start-up sounds out of a count.
 */
#include "foundation/audio/audio_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/files.h"
#include "foundation/audio/audio_content.h"
#include "foundation/audio/audio_pool_container.h"
#include "foundation/audio/audio_settings_controller.h"
#include "foundation/managers.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "tests/support/test_support.h"

namespace corvane {
namespace {

using engine::RecordingAudioSink;
using testing::HeadlessTest;
using testing::LogCapture;

// Each theme has its own volume, so a volume check also tells which theme a channel is playing.
const SceneTheme kMap{"map", "music/map", 0.8f};
const SceneTheme kDuel{"game_scene", "music/duel", 0.5f};
const SceneTheme kShop{"shop_music", "music/shop", 1.0f};

class AudioControllerTest : public HeadlessTest {
 protected:
  // The provider is in place before any scene loads, since the sound settings live in the store.
  void SetUp() override { CreateManager<KilnApplicationDataProvider>(engine()); }

  // Builds `scene` holding one manager; `setup` fills its scene data before it wakes. By default
  // the manager has a few themes and a GenClick pool, and reads no content file.
  AudioController& Open(const std::string& scene,
                        std::function<void(AudioController&)> setup = nullptr) {
    // `setup` is captured by value because the engine keeps this function after Open has returned.
    // It runs after the defaults are set, so it can add to them or clear them, and before the
    // frame below.
    engine().RegisterScene(scene, [setup](engine::Engine& e) {
      auto& controller = CreateManager<AudioController>(e);
      controller.content_file.clear();
      controller.scene_themes = {kMap, kDuel, kShop};
      controller.audio_pools = {{AudioSourceType::GenClick, {"click_a", "click_b", "click_c"}}};
      if (setup) setup(controller);
    });
    engine().LoadSceneNow(scene);
    RunFrames(1);
    return *Find<AudioController>(engine());
  }

  RecordingAudioSink& recorder() { return backend().recorder(); }

  // Returns copies in the order they were recorded, so the result stays usable after ClearRecords.
  std::vector<RecordingAudioSink::Record> Records(RecordingAudioSink::Op op) {
    std::vector<RecordingAudioSink::Record> found;
    for (const auto& record : recorder().records()) {
      if (record.op == op) found.push_back(record);
    }
    return found;
  }

  // Runs frames for about `seconds` of game time.
  void RunSeconds(double seconds) {
    // Adding 0.5 before the cut to int rounds to the nearest frame; a quotient just under 36 gives
    // 36 frames instead of 35.
    RunFrames(static_cast<int>(seconds / engine::HeadlessBackend::kFrameDelta + 0.5));
  }

  // Looks the channel up anew at each call, because a theme change moves the active theme to
  // another channel. The result is null when no theme is active, so use it only where one must be
  // playing.
  const RecordingAudioSink::Channel* ThemeChannel(AudioController& controller) {
    return controller.active_theme_channel
               ? recorder().channel(controller.active_theme_channel->channel())
               : nullptr;
  }
};

// The default themes and pools are cleared so that everything found below comes from the shipped
// file, which must load without a warning or an error.
TEST_F(AudioControllerTest, ShippedContentGivesEveryFieldItsPlayerAndLeavesTheTenKindsOut) {
  LogCapture log;
  AudioController& controller = Open("map", [](AudioController& c) {
    c.content_file = "audio.json";
    c.scene_themes.clear();
    c.audio_pools.clear();
  });
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  const std::set<AudioSourceType> unplayed = {
      AudioSourceType::ShieldBlock, AudioSourceType::BossIntroVocals,
      AudioSourceType::TitaniumHat, AudioSourceType::GoodolDynamite,
      AudioSourceType::IronBoot,    AudioSourceType::CactusLauncher,
      AudioSourceType::Cactield,    AudioSourceType::FilmCamera,
      AudioSourceType::Megaphone,   AudioSourceType::UnlockParticleLoop};
  // Walks the whole enum, so a kind added later without a player fails here unless it is listed
  // above.
  for (int value = 0; value < kAudioSourceTypeCount; ++value) {
    const auto kind = static_cast<AudioSourceType>(value);
    SCOPED_TRACE(std::string(AudioSourceTypeName(kind)));
    AudioPoolPlayer* const player = controller.GetAudioPoolPlayerFromCache(kind);
    // Comparing the two answers catches both mistakes: a listed kind that has a player, and an
    // unlisted kind that has none.
    EXPECT_EQ(player == nullptr, unplayed.contains(kind));
    if (player == nullptr) continue;
    EXPECT_EQ(player->kind(), kind);
    EXPECT_FALSE(player->pool.empty());
    ASSERT_TRUE(player->audio_channel);
    EXPECT_EQ(player->audio_channel->game_object().name(),
              std::string(AudioSourceTypeName(kind)) + "Channel");
  }
  // Some fields share another kind's player. The ShieldBlock field is filled although the kind of
  // that name has no player of its own, while TitaniumHat, also one of the ten, stays null.
  EXPECT_EQ(controller.ShieldBlock, controller.EnemyShieldBlock);
  EXPECT_EQ(controller.EncounterLoadButton,
            controller.GetAudioPoolPlayerFromCache(AudioSourceType::Load));
  EXPECT_EQ(controller.GenClick, controller.GetAudioPoolPlayerFromCache(AudioSourceType::GenClick));
  EXPECT_EQ(controller.TitaniumHat, nullptr);
  // The first theme of the list plays where a scene has none of its own.
  EXPECT_EQ(controller.GetSceneThemeByName("no_such_scene").scene_name, "map");
  // An unknown name falls back to the first theme, so getting a theme back proves nothing; its
  // scene_name has to match. For "map", the first theme itself, the fallback would match too.
  for (const char* name : {"map", "shop_music", "pvp_music", "pvp_loop", "searching_music",
                           "game_over", "saga_boss_fight", "final_bullet", "LootHorse",
                           "game_scene", "game_shop_scene", "unlock_receive_scene"}) {
    EXPECT_EQ(controller.GetSceneThemeByName(name).scene_name, name);
  }
}

// Each text has a single fault, and the error must give the path to it, with list positions
// counted from 0: a number as the first clip is reported at /pools/GenClick/clips/0. The last two
// cases are a scene that names an unlisted theme, and a scene whose name a listed theme already
// has.
TEST_F(AudioControllerTest, ContentErrorsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* field;
  };
  const std::string themes = R"("themes": [{"name": "map", "clip": "m", "volume": 0.5}])";
  const Case cases[] = {
      {R"({"pools": {"Gunshot": {"clips": ["a"], "volume": 1}}, )"
       "THEMES}",
       "/pools/Gunshot"},
      {R"({"pools": {"GenClick": {"volume": 1}}, )"
       "THEMES}",
       "/pools/GenClick/clips"},
      {R"({"pools": {"GenClick": {"clips": ["a"]}}, )"
       "THEMES}",
       "/pools/GenClick/volume"},
      {R"({"pools": {"GenClick": {"clips": [], "volume": 1}}, )"
       "THEMES}",
       "/pools/GenClick/clips"},
      {R"({"pools": {"GenClick": {"clips": ["a"], "volume": 1.5}}, )"
       "THEMES}",
       "/pools/GenClick/volume"},
      {R"({"pools": {"GenClick": {"clips": [3], "volume": 1}}, )"
       "THEMES}",
       "/pools/GenClick/clips/0"},
      {R"({"pools": {}})", "/themes"},
      {R"({"pools": {}, "themes": []})", "/themes"},
      {R"({"pools": {}, "themes": [{"name": "map", "volume": 1}]})", "/themes/0/clip"},
      {R"({"pools": {}, "themes": [{"name": "map", "clip": "a", "volume": 1},
                                   {"name": "map", "clip": "b", "volume": 1}]})",
       "/themes/1/name"},
      {R"({"pools": {}, )"
       "THEMES"
       R"(, "scenes": {"game_scene": "duel"}})",
       "/scenes/game_scene"},
      {R"({"pools": {}, )"
       "THEMES"
       R"(, "scenes": {"map": "map"}})",
       "/scenes/map"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Puts a valid theme list in place of the marker, so that the reader has nothing to complain
    // of but the case's own fault. Texts without the marker test the themes themselves.
    if (const auto at = text.find("THEMES"); at != std::string::npos) text.replace(at, 6, themes);
    SCOPED_TRACE(text);
    try {
      ReadAudioContent(engine::ParseContent(text, "audio.json"));
      // Without this line, content that is wrongly accepted would pass the test unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& error) {
      EXPECT_EQ(error.file(), "audio.json");
      EXPECT_EQ(error.field(), c.field) << error.what();
    }
  }
}

// The entry for game_scene becomes a third theme with its own scene name and the clip and volume
// of "duel". It comes after the listed themes, so "map" stays first and remains the fallback for
// scenes without a theme.
TEST_F(AudioControllerTest, SceneEntriesBecomeThemesAfterTheListedOnes) {
  const AudioContent content = ReadAudioContent(engine::ParseContent(
      R"({"pools": {"GenClick": {"clips": ["a", "b"], "volume": 0.25}},
          "themes": [{"name": "map", "clip": "music/map", "volume": 0.5},
                     {"name": "duel", "clip": "music/duel", "volume": 0.7}],
          "scenes": {"game_scene": "duel"}})",
      "audio.json"));
  ASSERT_EQ(content.audio_pools.size(), 1u);
  EXPECT_EQ(content.audio_pools[0].pool, (std::vector<std::string>{"a", "b"}));
  // The volume is kept apart from the clips, in the source configs.
  EXPECT_FLOAT_EQ(content.audio_source_configs[0].volume, 0.25f);
  ASSERT_EQ(content.scene_themes.size(), 3u);
  EXPECT_EQ(content.scene_themes[0], (SceneTheme{"map", "music/map", 0.5f}));
  EXPECT_EQ(content.scene_themes[2], (SceneTheme{"game_scene", "music/duel", 0.7f}));
}

// The added heart pool joins the default GenClick pool, which leaves 122 - 2 = 120 kinds to warn
// about. A kind without clips still gets a player, so callers may use ErrorButton without a null
// check; playing it records nothing.
TEST_F(AudioControllerTest, AKindWithoutClipsGetsASilentPlayerAndTheLaterKindsStillPlay) {
  LogCapture log;
  AudioController& controller = Open("map", [](AudioController& c) {
    c.audio_pools.push_back({AudioSourceType::PVPCodeHeart, {"heart"}});
  });
  // 122 kinds are made; two have clips.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 120);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "sound kind 'Load'"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "sound kind 'GenClick'"));
  ASSERT_NE(controller.ErrorButton, nullptr);
  ASSERT_NE(controller.PVPCodeHeart, nullptr);
  recorder().ClearRecords();
  controller.ErrorButton->PlayOneshot();
  controller.PVPCodeHeart->PlayOneshot();
  const auto shots = Records(RecordingAudioSink::Op::OneShot);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "heart");
}

// The scene is built by hand because the child must hang under the manager's object before the
// manager wakes. After one frame its pool has moved into the manager's map and the child object is
// gone.
TEST_F(AudioControllerTest, AContainerChildAddsItsPoolsAndGoes) {
  engine().RegisterScene("map", [](engine::Engine& e) {
    auto& object = e.CreateObject(std::string(AudioController::kObjectName));
    auto& controller = object.AddComponent<AudioController>();
    controller.content_file.clear();
    controller.scene_themes = {kMap};
    auto& child = e.CreateObject("Pools", &object);
    child.AddComponent<AudioPoolContainer>().audio_pools = {{AudioSourceType::Wistle, {"whistle"}}};
  });
  engine().LoadSceneNow("map");
  RunFrames(1);
  AudioController& controller = *Find<AudioController>(engine());
  EXPECT_EQ(controller.audio_source_to_audio_pool.at(AudioSourceType::Wistle),
            (std::vector<std::string>{"whistle"}));
  EXPECT_EQ(controller.game_object().FindChild("Pools"), nullptr);
}

// The defaults already hold a GenClick pool, so the added one is the second. The failure shows up
// in the log and not as an exception, and the capture has to exist before Open, because the
// message comes while the scene loads.
TEST_F(AudioControllerTest, DuplicateSceneDataFailsTheWakeUp) {
  LogCapture log;
  Open("map", [](AudioController& c) {
    c.audio_pools.push_back({AudioSourceType::GenClick, {"again"}});
  });
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "two clip pools for the sound kind 'GenClick'"));
}

TEST_F(AudioControllerTest, PlaysARandomClipOfThePoolWithATenMillisecondCooldown) {
  AudioController& controller = Open("map");
  recorder().ClearRecords();
  controller.GenClick->PlayOneshot();
  controller.GenClick->PlayOneshot();  // same instant: within the cooldown
  EXPECT_EQ(Records(RecordingAudioSink::Op::OneShot).size(), 1u);

  // One shot from before the loop and 60 from within it make 61. If the three clips are drawn
  // evenly, the chance that one of them is never heard is about 3 x (2/3)^61, far below one in a
  // billion.
  std::set<std::string> heard;
  for (int play = 0; play < 60; ++play) {
    RunFrames(1);  // a frame is longer than the cooldown
    controller.GenClick->PlayOneshot();
  }
  const auto shots = Records(RecordingAudioSink::Op::OneShot);
  EXPECT_EQ(shots.size(), 61u);
  for (const auto& shot : shots) heard.insert(shot.clip);
  EXPECT_EQ(heard, (std::set<std::string>{"click_a", "click_b", "click_c"}));
  // Other kinds keep their own cooldown and channel.
  EXPECT_EQ(shots[0].channel, shots[1].channel);
}

// The cooldown counts scaled game time. Ten frames at time scale 0 do not move it, so the second
// request is still refused; a single frame at normal speed is enough to end it.
TEST_F(AudioControllerTest, TheCooldownStandsStillWhileTimeIsStopped) {
  AudioController& controller = Open("map");
  recorder().ClearRecords();
  controller.GenClick->PlayOneshot();
  engine().time().set_time_scale(0);
  RunFrames(10);
  controller.GenClick->PlayOneshot();
  EXPECT_EQ(Records(RecordingAudioSink::Op::OneShot).size(), 1u);
  engine().time().set_time_scale(1);
  RunFrames(1);
  controller.GenClick->PlayOneshot();
  EXPECT_EQ(Records(RecordingAudioSink::Op::OneShot).size(), 2u);
}

TEST_F(AudioControllerTest, SfxOffSilencesOneShotsAndIsSaved) {
  AudioController& controller = Open("map");
  recorder().ClearRecords();
  AudioSettingsController::SetSfx(engine(), false);
  controller.GenClick->PlayOneshot();
  EXPECT_TRUE(Records(RecordingAudioSink::Op::OneShot).empty());
  EXPECT_EQ(nlohmann::json::parse(*engine::ReadFile(StorePath(engine(), "audio_settings"))),
            nlohmann::json::parse(R"({"sfx":false,"music":true})"));

  // No frame has run since the silenced request, yet this one sounds: a request made while effects
  // are off does not start the cooldown.
  AudioSettingsController::SetSfx(engine(), true);
  controller.GenClick->PlayOneshot();
  EXPECT_EQ(Records(RecordingAudioSink::Op::OneShot).size(), 1u);
}

// The condition is read again as frames run, so a change of `pouring` takes a frame to be heard.
// Switching effects off stops the loop at once, while switching them on again waits for the next
// frame.
TEST_F(AudioControllerTest, ALoopingSoundFollowsItsConditionWhileSfxIsOn) {
  AudioController& controller = Open("map", [](AudioController& c) {
    c.audio_pools.push_back({AudioSourceType::LootCoinLoop, {"coins"}});
  });
  bool pouring = false;
  AudioLoopPlayer& loop =
      controller.AddAudioLoopPlayer(AudioSourceType::LootCoinLoop, [&pouring] { return pouring; });
  // True only while the sink has the channel playing the right clip as a loop; a channel that is
  // gone counts as silent.
  const auto on_channel = [&] {
    const auto* channel = recorder().channel(loop.audio_channel->channel());
    return channel != nullptr && channel->playing && channel->loop && channel->clip == "coins";
  };
  RunFrames(2);
  EXPECT_FALSE(on_channel());
  pouring = true;
  RunFrames(1);
  EXPECT_TRUE(on_channel());
  AudioSettingsController::SetSfx(engine(), false);
  EXPECT_FALSE(on_channel());
  RunFrames(2);
  EXPECT_FALSE(on_channel());
  AudioSettingsController::SetSfx(engine(), true);
  RunFrames(1);
  EXPECT_TRUE(on_channel());
  pouring = false;
  RunFrames(1);
  EXPECT_FALSE(on_channel());
}

// Music off sets the channel's mute flag and leaves playback and volume alone. That is why the
// shop theme, started while muted, is at its full volume as soon as music comes back.
TEST_F(AudioControllerTest, MusicOffMutesTheThemeWhichPlaysOnSilently) {
  AudioController& controller = Open("map");
  RunSeconds(0.6);
  const int channel = controller.active_theme_channel->channel();
  AudioSettingsController::SetMusic(engine(), false);
  EXPECT_TRUE(recorder().channel(channel)->mute);
  EXPECT_TRUE(recorder().IsPlaying(channel));

  // A theme started while music is off starts muted.
  controller.ChangeTheme(kShop, 0);
  EXPECT_TRUE(ThemeChannel(controller)->mute);
  EXPECT_TRUE(ThemeChannel(controller)->playing);

  AudioSettingsController::SetMusic(engine(), true);
  EXPECT_FALSE(ThemeChannel(controller)->mute);
  EXPECT_FLOAT_EQ(ThemeChannel(controller)->volume, kShop.volume_to_set);
}

TEST_F(AudioControllerTest, SettingsComeFromTheStoreAndADamagedFileCountsAsMissing) {
  DataSerializer<AudioSettings>(engine(), "audio_settings").Save({true, false});
  EXPECT_EQ(AudioSettingsController::GetSettings(engine()), (AudioSettings{true, false}));

  Restart();
  CreateManager<KilnApplicationDataProvider>(engine());
  // The broken JSON is written before the settings are first read after the restart. Reading it
  // gives the defaults, both on, and moves the file aside under a new name, so its content is
  // kept.
  engine::WriteFileAtomic(StorePath(engine(), "audio_settings"), "{\"sfx\": 3");
  LogCapture log;
  EXPECT_EQ(AudioSettingsController::GetSettings(engine()), (AudioSettings{true, true}));
  EXPECT_FALSE(std::filesystem::exists(StorePath(engine(), "audio_settings")));
  EXPECT_TRUE(std::filesystem::exists(StorePath(engine(), "audio_settings") + ".damaged"));
}

TEST_F(AudioControllerTest, StartsTheSceneThemeAndFadesItIn) {
  AudioController& controller = Open("game_scene");
  ASSERT_TRUE(controller.active_theme);
  EXPECT_EQ(controller.active_theme->theme_audio, "music/duel");
  EXPECT_EQ(controller.active_theme_channel->game_object().name(), "music/duelTheme");
  const auto plays = Records(RecordingAudioSink::Op::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_TRUE(controller.in_theme_fade_in);

  // About half of the fade has passed here, so the volume should be near half of 0.5. The wide
  // bounds leave room for the frame Open has already run and for rounding to whole frames.
  RunSeconds(0.25);
  const float halfway = ThemeChannel(controller)->volume;
  EXPECT_GT(halfway, 0.1f);
  EXPECT_LT(halfway, 0.4f);
  RunSeconds(0.3);
  EXPECT_FALSE(controller.in_theme_fade_in);
  EXPECT_FLOAT_EQ(ThemeChannel(controller)->volume, kDuel.volume_to_set);
}

// No theme is named "intro", so the first in the list plays. The next scene registers an empty
// builder: the manager that survives the load must switch themes by itself, using its own list.
TEST_F(AudioControllerTest, ASceneWithoutItsOwnThemePlaysTheFirstOneAndSceneLoadsSwitch) {
  AudioController& controller = Open("intro");
  EXPECT_EQ(controller.active_theme->scene_name, "map");
  engine().RegisterScene("game_scene", [](engine::Engine&) {});
  engine().LoadScene("game_scene");
  RunFrames(2);
  ASSERT_EQ(Find<AudioController>(engine()), &controller);
  EXPECT_EQ(controller.active_theme->scene_name, "game_scene");
}

// The fade-in has to be over first, since a request during it restarts the theme. After that,
// neither a direct request nor the choice by scene may record anything, not even a volume change.
TEST_F(AudioControllerTest, AskingForThePlayingThemeChangesNothing) {
  AudioController& controller = Open("map");
  RunSeconds(0.6);
  recorder().ClearRecords();
  const int channel = controller.active_theme_channel->channel();
  controller.ChangeTheme(controller.GetSceneThemeByName("map"), 500);
  controller.ChangeThemeByScene();
  RunSeconds(0.6);
  EXPECT_TRUE(recorder().records().empty());
  EXPECT_EQ(controller.active_theme_channel->channel(), channel);
  EXPECT_FLOAT_EQ(recorder().channel(channel)->volume, kMap.volume_to_set);
}

TEST_F(AudioControllerTest, AskingAgainDuringTheFadeInRestartsOnANewChannel) {
  AudioController& controller = Open("map");
  RunSeconds(0.2);
  const int first = controller.active_theme_channel->channel();
  const float reached = recorder().channel(first)->volume;
  recorder().ClearRecords();

  controller.ChangeTheme(kMap, 500);
  const int second = controller.active_theme_channel->channel();
  EXPECT_NE(second, first);
  EXPECT_EQ(Records(RecordingAudioSink::Op::Play).size(), 1u);
  // The half-faded channel fades out from the full volume of its theme, then goes.
  RunSeconds(0.1);
  // With linear half-second fades, the old channel had reached about 0.32 and now stands near
  // 0.64, four fifths of its theme's 0.8. Had it faded from where it was, it would be below
  // `reached`.
  ASSERT_NE(recorder().channel(first), nullptr);
  EXPECT_GT(recorder().channel(first)->volume, reached);
  RunSeconds(0.5);
  EXPECT_EQ(recorder().channel(first), nullptr);
  EXPECT_FLOAT_EQ(recorder().channel(second)->volume, kMap.volume_to_set);
}

// The 0 means no fade-in, so the new theme starts at full volume. It does not shorten the old
// theme's fade-out: halfway through, that channel is near 0.4, and once silent it is removed.
TEST_F(AudioControllerTest, AChangeWithoutFadeIsAtFullVolumeAtOnceWhileTheOldFadesOut) {
  AudioController& controller = Open("map");
  RunSeconds(0.6);
  const int old_channel = controller.active_theme_channel->channel();

  controller.ChangeTheme(kShop, 0);
  EXPECT_FLOAT_EQ(ThemeChannel(controller)->volume, kShop.volume_to_set);
  EXPECT_FALSE(controller.in_theme_fade_in);
  RunSeconds(0.25);
  const float fading = recorder().channel(old_channel)->volume;
  EXPECT_GT(fading, 0.2f);
  EXPECT_LT(fading, 0.6f);
  RunSeconds(0.3);
  EXPECT_EQ(recorder().channel(old_channel), nullptr);
  EXPECT_EQ(controller.active_theme->scene_name, "shop_music");
}

// The interrupted fade-in leaves in_theme_fade_in set, even though the shop theme started at full
// volume. The second request therefore counts as one made during a fade-in and opens a new
// channel. In the test above the map's fade had finished, so the flag was clear.
TEST_F(AudioControllerTest, AFadeInCutShortLeavesTheNextRequestForThatThemeRestartingIt) {
  AudioController& controller = Open("map");
  RunSeconds(0.1);
  controller.ChangeTheme(kShop, 0);  // cuts the map fade-in short
  EXPECT_TRUE(controller.in_theme_fade_in);
  const int shop = controller.active_theme_channel->channel();
  controller.ChangeTheme(kShop, 0);
  EXPECT_NE(controller.active_theme_channel->channel(), shop);
}

TEST_F(AudioControllerTest, MuteFadesTheThemeOutAndASecondMuteDoesNothing) {
  AudioController& controller = Open("map");
  RunSeconds(0.6);
  const int channel = controller.active_theme_channel->channel();
  controller.MuteTheme();
  controller.MuteTheme();
  RunSeconds(0.25);
  const float fading = recorder().channel(channel)->volume;
  EXPECT_GT(fading, 0.2f);
  EXPECT_LT(fading, 0.6f);
  RunSeconds(0.3);
  // Muting ends in two steps. First the volume reaches 0 and the active theme is cleared, while
  // the silent channel still exists; about half a second later the channel goes too.
  EXPECT_FALSE(controller.active_theme);
  EXPECT_FALSE(controller.active_theme_channel);
  EXPECT_FLOAT_EQ(recorder().channel(channel)->volume, 0.0f);
  RunSeconds(0.5);
  EXPECT_EQ(recorder().channel(channel), nullptr);

  // With no active theme, a mute must do nothing, and 1.2 seconds is longer than the fade and the
  // removal take together.
  recorder().ClearRecords();
  controller.MuteTheme();
  RunSeconds(1.2);
  EXPECT_TRUE(recorder().records().empty());
  EXPECT_FALSE(controller.active_theme);

  // After a finished mute the same theme starts again.
  controller.ChangeTheme(kMap, 0);
  EXPECT_EQ(Records(RecordingAudioSink::Op::Play).size(), 1u);
}

// The request comes while the mute is still fading, so the theme is taken back on the same channel
// and returns to full volume. The 1.5 seconds outlast the mute's fade and its later channel
// removal, which shows that neither is still pending.
TEST_F(AudioControllerTest, AskingForTheThemeDuringAMuteKeepsItPlaying) {
  AudioController& controller = Open("map");
  RunSeconds(0.6);
  const int channel = controller.active_theme_channel->channel();
  controller.MuteTheme();
  RunSeconds(0.2);
  controller.ChangeTheme(kMap, 500);
  RunSeconds(1.5);
  ASSERT_NE(recorder().channel(channel), nullptr);
  EXPECT_TRUE(recorder().IsPlaying(channel));
  EXPECT_FLOAT_EQ(recorder().channel(channel)->volume, kMap.volume_to_set);
  EXPECT_EQ(controller.active_theme->scene_name, "map");
}

// The second manager is given no themes. The switch to the game_scene theme can therefore only
// come from the first one, which is still the same object after the load.
TEST_F(AudioControllerTest, ASecondManagerDestroysItselfAndTheFirstSurvivesSceneLoads) {
  AudioController& first = Open("map");
  engine().RegisterScene("game_scene", [](engine::Engine& e) {
    auto& second = CreateManager<AudioController>(e);
    second.content_file.clear();
  });
  engine().LoadScene("game_scene");
  RunFrames(2);
  EXPECT_EQ(engine().CountLive<AudioController>(), 1);
  EXPECT_EQ(Find<AudioController>(engine()), &first);
  EXPECT_EQ(first.active_theme->scene_name, "game_scene");
}

}  // namespace
}  // namespace corvane
