#include "multiplayer/streaks/multiplayer_streak_controller.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/managers.h"
#include "multiplayer/streaks/multiplayer_result.h"

namespace corvane {

DataSerializer<StreakData> MultiplayerStreakController::GetStreakDataSerializer(engine::Engine& engine) {
  return DataSerializer<StreakData>(engine, kStreakDataKey);
}

DataSerializer<MultiplayerResult> MultiplayerStreakController::GetMultiplayerResultSerializer(
    engine::Engine& engine) {
  return corvane::GetMultiplayerResultSerializer(engine);
}

void MultiplayerStreakController::SetMultiplayerResultSerializer(engine::Engine& engine,
                                                                 MultiplayerResult result) {
  corvane::SetMultiplayerResultSerializer(engine, result);
}

void MultiplayerStreakController::RemoveMultiplayerResult(engine::Engine& engine) {
  try {
    GetMultiplayerResultSerializer(engine).Remove();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not delete the online match's result: ") + error.what());
  }
}

void MultiplayerStreakController::Awake() {
  const DataSerializer<StreakData> store = GetStreakDataSerializer(engine());
  data = store.LoadOrDefault();
  if (data.HasJustRankedUp()) {
    // A rank-up whose chest a stop cut short is paid now.
    PayOwedChest();
  } else if (!store_detail::WritesHeld(engine(), store.path())) {
    // Nothing is owed, as stored: a chest paid before a stop that came before its settling is
    // done with. A record this run could not read may still owe it, so it is left then.
    if (StreakRewardPayer* payer = Find<StreakRewardPayer>(engine())) payer->SettleStreakChest();
  }
}

bool MultiplayerStreakController::Save() {
  const DataSerializer<StreakData> store = GetStreakDataSerializer(engine());
  if (store_detail::WritesHeld(engine(), store.path())) return false;
  try {
    store.Save(data);
    return true;
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not store the win streak: ") + error.what());
    return false;
  }
}

void MultiplayerStreakController::LogStreak() const {
  engine::Log::Info(std::to_string(GetRank()) + " - " + std::to_string(GetCurrentWinCount()) +
                    " " + std::to_string(GetNeededWinCountForNextRank()));
}

void MultiplayerStreakController::Add() {
  data.AddWin();
  Save();
  streak_changed_event.Invoke();
  LogStreak();
}

void MultiplayerStreakController::Reset() {
  data.ResetWinCount();
  Save();
  streak_changed_event.Invoke();
  LogStreak();
}

bool MultiplayerStreakController::ConsumeJustRankedUp() {
  data.ConsumeJustRankedUp();
  return Save();
}

bool MultiplayerStreakController::PayOwedChest() {
  if (!data.HasJustRankedUp()) return false;
  StreakRewardPayer* payer = Find<StreakRewardPayer>(engine());
  if (payer == nullptr) {
    engine::Log::Warning("A streak chest is owed and nobody can pay it yet");
    return false;
  }
  if (!payer->PayStreakChest(StreakData::ChestForRank(data.CompletedRank()))) {
    engine::Log::Warning("The owed streak chest could not be paid; it stays owed");
    return false;
  }
  // Settled only once the record says nothing is owed; else the next start asks again, and the
  // payer knows the chest as paid.
  if (ConsumeJustRankedUp()) payer->SettleStreakChest();
  return true;
}

std::string MultiplayerStreakController::GetStreakText() const {
  return FormatStreakText(GetCurrentWinCount(), GetNeededWinCountForNextRank());
}

const std::string& MultiplayerStreakController::GetSpriteForRank(int rank) const {
  return rank_sprite_list[static_cast<std::size_t>(((rank % StreakData::kRanks) + StreakData::kRanks) %
                                                   StreakData::kRanks)];
}

}  // namespace corvane
