/*
 * Keeps one stored time, the last use, and works out from it whether the loot may be used, how
 * long is left and how that wait reads as text. Consume overwrites the time, so a caller that may
 * need GiveBack has to copy start_datetime first.
 */
#include "front/shop_rv_charge.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {

void ShopRVCharge::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  try {
    start_datetime = GetTimeSerializer(engine()).LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The video loot's last use could not be read: ") + error.what());
  }
}

double ShopRVCharge::Elapsed() {
  const auto now = engine().platform().wall_clock().Now();
  if (now < start_datetime.utc) {
    start_datetime.utc = std::chrono::floor<std::chrono::seconds>(now);
  }
  return std::chrono::duration<double>(now - start_datetime.utc).count();
}

bool ShopRVCharge::CanUse() {
  if (start_datetime == engine::DateTime::Min()) return true;
  // Strictly greater: at exactly 900 seconds the time left already reads 0, yet the use is refused
  // until the clock moves on.
  return Elapsed() > static_cast<double>(kRechargeTime.count());
}

std::chrono::seconds ShopRVCharge::GetTimeLeftToRecharge() {
  if (start_datetime == engine::DateTime::Min()) return std::chrono::seconds{0};
  const double recharge = static_cast<double>(kRechargeTime.count());
  const double left = std::clamp(recharge - Elapsed(), 0.0, recharge);
  return std::chrono::seconds{static_cast<long long>(left)};
}

bool ShopRVCharge::Consume() {
  if (!CanUse()) return false;
  start_datetime = engine().platform().wall_clock().NowUtc();
  start_datetime.offset_minutes = 0;
  // A failed save is only logged: the use still counts in memory and Consume still returns true,
  // while the stored time stays the older one.
  try {
    GetTimeSerializer(engine()).Save(start_datetime);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The video loot's use could not be saved: ") + error.what());
  }
  return true;
}

void ShopRVCharge::GiveBack(engine::DateTime last_use) {
  start_datetime = last_use;
  try {
    // "Never used" is kept as a missing entry, so the minimum date is not written.
    if (last_use == engine::DateTime::Min()) {
      GetTimeSerializer(engine()).Remove();
    } else {
      GetTimeSerializer(engine()).Save(last_use);
    }
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The video loot's use could not be given back: ") +
                       error.what());
  }
}

std::string ShopRVCharge::FormatTimeLeft(std::chrono::seconds left) {
  const long long total = std::max<long long>(0, left.count());
  const long long minutes = total / 60;
  const long long seconds = total % 60;
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace corvane
