#pragma once

#include <string>

#include "engine/content.h"
#include "engine/math.h"

namespace corvane {

// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHexColor(const std::string& text, engine::Color& color);

// A colour written "#RRGGBB" or "#RRGGBBAA"; anything else fails naming the field.
engine::Color ReadHexColor(const engine::ContentNode& node);
// The same for an optional member; a missing one gives the fallback.
engine::Color ReadHexColor(const engine::ContentNode& parent, const char* member,
                           engine::Color fallback);

// An optional member written [x, y, z]; a missing one gives the fallback.
engine::Vec3 ReadVec3(const engine::ContentNode& parent, const char* member,
                      engine::Vec3 fallback);

}  // namespace corvane
