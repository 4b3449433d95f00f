#include "foundation/trackers/player_generic_data.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/log.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

namespace {

constexpr const char* kNoAdsKey = "ia_pna";
constexpr const char* kGoldenWhistleKey = "ia_gw";
constexpr const char* kStreamerModeKey = "streamer_mode";

struct Flags {
  bool has_no_ads = false;
  bool has_golden_whistle = false;
  bool streamer_mode_on = false;
};

std::optional<Flags>& Cached() {
  static std::optional<Flags> flags;
  return flags;
}

bool LoadFlag(const char* key) {
  return DataSerializer<bool>(key).LoadOrDefault();
}

Flags& Loaded() {
  std::optional<Flags>& cached = Cached();
  if (!cached) {
    cached = Flags{LoadFlag(kNoAdsKey), LoadFlag(kGoldenWhistleKey), LoadFlag(kStreamerModeKey)};
  }
  return *cached;
}

// The flag stays set in memory when the write fails, so this session still behaves as granted.
void SetAndSave(bool& flag, const char* key) {
  flag = true;
  try {
    DataSerializer<bool>(key).Save(true);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save \"") + key + "\": " + error.what());
  }
}

}  // namespace

bool PlayerGenericData::HasNoAds() {
  return Loaded().has_no_ads;
}
bool PlayerGenericData::HasGoldenWhistle() {
  return Loaded().has_golden_whistle;
}
bool PlayerGenericData::IsStreamerModeOn() {
  return Loaded().streamer_mode_on;
}

void PlayerGenericData::SetNoAds() {
  SetAndSave(Loaded().has_no_ads, kNoAdsKey);
}
void PlayerGenericData::SetGoldenWhistle() {
  SetAndSave(Loaded().has_golden_whistle, kGoldenWhistleKey);
}
void PlayerGenericData::SetStreamerModeOn() {
  SetAndSave(Loaded().streamer_mode_on, kStreamerModeKey);
}

void PlayerGenericData::ResetForTests() {
  Cached().reset();
}

}  // namespace corvane
