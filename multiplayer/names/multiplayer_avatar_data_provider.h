#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "foundation/interfaces/opponent_avatar.h"
#include "foundation/store/data_serializer.h"
#include "multiplayer/multiplayer_content.h"

namespace corvane {

// The avatars an online player can show: the list, the lookups by type and the player's own pick
// ("pvp_avatar"), and the online opponent's pictures for the duel's intro. Kept across scene loads;
// a second copy destroys itself.
class MultiplayerAvatarDataProvider : public engine::Component, public OpponentAvatar {
 public:
  using OpponentAvatar::kObjectName;
  static constexpr CharacterSkinType kFallbackAvatar = CharacterSkinType::Alien_1;
  static constexpr const char* kSelectedAvatarKey = "pvp_avatar";

  // Scene data; empty takes the content's list.
  std::vector<AvatarData> avatar_data;
  std::map<CharacterSkinType, AvatarData> type_to_config;

  // The stored pick; missing, None or not in the list reads as Alien_1.
  const AvatarData& GetSelectedAvatarData();
  void SetSelectedAvatar(CharacterSkinType character_skin_type);
  // A type the list does not hold (a peer's None or an avatar of a later version) is drawn as
  // Alien_1.
  const AvatarData& GetAvatarData(CharacterSkinType character_skin_type) const;
  const EnemyConfig& GetEnemyConfig(CharacterSkinType character_skin_type) const;
  // Any entry of the list, the one already shown included.
  CharacterSkinType GetRandomAvatarFromList();

  // The stored pick as its number.
  static DataSerializer<int> GetSelectedAvatarDataSerializer(engine::Engine& engine);

  // The avatar of the online duel's opponent; nullopt outside an online duel.
  std::optional<AvatarIntroPictures> GetOpponentIntroPictures() const override;

  void Awake() override;
};

}  // namespace corvane
