#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/wall_clock.h"
#include "foundation/store/data_serializer.h"
#include "foundation/store/json_types.h"

namespace corvane {

// The video loot's recharge: usable once per 15 minutes, the last use kept in "shop_rv_charge"
// (UTC). A process-wide object of the first scene, shared by every video loot card.
class ShopRVCharge : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "ShopRVCharge";
  static constexpr const char* kKey = "shop_rv_charge";
  static constexpr std::chrono::seconds kRechargeTime{15 * 60};

  engine::DateTime start_datetime;  // the minimum date: never used

  void Awake() override;

  bool CanUse();
  // Between 0 and the recharge time, whole seconds left (14:59 within the first second).
  std::chrono::seconds GetTimeLeftToRecharge();
  // False (and nothing changes) while recharging.
  bool Consume();
  // Undoes a Consume whose loot could not be granted: the last use is `last_use` again.
  void GiveBack(engine::DateTime last_use);
  // "m:ss", such as 14:05.
  static std::string FormatTimeLeft(std::chrono::seconds left);

  static DataSerializer<engine::DateTime> GetTimeSerializer(engine::Engine& engine) {
    return DataSerializer<engine::DateTime>(engine, kKey);
  }

 private:
  // A clock set back before the last use would make the wait longer than the recharge; the
  // recharge then counts from now.
  double Elapsed();
};

}  // namespace corvane
