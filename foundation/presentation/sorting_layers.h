#pragma once

#include <string>
#include <vector>

#include "engine/presentation/sorting_layer.h"

namespace corvane {

// The game's drawing layers. "Hide" draws under the duel's backdrop, which is how a group is put
// away; "Highlight" draws over everything.
inline constexpr const char* kHideLayer = "Hide";
inline constexpr const char* kDefaultLayer = engine::kDefaultSortingLayer;
inline constexpr const char* kHighlightLayer = "Highlight";

// The layers from back to front, as the back end's render settings take them.
inline std::vector<std::string> SortingLayerOrder() {
  return {kHideLayer, kDefaultLayer, kHighlightLayer};
}

}  // namespace corvane
