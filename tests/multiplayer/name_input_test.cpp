/*
 * Drives the name field and the avatar button through a headless engine and checks what shows on
 * screen and what is saved. The fixture creates the managers and one input, Type plays a scripted
 * keyboard session into it, and Stored reads the saved name back. The name test is one long run on
 * a single input, so its steps depend on their order: the check after the refused name expects the
 * name that the first step stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/names/multiplayer_name_input.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"
#include "tests/support/test_support.h"

namespace corvane::testing {
namespace {

class NameInputTest : public HeadlessTest {
 protected:
  NameInputTest() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    CreateManager<KilnApplicationDataProvider>(engine());
    CreateManager<InputController>(engine());
    CreateManager<MultiplayerAvatarDataProvider>(engine());
  }
  MultiplayerNameInput& AddInput() {
    engine::GameObject& object = engine().CreateObject("NameInput");
    auto& input = object.AddComponent<MultiplayerNameInput>();
    input.name = &engine().CreateObject("Name", &object).AddComponent<engine::UIText>();
    // The text component is attached before this first frame, so the input does not run a frame
    // without it.
    RunFrames(1);
    return input;
  }
  // Opens the keyboard, types, and closes it with the key.
  void Type(MultiplayerNameInput& input, const std::string& text, int closing_key) {
    input.OnClickWrapper();
    // The session takes three frames from the next one on: text, Backspace, closing key.
    // RunFrames(3) below plays exactly these, so one more scripted key needs one more frame.
    const std::int64_t frame = engine().time().frame_count() + 1;
    script().Text(frame, text);
    script().Key(frame + 1, engine::key::Backspace);
    script().Key(frame + 2, closing_key);
    RunFrames(3);
  }
  // Returns nullopt when nothing was ever saved, which keeps that case apart from a saved empty
  // name.
  std::optional<std::string> Stored() {
    const auto store = MultiplayerScreenController::GetMultiplayerNameSerializer(engine());
    if (!store.Exists()) return std::nullopt;
    return store.LoadOrDefault();
  }
};

TEST_F(NameInputTest, TypedNamesAreFilteredCutAndStored) {
  EXPECT_TRUE(MultiplayerNameInput::ShouldDisplayOnStart(engine()));
  MultiplayerNameInput& input = AddInput();
  int changes = 0;
  input.name_change_event.Add([&] { ++changes; });
  // The Backspace takes the last code point, an accent of two bytes.
  Type(input, "Abcdefghijklmnopqrst\xC3\xA9", engine::key::Return);
  EXPECT_FALSE(input.keyboard_open());
  EXPECT_TRUE(input.has_set_name);
  EXPECT_EQ(Stored(), "Abcdefghijkl");
  EXPECT_EQ(input.name->text, "Abcdefghijkl");
  EXPECT_EQ(changes, 1);

  // A refused word past the cut refuses the whole name; the stored one stays.
  input.name->text.clear();
  // The Backspace takes the exclamation mark. The first twelve characters, "Goodcowboy12", would
  // pass alone, so this fails if the cut runs before the filter.
  Type(input, "Goodcowboy12FUCKER!", engine::key::Return);
  EXPECT_FALSE(input.has_set_name);
  EXPECT_EQ(Stored(), "Abcdefghijkl");
  EXPECT_EQ(input.name->text, "Goodcowboy12FUCKER");

  // Escape brings the text before typing back.
  input.name->text = "Sam";
  Type(input, "Zed", engine::key::Escape);
  EXPECT_EQ(input.name->text, "Sam");
  EXPECT_EQ(Stored(), "Sam");

  // The Backspace leaves an empty name, which is accepted and saved. A saved empty name still
  // counts as a choice, so the input is not offered at the next start.
  input.name->text = "x";
  Type(input, "", engine::key::Return);
  EXPECT_EQ(Stored(), "");
  EXPECT_TRUE(input.has_set_name);
  EXPECT_FALSE(MultiplayerNameInput::ShouldDisplayOnStart(engine()));
}

TEST_F(NameInputTest, TheAvatarButtonDrawsAndStoresAnAvatar) {
  auto* avatars = Find<MultiplayerAvatarDataProvider>(engine());
  EXPECT_EQ(avatars->GetSelectedAvatarData().type, CharacterSkinType::Alien_1);
  engine::GameObject& object = engine().CreateObject("AvatarButton");
  auto& button = object.AddComponent<MultiplayerAvatarButton>();
  button.render = &object.AddComponent<engine::SpriteRenderer>();
  RunFrames(1);
  EXPECT_EQ(button.current_avatar, CharacterSkinType::Alien_1);
  // The test does not fix which avatar comes up; it compares the saved number and the sprite with
  // whatever the button now holds.
  button.OnClickWrapper();
  EXPECT_EQ(MultiplayerAvatarDataProvider::GetSelectedAvatarDataSerializer(engine()).Load(),
            static_cast<int>(button.current_avatar));
  EXPECT_EQ(button.render->sprite, avatars->GetAvatarData(button.current_avatar).enemy_config.GetSprite());
}

}  // namespace
}  // namespace corvane::testing
