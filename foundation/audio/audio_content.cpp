/*
 * Turns the JSON sound content into three flat lists, checking values as they are read. Pools come
 * first, where one entry yields both a clip pool and a volume setting. Themes follow, and then the
 * scene entries, which copy the clip and volume of a theme already read. A failed check leaves
 * through Fail, so a caller gets complete content or an error.
 */
#include "foundation/audio/audio_content.h"

#include <set>
#include <string_view>

#include "foundation/audio/audio_source_type.h"

namespace corvane {
namespace {

float ReadVolume(const engine::ContentNode& owner) {
  const engine::ContentNode node = owner["volume"];
  const float volume = node.As<float>();
  // The negated form also rejects NaN, for which both comparisons are false.
  if (!(volume >= 0.0f && volume <= 1.0f)) node.Fail("must lie between 0 and 1");
  return volume;
}

std::vector<std::string> ReadClips(const engine::ContentNode& owner) {
  const engine::ContentNode node = owner["clips"];
  if (!node.is_array()) node.Fail("must be a list of clip names");
  if (node.size() == 0) node.Fail("must name at least one clip");
  std::vector<std::string> clips;
  for (std::size_t index = 0; index < node.size(); ++index) {
    clips.push_back(node.At(index).As<std::string>());
  }
  return clips;
}

void ReadPools(const engine::ContentNode& root, AudioContent& content) {
  const engine::ContentNode pools = root["pools"];
  if (!pools.is_object()) pools.Fail("must be an object keyed by sound kind");
  for (const auto& [name, value] : pools.json().items()) {
    (void)value;
    const engine::ContentNode entry = pools[name];
    const std::optional<AudioSourceType> kind = AudioSourceTypeFromName(name);
    if (!kind) entry.Fail("is not a sound kind");
    if (!entry.is_object()) entry.Fail("must be an object with clips and volume");
    // Both lists get the kind together, so a kind read from the content has clips as well as a
    // volume.
    content.audio_pools.push_back({*kind, ReadClips(entry)});
    content.audio_source_configs.push_back({*kind, ReadVolume(entry)});
  }
}

void ReadThemes(const engine::ContentNode& root, AudioContent& content) {
  const engine::ContentNode themes = root["themes"];
  if (!themes.is_array()) themes.Fail("must be a list of themes");
  if (themes.size() == 0) themes.Fail("must hold at least one theme");
  std::set<std::string> names;
  for (std::size_t index = 0; index < themes.size(); ++index) {
    const engine::ContentNode theme = themes.At(index);
    const engine::ContentNode name = theme["name"];
    SceneTheme read{name.As<std::string>(), theme.Get<std::string>("clip"), ReadVolume(theme)};
    if (!names.insert(read.scene_name).second) name.Fail("names a theme already listed");
    content.scene_themes.push_back(std::move(read));
  }
  const std::optional<engine::ContentNode> scenes = root.Optional("scenes");
  if (!scenes) return;
  if (!scenes->is_object()) scenes->Fail("must be an object of scene name to theme name");
  // Scene entries are appended to the same vector below, and this bound keeps one scene from
  // naming another as its theme. With two themes, `listed` stays 2 while the scenes make the
  // vector grow.
  const std::size_t listed = content.scene_themes.size();
  for (const auto& [scene, value] : scenes->json().items()) {
    (void)value;
    const engine::ContentNode entry = (*scenes)[scene];
    // Themes and scenes are looked up by the same scene_name, so a name used for both would make
    // two entries with one key, which AudioController::BuildMaps refuses.
    if (names.contains(scene)) entry.Fail("is already the name of a theme");
    const std::string theme_name = entry.As<std::string>();
    const SceneTheme* found = nullptr;
    for (std::size_t index = 0; index < listed; ++index) {
      if (content.scene_themes[index].scene_name == theme_name)
        found = &content.scene_themes[index];
    }
    if (found == nullptr) entry.Fail("names no theme of /themes");
    // Copied out before push_back, which may reallocate the vector and leave `found` dangling.
    const SceneTheme scene_theme{scene, found->theme_audio, found->volume_to_set};
    content.scene_themes.push_back(scene_theme);
  }
}

}  // namespace

AudioContent ReadAudioContent(const engine::ContentNode& root) {
  if (!root.is_object()) root.Fail("must be an object");
  AudioContent content;
  ReadPools(root, content);
  ReadThemes(root, content);
  return content;
}

AudioContent LoadAudioContent(const std::string& path) {
  return ReadAudioContent(engine::LoadContent(path));
}

}  // namespace corvane
