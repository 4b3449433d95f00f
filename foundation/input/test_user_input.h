#pragma once

#include <string>

#include "engine/object.h"

namespace corvane {

// Logs what is typed into a text-entry field (a developer aid).
class TestUserInput final : public engine::Component {
 public:
  void PrintNewValue(const std::string& s);
};

}  // namespace corvane
