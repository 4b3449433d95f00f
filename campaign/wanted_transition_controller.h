#pragma once

#include <string>
#include <vector>

#include "campaign/campaign_types.h"
#include "campaign/duel_decoration_content.h"
#include "engine/object.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/audio/audio_source_type.h"

namespace corvane {

// The boss introduction of the duel scene: for the special bosses and online duels a picture
// sequence, the boss's name called out and the boss music after a pause; for the other bosses
// only the boss music.
class WantedController;

class WantedTransitionController : public engine::Component {
 public:
  static constexpr const char* kBossTheme = "saga_boss_fight";
  static constexpr double kNameCallDelaySeconds = 3.5;
  static constexpr double kMusicDelaySeconds = 2.5;

  engine::Ref<WantedController> wanted_controller;
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::SpriteRenderer> boss_render;
  BossIntroClip intro_clip;
  // The opponent's pictures when the online mode has no avatar record for them.
  std::vector<std::string> default_avatar_sprites{"avatar_default_black", "avatar_default_outline"};
  int sprite_counter = 0;
  std::vector<std::string> multiplayer_intro_sprite;

  void Start() override;

  // Called by the intro clip's events: the next picture.
  void NextTransitionFrame();
  void BossName();
  engine::Routine DelayBossMusic();

  // The name call of a wanted's boss; none for a wanted that has none.
  static std::optional<AudioSourceType> BossNameSound(WantedType wanted);

 private:
  bool IsOnline() const;
  void LoadOpponentPictures();
};

}  // namespace corvane
