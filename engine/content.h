#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// A content file that could not be read, parsed or validated. The message names the file and the
// field (as a JSON pointer), so a start-up error says exactly what to fix.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string field, const std::string& problem);
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }

 private:
  std::string file_;
  std::string field_;
};

// One place in a content file. Reading a member that is missing or of the wrong type raises a
// ContentError naming the file and the member's path.
class ContentNode {
 public:
  const nlohmann::json& json() const { return *node_; }
  const std::string& file() const { return root_->file; }
  const std::string& field() const { return pointer_; }

  bool Has(std::string_view member) const;
  ContentNode operator[](std::string_view member) const;  // required
  std::optional<ContentNode> Optional(std::string_view member) const;
  ContentNode At(std::size_t index) const;
  std::size_t size() const { return node_->size(); }
  bool is_array() const { return node_->is_array(); }
  bool is_object() const { return node_->is_object(); }

  template <class T>
  T As() const {
    try {
      return node_->get<T>();
    } catch (const nlohmann::json::exception& error) {
      Fail(std::string("has the wrong type: ") + error.what());
    }
  }
  template <class T>
  T Get(std::string_view member) const {
    return (*this)[member].As<T>();
  }
  template <class T>
  T GetOr(std::string_view member, T fallback) const {
    const auto node = Optional(member);
    return node ? node->As<T>() : fallback;
  }

  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  friend ContentNode LoadContent(const std::string& path);
  friend ContentNode ParseContent(std::string text, std::string file);
  struct Root {
    std::string file;
    nlohmann::json document;
  };
  ContentNode(std::shared_ptr<const Root> root, const nlohmann::json* node, std::string pointer)
      : root_(std::move(root)), node_(node), pointer_(std::move(pointer)) {}

  std::shared_ptr<const Root> root_;
  const nlohmann::json* node_;
  std::string pointer_;
};

// Reads and parses a content file; a missing file or bad JSON raises ContentError.
ContentNode LoadContent(const std::string& path);
ContentNode ParseContent(std::string text, std::string file);

}  // namespace engine
