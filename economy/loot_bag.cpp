/*
 * Keeps the collected sacks as one JSON array under a single store key and repairs that list while
 * loading it. Loading converts the sacks one by one, drops those that throw, and replaces the file
 * only after the damaged one has been moved aside. If the move fails, writes are held for the run,
 * and Save checks that hold before it writes.
 */
#include "economy/loot_bag.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

DataSerializer<nlohmann::json> Store(engine::Engine& engine) {
  return DataSerializer<nlohmann::json>(engine, LootSerializer::kStoreKey);
}

// Starts from an explicit array so that no sacks gives [] and not null; Load accepts null as empty
// but sets other non-arrays aside.
nlohmann::json ToJson(const std::vector<LootBag>& bags) {
  nlohmann::json array = nlohmann::json::array();
  for (const LootBag& bag : bags) array.push_back(bag);
  return array;
}

}  // namespace

std::string_view LootRarityName(LootRarity rarity) {
  switch (rarity) {
    case LootRarity::Uncommon: return "Uncommon";
    case LootRarity::Rare: return "Rare";
    case LootRarity::Legendary: return "Legendary";
  }
  // Reached only by a number cast to the enum that matches no enumerator; the name is then empty.
  return {};
}

void to_json(nlohmann::json& j, const LootBag& bag) {
  j = {{"boosters", BoosterEntriesToJson(bag.boosters)},
       {"gold", bag.gold},
       {"rarity", static_cast<int>(bag.rarity)},
       {"skin", static_cast<int>(bag.skin)}};
}

LootBag LootBagFromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("a sack is not a JSON object");
  LootBag bag;
  if (const auto boosters = j.find("boosters"); boosters != j.end()) {
    bag.boosters = BoosterEntriesFromJson(*boosters);
  }
  bag.gold = ReadBoundedInt(j, "gold", 0, std::numeric_limits<int>::max(), 0);
  bag.rarity = static_cast<LootRarity>(ReadBoundedInt(
      j, "rarity", static_cast<int>(LootRarity::Uncommon), static_cast<int>(LootRarity::Legendary),
      static_cast<int>(LootRarity::Uncommon)));
  // The full int range is let through so that an unknown skin number costs the sack its skin only,
  // while bad gold or rarity throws and costs the whole sack.
  const int skin = ReadBoundedInt(j, "skin", std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max(), 0);
  if (const auto type = ActionSkinTypeFromNumber(skin)) {
    bag.skin = *type;
  } else {
    engine::Log::Warning("A stored sack names the unknown skin " + std::to_string(skin) +
                         "; it carries no skin");
  }
  return bag;
}

LootSerializer::Sacks LootSerializer::Load(engine::Engine& engine) {
  const DataSerializer<nlohmann::json> store = Store(engine);
  const StoreRead<nlohmann::json> read = ReadStore(store);
  Sacks sacks;
  sacks.writable = read.writable();
  if (read.outcome != StoreReadOutcome::Read || read.value.is_null()) return sacks;
  if (!read.value.is_array()) {
    store_detail::SetAside(engine, kStoreKey, store.path(),
                           DamagedFileError(kStoreKey, "the sack list is not a JSON array"),
                           ".damaged");
    // Asked again because the flag taken from the read predates the attempt to set the file aside.
    sacks.writable = !store_detail::WritesHeld(engine, store.path());
    return sacks;
  }
  bool damaged = false;
  for (const nlohmann::json& entry : read.value) {
    // Caught per sack: if the second of three has gold -5, the first and third are still kept, in
    // order.
    try {
      sacks.bags.push_back(LootBagFromJson(entry));
    } catch (const std::exception& error) {
      damaged = true;
      engine::Log::Error(std::string("A stored sack is damaged and was left out: ") + error.what());
    }
  }
  if (damaged) {
    try {
      // The move must come before the Save below, which would otherwise overwrite the only copy of
      // the damaged sacks.
      const std::string aside = engine::MoveFileAside(store.path());
      engine::Log::Error("The sack list had damaged sacks; the whole file was moved aside as " +
                         aside + " and the readable sacks kept");
    } catch (const std::exception& error) {
      // Never written over: the readable sacks are used for this run only.
      store_detail::HoldWrites(engine, kStoreKey, store.path(), error);
      sacks.writable = false;
      return sacks;
    }
    try {
      // A failure here is only logged: the caller still gets the readable sacks, and the old file
      // remains under its new name.
      Save(engine, sacks.bags);
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not write back the readable sacks: ") + error.what());
    }
  }
  return sacks;
}

void LootSerializer::Save(engine::Engine& engine, const std::vector<LootBag>& bags) {
  const DataSerializer<nlohmann::json> store = Store(engine);
  // A list that could not be read this run is never written over, and saying so matters: the
  // pending skin of a sack is forgotten only once the sack is stored.
  if (store_detail::WritesHeld(engine, store.path())) {
    throw std::runtime_error("the sack list could not be read this run and is not written");
  }
  store.Save(ToJson(bags));
}

void LootSerializer::SaveInBackground(engine::Engine& engine, const std::vector<LootBag>& bags) {
  // The JSON is built before the call, so the caller may change its list afterwards.
  Store(engine).SaveInBackground(ToJson(bags));
}

void LootSerializer::Remove(engine::Engine& engine) { Store(engine).Remove(); }

void LootSerializer::Awake() { ClaimSingleInstance(*this); }

// Runs a full Load, so merely asking can move a damaged file aside and rewrite the list. A list
// whose sacks are all damaged counts as not pending.
bool LootSerializer::HasPendingSacks(engine::Engine& engine) {
  const Sacks sacks = Load(engine);
  return !sacks.bags.empty();
}

}  // namespace corvane
