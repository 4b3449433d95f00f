/*
 * Keeps the player's progress on wanted posters and chapters in two stored JSON documents and
 * copies it into the flags of the config objects. Loading goes from a store through a tolerant
 * read to the flags. Saving reads the whole document again, changes one member and queues a
 * background write, so the entries of other posters and chapters survive. Wanted progress is
 * nested, an object of two booleans under each poster's key, while chapter locks are flat, one
 * boolean per chapter key.
 */
#include "campaign/campaign_config.h"

#include <algorithm>

#include "engine/engine.h"
#include "services/json_utils.h"

namespace corvane {
namespace {

bool BoolAt(const nlohmann::json& document, const std::string& key, const char* member) {
  if (!document.is_object()) return false;
  const auto entry = document.find(key);
  if (entry == document.end() || !entry->is_object()) return false;
  const auto value = entry->find(member);
  // The kind is checked first because get<bool>() throws on a non-boolean; a stored 1 or "true"
  // therefore counts as false.
  return value != entry->end() && value->is_boolean() && value->get<bool>();
}

// Damaged progress is moved aside (the copy is kept for a look) and the run goes on from what is
// in memory; the next write starts a fresh document.
nlohmann::json LoadDocument(const DataSerializer<nlohmann::json>& store) {
  return LoadObjectOrDefault(store);
}

}  // namespace

nlohmann::json WantedConfig::LoadWantedDocument(engine::Engine& engine) {
  return LoadDocument(GetWantedDataSerializer(engine));
}

nlohmann::json ChapterConfig::LoadChapterDocument(engine::Engine& engine) {
  return LoadDocument(GetChapterLocksSerializer(engine));
}

void WantedConfig::LoadDynamicData(engine::Engine& engine) {
  // With both flags set the document could change nothing, so the store is not read.
  if (unlocked && complete) return;
  LoadDynamicData(LoadWantedDocument(engine));
}

// Takes a document already loaded, so one read can serve many posters.
void WantedConfig::LoadDynamicData(const nlohmann::json& document) {
  const std::string key = GetDynamicDataKey();
  if (!unlocked) unlocked = BoolAt(document, key, "unlocked");
  if (!complete) complete = BoolAt(document, key, "complete");
}

nlohmann::json WantedConfig::CreateJsonAndDefaultDataIfNeeded(nlohmann::json document) const {
  if (!document.is_object()) document = nlohmann::json::object();
  const std::string key = GetDynamicDataKey();
  // Only a missing or non-object entry is replaced. An object such as {"unlocked": true} stays as
  // it is, without a "complete" member, which BoolAt reads as false.
  if (!document.contains(key) || !document[key].is_object()) {
    document[key] = {{"unlocked", false}, {"complete", false}};
  }
  return document;
}

void WantedConfig::SetState(engine::Engine& engine, const char* member, bool value) {
  nlohmann::json document = CreateJsonAndDefaultDataIfNeeded(LoadWantedDocument(engine));
  // Indexing by two keys relies on the call above having made both levels objects.
  document[GetDynamicDataKey()][member] = value;
  GetWantedDataSerializer(engine).SaveInBackground(document);
}

void WantedConfig::SetUnlockedState(engine::Engine& engine, bool value) {
  unlocked = value;
  SetState(engine, "unlocked", value);
}

void WantedConfig::SetCompleteState(engine::Engine& engine, bool value) {
  complete = value;
  SetState(engine, "complete", value);
}

void WantedConfig::LoadDataFromRemoteConfig(const nlohmann::json* document,
                                            RemoteValueWarnings& warnings) {
  if (document == nullptr) return;
  favor_player_pct = JsonUtils::GetPercent(warnings, document, "wanted." + GetDynamicDataKey() + ".ftp_pct",
                                           favor_player_pct);
}

int WantedConfig::GetOnlyEnemiesCount() const {
  return static_cast<int>(std::count_if(wanted_encounters.begin(), wanted_encounters.end(),
                                        [](const WantedEncounterConfig& encounter) {
                                          // The boss fight counts too: fight, merchant, fight
                                          // gives 2.
                                          return encounter.type == EncounterType::Fight;
                                        }));
}

void ChapterConfig::LoadDynamicData(engine::Engine& engine) {
  if (unlocked) return;
  LoadDynamicData(LoadChapterDocument(engine));
}

void ChapterConfig::LoadDynamicData(const nlohmann::json& document) {
  if (unlocked || !document.is_object()) return;
  const auto value = document.find(ChapterKey(chapter_type));
  unlocked = value != document.end() && value->is_boolean() && value->get<bool>();
}

void ChapterConfig::SetUnlockedState(engine::Engine& engine, bool value) {
  nlohmann::json document = LoadChapterDocument(engine);
  // Indexing an array or a number with a string key would throw, so any other kind of document
  // starts over as an empty object.
  if (!document.is_object()) document = nlohmann::json::object();
  unlocked = value;
  document[ChapterKey(chapter_type)] = value;
  GetChapterLocksSerializer(engine).SaveInBackground(document);
}

}  // namespace corvane
