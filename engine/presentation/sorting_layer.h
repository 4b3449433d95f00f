#pragma once

namespace engine {

// The layer every renderer and drawing group starts on, and the one a back end knows without being
// told of any.
inline constexpr const char* kDefaultSortingLayer = "Default";

}  // namespace engine
