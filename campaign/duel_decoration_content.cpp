/*
 * Turns the duel's decoration JSON into a DuelDecorationContent: the landscapes, the special list
 * of wanteds and the boss introduction's timing. LoadDuelDecorationContent reads the file and
 * hands its root node to ParseDuelDecorationContent, which walks the lists and calls a small
 * reader for each entry. Values are checked as they are read, and the first bad one ends the parse
 * through ContentNode::Fail, so a caller gets either a complete object or an error.
 */
#include "campaign/duel_decoration_content.h"

#include "duel/screen/content_fields.h"
#include "engine/content.h"

namespace corvane {
namespace {

BackgroundTime ReadTime(const engine::ContentNode& node) {
  const auto name = node.As<std::string>();
  if (name == "MidDay") return BackgroundTime::MidDay;
  if (name == "MidNight") return BackgroundTime::MidNight;
  if (name == "SunRise") return BackgroundTime::SunRise;
  if (name == "SunSet") return BackgroundTime::SunSet;
  // The match is exact, so "midday" ends up here too. Fail raises, which is why no return follows
  // it.
  node.Fail("is not a time of day (MidDay, MidNight, SunRise, SunSet): " + node.Quoted());
}

WantedType ReadWanted(const engine::ContentNode& node) {
  const auto name = node.As<std::string>();
  const auto type = ParseWantedType(name);
  // Fail raises, so the dereference below is reached only with a value.
  if (!type) node.Fail("is not a wanted name: " + node.Quoted());
  return *type;
}

BackgroundConfig ReadBackground(const engine::ContentNode& node) {
  BackgroundConfig config;
  // The chapter and the wanted are independent and optional; an absent key leaves the struct's
  // None in place.
  if (const auto chapter = node.Optional("chapter")) {
    const auto name = chapter->As<std::string>();
    const auto type = ParseChapterType(name);
    if (!type) chapter->Fail("is not a chapter name: " + chapter->Quoted());
    config.chapter = *type;
  }
  if (const auto wanted = node.Optional("wanted_type")) config.wanted_type = ReadWanted(*wanted);
  config.mountain_sprite = node.Get<std::string>("mountain_sprite");
  config.desert_sprite = node.Get<std::string>("desert_sprite");
  config.cactus_sprite = node.Get<std::string>("cactus_sprite");
  config.sun_sprite = node.Get<std::string>("sun_sprite");
  config.moon_sprite = node.Get<std::string>("moon_sprite");
  config.gradiant_color = ReadHexColor(node["gradiant_color"]);
  config.animation_speed = node.GetBetween("animation_speed", 0.0f, 10.0f);
  config.time = ReadTime(node["time"]);
  return config;
}

}  // namespace

DuelDecorationContent ParseDuelDecorationContent(const engine::ContentNode& root) {
  DuelDecorationContent content;
  const engine::ContentNode list = root["backgrounds"];
  if (!list.is_array()) list.Fail("is not a list");
  if (list.size() == 0) list.Fail("is empty: the duel needs at least one background");
  for (std::size_t i = 0; i < list.size(); ++i) {
    content.backgrounds.push_back(ReadBackground(list.At(i)));
  }
  const engine::ContentNode special = root["special_background"];
  // Unlike the backgrounds, this list may be empty, but it must be present as a list.
  if (!special.is_array()) special.Fail("is not a list");
  for (std::size_t i = 0; i < special.size(); ++i) {
    content.special_background.push_back(ReadWanted(special.At(i)));
  }
  const engine::ContentNode intro = root["boss_intro"];
  content.boss_intro.clip = intro.Get<std::string>("clip");
  // Read before the frames, because each frame time is checked against this length.
  content.boss_intro.length_seconds = intro.GetBetween("length_seconds", 0.1, 60.0);
  const engine::ContentNode frames = intro["frame_seconds"];
  if (!frames.is_array()) frames.Fail("is not a list");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const double at = frames.At(i).As<double>();
    // Both ends are allowed: with a length of 6.0, the times 0 and 6.0 pass and 6.1 fails.
    // Accepted times keep the file's order.
    if (at < 0 || at > content.boss_intro.length_seconds) {
      frames.At(i).Fail("lies outside the clip");
    }
    content.boss_intro.frame_seconds.push_back(at);
  }
  return content;
}

DuelDecorationContent LoadDuelDecorationContent(const std::string& assets_folder) {
  return ParseDuelDecorationContent(
      engine::LoadContent(assets_folder + "/" + DuelDecorationContent::kFileName));
}

}  // namespace corvane
