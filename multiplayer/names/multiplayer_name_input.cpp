/*
 * Takes the player's typed online name through filter, cut and storage, and lets a second button
 * draw an avatar. A click only opens the typing state; each Update then edits the label from that
 * frame's input until Return or Escape closes it. Closing hands the label's text to SetName, whose
 * answer sets has_set_name, the flag CanExit reports, and decides whether name_change_event fires.
 * The avatar button keeps no typing state and works through the avatar data provider.
 */
#include "multiplayer/names/multiplayer_name_input.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/managers.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/multiplayer_avatar_data_provider.h"
#include "multiplayer/names/player_name.h"
#include "multiplayer/screens/multiplayer_screen_controller.h"

namespace corvane {
namespace {

// Drops the last code point of UTF-8 text.
void DropLastCodePoint(std::string& text) {
  // Continuation bytes (10xxxxxx) go until the lead byte has gone too: for C3 A9 the first pass
  // drops A9, the second drops C3 and stops. Empty text stays empty.
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) break;
  }
}

}  // namespace

bool MultiplayerNameInput::ShouldDisplayOnStart(engine::Engine& engine) {
  return !MultiplayerScreenController::GetMultiplayerNameSerializer(engine).Exists();
}

void MultiplayerNameInput::Start() {
  CustomButton::Start();
  const auto store = MultiplayerScreenController::GetMultiplayerNameSerializer(engine());
  // A name already in the store counts as set without passing the filter again.
  if (store.Exists() && name) {
    name->text = store.LoadOrDefault();
    has_set_name = true;
  }
}

void MultiplayerNameInput::OnClick() {
  // A second click while typing must not reach before_typing_, or Escape would bring back
  // half-typed text.
  if (keyboard_open_) return;
  keyboard_open_ = true;
  track_keyboard_close = true;
  before_typing_ = name ? name->text : std::string();
}

void MultiplayerNameInput::Update() {
  CustomButton::Update();
  if (!keyboard_open_ || !name) return;
  const engine::InputState& input = engine().input();
  // Backspaces come before the frame's typed text, so both in one frame replace the last
  // character.
  for (const int key : input.keys_down) {
    if (key == engine::key::Backspace) DropLastCodePoint(name->text);
  }
  // Text with a control character or malformed UTF-8 is dropped as a whole, not filtered character
  // by character.
  if (!input.text_entered.empty() && IsPrintableUtf8(input.text_entered)) {
    name->text += input.text_entered;
    if (name->text.size() > kMaxTypedBytes) name->text = CutName(name->text, kMaxTypedBytes);
  }
  bool closed = false;
  if (input.KeyDown(engine::key::Escape)) {
    // Cancelled: the text before typing comes back and is judged again, as a closed keyboard's.
    name->text = before_typing_;
    closed = true;
  }
  if (input.KeyDown(engine::key::Return)) closed = true;
  if (!closed) return;
  keyboard_open_ = false;
  // If the public flag was cleared while typing, the keyboard closes without judging or storing
  // the name.
  if (!track_keyboard_close) return;
  track_keyboard_close = false;
  if (SetName()) {
    has_set_name = true;
    name_change_event.Invoke();
  } else {
    has_set_name = false;
  }
}

bool MultiplayerNameInput::SetName() {
  const std::string typed = name ? name->text : std::string();
  // The filter sees the whole typed text, so a listed word beyond the cut still refuses the name.
  // On refusal the label keeps what was typed.
  if (LoadedMultiplayerContent(engine()).name_checker->Check(typed)) return false;
  const std::string cut = CutName(typed);
  if (name) name->text = cut;
  // A failed save counts like a refusal for the caller, though the label already shows the cut
  // name.
  try {
    MultiplayerScreenController::GetMultiplayerNameSerializer(engine()).Save(cut);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not store the player's name: ") + error.what());
    return false;
  }
  return true;
}

void MultiplayerAvatarButton::OnEnable() {
  CustomButton::OnEnable();
  if (auto* avatars = Find<MultiplayerAvatarDataProvider>(engine())) {
    const AvatarData& selected = avatars->GetSelectedAvatarData();
    current_avatar = selected.type;
    if (render) render->sprite = selected.enemy_config.GetSprite();
  }
}

void MultiplayerAvatarButton::OnClick() {
  auto* avatars = Find<MultiplayerAvatarDataProvider>(engine());
  // Without a provider nothing changes; a missing audio controller or player costs only the sound.
  if (avatars == nullptr) return;
  current_avatar = avatars->GetRandomAvatarFromList();
  if (const AudioController* audio = Find<AudioController>(engine())) {
    if (AudioPoolPlayer* player = audio->GetAudioPoolPlayerFromCache(AudioSourceType::PVPCharacterSelect)) {
      player->PlayOneshot();
    }
  }
  if (render) render->sprite = avatars->GetAvatarData(current_avatar).enemy_config.GetSprite();
  avatars->SetSelectedAvatar(current_avatar);
}

}  // namespace corvane
