#pragma once

#include "engine/object.h"

namespace corvane {

// A marker for scene objects that other code looks for by type; it has no behaviour.
class Finder final : public engine::Component {};

}  // namespace corvane
