// The draw order: sorting layers, orders and groups, worked out again only when a setting that
// decides it changed.

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sorting_group.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/trail_renderer.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/scene_renderer_parts.h"

namespace engine::sdl {

using namespace render_detail;

// Sorts sprites, texts, particles and trails into one back-to-front list by comparing
// variable-length keys, one part per enclosing group and a last one for the item.
// CheckSortingSettings only raises order_dirty_, by comparing live settings with the copies
// RebuildOrder took; RebuildOrder lowers it again. A rebuild has to number sprites and groups,
// then fill and sort the lookup tables, then build keys, because AppendKey searches those tables
// through KeyPart, DrawnSpriteOf and GroupOf. Visible stands apart: hidden items keep their place
// in the order.
void SceneRenderer::CheckSortingSettings() {
  if (engine_ != nullptr && engine_->hierarchy_version() != hierarchy_version_) {
    // Stored even when the order is already dirty, so one rebuild answers both causes.
    hierarchy_version_ = engine_->hierarchy_version();
    order_dirty_ = true;
  }
  if (order_dirty_) return;
  for (const auto& drawn : sprites_) {
    const SpriteRenderer& sprite = drawn->sprite();
    // Gaining or losing a name counts, since an unnamed sprite cannot anchor texts and effects;
    // swapping one name for another does not.
    if (sprite.sorting_order != drawn->sorted_order ||
        sprite.sprite.empty() != drawn->sorted_unnamed ||
        sprite.sorting_layer != drawn->sorted_layer) {
      order_dirty_ = true;
      return;
    }
  }
  for (const auto& entry : groups_) {
    if (entry->group->sorting_order != entry->sorted_order ||
        entry->group->sorting_layer != entry->sorted_layer) {
      order_dirty_ = true;
      return;
    }
  }
}

// The rank is the layer's position in the settings, the first one if it is listed twice. With two
// listed layers and the others "Fog" and "Rain", "Rain" gets 2 + 1 = 3. Needs other_layers_
// sorted.
SceneRenderer::SortKeyPart SceneRenderer::KeyPart(const std::string& layer, int order, int sequence,
                                                  int sub) const {
  const auto& layers = settings_.sorting_layers;
  const auto known = std::find(layers.begin(), layers.end(), layer);
  if (known != layers.end()) {
    return {static_cast<int>(known - layers.begin()), order, sequence, sub};
  }
  // Layers not listed come after the listed ones, by name.
  const auto other =
      std::lower_bound(other_layers_.begin(), other_layers_.end(), layer,
                       [](const std::string* a, const std::string& b) { return *a < b; });
  return {static_cast<int>(layers.size() + (other - other_layers_.begin())), order, sequence, sub};
}

// Binary search by object address, so the table must be sorted already. Null when the object has
// no enabled, named sprite.
const SceneRenderer::SpriteDrawn* SceneRenderer::DrawnSpriteOf(const GameObject& object) const {
  const auto found = std::lower_bound(
      object_sprites_.begin(), object_sprites_.end(), &object,
      [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
  return found != object_sprites_.end() && found->first == &object ? found->second : nullptr;
}

const SceneRenderer::GroupEntry* SceneRenderer::GroupOf(const GameObject& object) const {
  const auto found = std::lower_bound(
      object_groups_.begin(), object_groups_.end(), &object,
      [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
  return found != object_groups_.end() && found->first == &object ? found->second : nullptr;
}

// Builds the item's key at the end of key_parts_. A sprite with layer rank 0, order 5 and sequence
// 3 ends in {0, 5, 3, 0} and its text in {0, 5, 3, 1}, which puts the text ahead of a sprite with
// sequence 4 in the same layer and order.
void SceneRenderer::AppendKey(Drawn& drawn) {
  // An index rather than a pointer, because key_parts_ may reallocate as later keys are added.
  drawn.key_first = key_parts_.size();
  const SpriteDrawn* const own =
      drawn.kind == Kind::Sprite ? static_cast<const SpriteDrawn*>(&drawn) : nullptr;
  const SpriteDrawn* sprite = own;
  bool searching = own == nullptr;
  for (const GameObject* at = &drawn.component->game_object(); at != nullptr; at = at->parent()) {
    // The sprite is looked up before the group on the same object, so a sprite beside a
    // SortingGroup still counts as inside it.
    if (searching) {
      sprite = DrawnSpriteOf(*at);
      searching = sprite == nullptr;
    }
    if (const GroupEntry* const group = GroupOf(*at)) {
      key_parts_.push_back(
          KeyPart(group->group->sorting_layer, group->group->sorting_order, group->sequence, 0));
      // A sprite beyond the nearest group must not anchor the item, which would otherwise be
      // placed by something outside its group.
      searching = false;
    }
  }
  // The walk up the parents found the innermost group first; comparison has to start with the
  // outermost.
  std::reverse(key_parts_.begin() + static_cast<std::ptrdiff_t>(drawn.key_first), key_parts_.end());
  if (sprite != nullptr) {
    key_parts_.push_back(KeyPart(sprite->sprite().sorting_layer, sprite->sprite().sorting_order,
                                 sprite->sequence, own != nullptr ? 0 : 1));
  } else {
    // No sprite to follow: the largest rank puts the item last within its innermost group, or in
    // the whole picture when it has no group.
    key_parts_.push_back({INT_MAX, 0, 0, 1});
  }
  drawn.key_count = key_parts_.size() - drawn.key_first;
}

void SceneRenderer::RebuildOrder() {
  order_dirty_ = false;
  // Ties between sprites and groups go in creation order, sprites first.
  int next = 0;
  // Sprites and groups share one count: three sprites get 0 to 2 and the first group 3. With no
  // number used twice, two groups of equal layer and order never tie, so their contents cannot
  // interleave.
  for (const auto& drawn : sprites_) drawn->sequence = next++;
  for (const auto& entry : groups_) entry->sequence = next++;

  // Each object's first enabled, named sprite and first enabled group, in component order.
  object_sprites_.clear();
  other_layers_.clear();
  const auto is_listed = [this](const std::string& layer) {
    return std::find(settings_.sorting_layers.begin(), settings_.sorting_layers.end(), layer) !=
           settings_.sorting_layers.end();
  };
  for (const auto& drawn : sprites_) {
    const SpriteRenderer& sprite = drawn->sprite();
    // Copied before the skip below, since CheckSortingSettings compares disabled sprites as well
    // and a stale copy would keep marking the order dirty.
    drawn->sorted_layer = sprite.sorting_layer;
    drawn->sorted_order = sprite.sorting_order;
    drawn->sorted_unnamed = sprite.sprite.empty();
    // Disabled and unnamed sprites also get keys, so their layers need a rank too. The pointers
    // refer to the components' own strings.
    if (!is_listed(sprite.sorting_layer)) other_layers_.push_back(&sprite.sorting_layer);
    if (!sprite.enabled() || sprite.sprite.empty()) continue;
    const GameObject* const object = &sprite.game_object();
    // Comparing with the last entry is enough because an object's sprites are adjacent in creation
    // order; this has to happen before the table is sorted by address.
    if (!object_sprites_.empty() && object_sprites_.back().first == object) continue;
    object_sprites_.emplace_back(object, drawn.get());
  }
  object_groups_.clear();
  for (const auto& entry : groups_) {
    const SortingGroup& group = *entry->group;
    entry->sorted_layer = group.sorting_layer;
    entry->sorted_order = group.sorting_order;
    if (!is_listed(group.sorting_layer)) other_layers_.push_back(&group.sorting_layer);
    // A disabled group adds no key part, so what is under it sorts as if the group were absent.
    if (!group.enabled()) continue;
    const GameObject* const object = &group.game_object();
    if (!object_groups_.empty() && object_groups_.back().first == object) continue;
    object_groups_.emplace_back(object, entry.get());
  }
  // std::less gives a total order over pointers to unrelated objects, which the built-in
  // comparison does not promise. The lookups use the same ordering.
  const auto by_object = [](const auto& a, const auto& b) {
    return std::less<>()(a.first, b.first);
  };
  std::sort(object_sprites_.begin(), object_sprites_.end(), by_object);
  std::sort(object_groups_.begin(), object_groups_.end(), by_object);
  const auto by_name = [](const std::string* a, const std::string* b) { return *a < *b; };
  std::sort(other_layers_.begin(), other_layers_.end(), by_name);
  other_layers_.erase(
      std::unique(other_layers_.begin(), other_layers_.end(),
                  [](const std::string* a, const std::string* b) { return *a == *b; }),
      other_layers_.end());

  key_parts_.clear();
  order_.clear();
  const auto add = [this](Drawn& drawn) {
    AppendKey(drawn);
    order_.push_back(&drawn);
  };
  for (const auto& drawn : sprites_) add(*drawn);
  for (const auto& drawn : texts_drawn_) add(*drawn);
  for (const auto& drawn : particles_) add(*drawn);
  for (const auto& drawn : trails_) add(*drawn);
  // Keys compare part by part, outermost group first. Sprites never tie, but texts and effects on
  // one sprite, or with none, can share a key; kind and then creation settle those, as std::sort
  // does not keep equal items in their earlier order.
  std::sort(order_.begin(), order_.end(), [this](const Drawn* a, const Drawn* b) {
    const auto a_key = key_parts_.begin() + static_cast<std::ptrdiff_t>(a->key_first);
    const auto b_key = key_parts_.begin() + static_cast<std::ptrdiff_t>(b->key_first);
    const auto by_key = std::lexicographical_compare_three_way(
        a_key, a_key + static_cast<std::ptrdiff_t>(a->key_count), b_key,
        b_key + static_cast<std::ptrdiff_t>(b->key_count));
    if (by_key != 0) return by_key < 0;
    if (a->kind != b->kind) return a->kind < b->kind;
    return a->creation < b->creation;
  });
}

// Reads the components' current state, so text or particles appearing or running out need no new
// sort. The casts rely on kind matching the component's real type.
bool SceneRenderer::Visible(const Drawn& drawn) const {
  switch (drawn.kind) {
    case Kind::Sprite: {
      const auto& sprite = static_cast<const SpriteRenderer&>(*drawn.component);
      return sprite.is_active_and_enabled() && !sprite.sprite.empty();
    }
    case Kind::Text: {
      const auto& text = static_cast<const UIText&>(*drawn.component);
      return text.is_active_and_enabled() && !text.text.empty();
    }
    case Kind::Particles: {
      const auto& system = static_cast<const ParticleSystem&>(*drawn.component);
      return system.is_active_and_enabled() && system.particle_count() > 0;
    }
    case Kind::Trail: {
      const auto& trail = static_cast<const TrailRenderer&>(*drawn.component);
      // A single point has no length to draw, so a trail needs two.
      return trail.is_active_and_enabled() && trail.points().size() >= 2;
    }
  }
  return false;
}

}  // namespace engine::sdl
