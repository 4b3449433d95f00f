/*
 * Resolves avatar numbers and types to the data that draws them. Awake fills a map from the avatar
 * list, and the lookups by type go through GetAvatarData, which puts Alien_1 in place of a type
 * the map lacks. The player's pick is stored as a bare number and judged only when it is read
 * back.
 */
#include "multiplayer/names/multiplayer_avatar_data_provider.h"

#include <stdexcept>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"

namespace corvane {

void MultiplayerAvatarDataProvider::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  if (avatar_data.empty()) avatar_data = LoadedMultiplayerContent(engine()).avatars;
  // The map holds copies, so a later change to avatar_data does not reach the lookups; of two
  // entries with one type the last wins.
  for (const AvatarData& avatar : avatar_data) type_to_config[avatar.type] = avatar;
}

DataSerializer<int> MultiplayerAvatarDataProvider::GetSelectedAvatarDataSerializer(
    engine::Engine& engine) {
  return DataSerializer<int>(engine, kSelectedAvatarKey);
}

const AvatarData& MultiplayerAvatarDataProvider::GetSelectedAvatarData() {
  // Zero is None, so a failed read ends at the fallback, just like a stored 60, which is outside
  // the enumeration.
  int stored = 0;
  try {
    stored = GetSelectedAvatarDataSerializer(engine()).LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not read the chosen avatar: ") + error.what());
  }
  const auto type = CharacterSkinTypeFromNumber(stored);
  return GetAvatarData(type.value_or(kFallbackAvatar));
}

void MultiplayerAvatarDataProvider::SetSelectedAvatar(CharacterSkinType character_skin_type) {
  try {
    GetSelectedAvatarDataSerializer(engine()).Save(static_cast<int>(character_skin_type));
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not store the chosen avatar: ") + error.what());
  }
}

const AvatarData& MultiplayerAvatarDataProvider::GetAvatarData(
    CharacterSkinType character_skin_type) const {
  if (const auto found = type_to_config.find(character_skin_type); found != type_to_config.end()) {
    return found->second;
  }
  if (const auto fallback = type_to_config.find(kFallbackAvatar); fallback != type_to_config.end()) {
    return fallback->second;
  }
  // Reached while the map is still empty, as before Awake, or when scene data leaves Alien_1 out.
  throw std::logic_error("the avatar list has no " + CharacterSkinTypeName(kFallbackAvatar));
}

const EnemyConfig& MultiplayerAvatarDataProvider::GetEnemyConfig(
    CharacterSkinType character_skin_type) const {
  return GetAvatarData(character_skin_type).enemy_config;
}

CharacterSkinType MultiplayerAvatarDataProvider::GetRandomAvatarFromList() {
  if (avatar_data.empty()) return kFallbackAvatar;
  const int index = engine().platform().random().Range(0, static_cast<int>(avatar_data.size()));
  return avatar_data[static_cast<std::size_t>(index)].type;
}

std::optional<AvatarIntroPictures> MultiplayerAvatarDataProvider::GetOpponentIntroPictures() const {
  // The cast gives null both without a controller and with one of another kind. The opponent's
  // record is read on first demand, so the pictures do not depend on the duel's Start having run.
  auto* const duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine()));
  if (duel == nullptr) return std::nullopt;
  const AvatarData& avatar = GetAvatarData(duel->GetEnemyMultiplayerConfig().character_skin);
  return AvatarIntroPictures{avatar.all_black_sprite, avatar.colored_outline_sprite};
}

}  // namespace corvane
