/*
 * Keeps three flags that can be switched on here but not off. The first call of any getter or
 * setter loads all three into the engine's session, and later calls work on that copy. A setter
 * changes the cached flag and then writes its own key alone, so the stored values of the other two
 * are untouched.
 */
#include "foundation/trackers/player_generic_data.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

namespace {

// A flag saved under an old key would read as false after the key is changed.
constexpr const char* kNoAdsKey = "ia_pna";
constexpr const char* kGoldenWhistleKey = "ia_gw";
constexpr const char* kStreamerModeKey = "streamer_mode";

struct Flags {
  bool has_no_ads = false;
  bool has_golden_whistle = false;
  bool streamer_mode_on = false;
};

// The flags as read, kept for the engine's session.
struct CachedFlags {
  // Empty means not read yet, which is different from three flags that were read as false.
  std::optional<Flags> flags;
};

bool LoadFlag(engine::Engine& engine, const char* key) {
  return DataSerializer<bool>(engine, key).LoadOrDefault();
}

Flags& Loaded(engine::Engine& engine) {
  std::optional<Flags>& cached = engine.Session<CachedFlags>().flags;
  if (!cached) {
    // The values fill Flags by position, so the keys must stay in the order of its members.
    cached = Flags{LoadFlag(engine, kNoAdsKey), LoadFlag(engine, kGoldenWhistleKey),
                   LoadFlag(engine, kStreamerModeKey)};
  }
  return *cached;
}

// The flag stays set in memory when the write fails, so this session still behaves as granted.
void SetAndSave(engine::Engine& engine, bool& flag, const char* key) {
  // `flag` refers into the session's cache, so the getters see the new value whatever becomes of
  // the write below.
  flag = true;
  try {
    DataSerializer<bool>(engine, key).Save(true);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save \"") + key + "\": " + error.what());
  }
}

}  // namespace

bool PlayerGenericData::HasNoAds(engine::Engine& engine) {
  return Loaded(engine).has_no_ads;
}
bool PlayerGenericData::HasGoldenWhistle(engine::Engine& engine) {
  return Loaded(engine).has_golden_whistle;
}
bool PlayerGenericData::IsStreamerModeOn(engine::Engine& engine) {
  return Loaded(engine).streamer_mode_on;
}

void PlayerGenericData::SetNoAds(engine::Engine& engine) {
  // Going through Loaded fills the cache first, so a set made before any getter still leaves the
  // other two flags with their saved values.
  SetAndSave(engine, Loaded(engine).has_no_ads, kNoAdsKey);
}
void PlayerGenericData::SetGoldenWhistle(engine::Engine& engine) {
  SetAndSave(engine, Loaded(engine).has_golden_whistle, kGoldenWhistleKey);
}
void PlayerGenericData::SetStreamerModeOn(engine::Engine& engine) {
  SetAndSave(engine, Loaded(engine).streamer_mode_on, kStreamerModeKey);
}

}  // namespace corvane
