#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

// The deepest a JSON text from outside may nest its lists and objects. The game's own files nest a
// few levels; printing or copying a value nested thousands deep would run out of stack.
inline constexpr int kMaxJsonNesting = 64;

// Whether the text's lists and objects nest at most `max_depth` deep (strings are skipped), checked
// before a text from outside is parsed.
bool JsonNestingWithin(std::string_view text, int max_depth = kMaxJsonNesting);

// At most `limit` characters of `text`, with "..." in place of the rest, for quoting a value from
// outside in a message.
std::string Excerpt(std::string_view text, std::size_t limit = 80);

// One place in a content file. Reading a member that is missing or of the wrong type raises a
// ContentError naming the file and the member's path. Numbers are checked against the type they
// are read as: an integer type takes only a whole number in its range (no fraction, no exponent
// form, no boolean), a floating type any number it can hold.
class ContentNode {
 public:
  const nlohmann::json& json() const { return *node_; }
  const std::string& file() const { return root_->file; }
  const std::string& field() const { return pointer_; }

  // Whether this object has the member; a node that is not an object fails.
  bool Has(std::string_view member) const;
  ContentNode operator[](std::string_view member) const;  // required
  // Nothing when the member is absent; a present member of the wrong type fails when it is read.
  std::optional<ContentNode> Optional(std::string_view member) const;
  ContentNode At(std::size_t index) const;
  std::size_t size() const { return node_->size(); }
  bool is_array() const { return node_->is_array(); }
  bool is_object() const { return node_->is_object(); }
  // The value as JSON text, shortened for a message.
  std::string Quoted() const;

  template <class T>
  T As() const {
    if constexpr (std::is_same_v<T, bool>) {
      if (!node_->is_boolean()) Fail("has the wrong type: must be true or false, not " + Quoted());
      return node_->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      return WholeNumber<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!node_->is_number()) Fail("has the wrong type: must be a number, not " + Quoted());
      const double value = node_->get<double>();
      // Converting a number beyond the type's range would be undefined.
      if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<T>::max()))) {
        Fail("must be a number from " + Describe(std::numeric_limits<T>::lowest()) + " to " +
             Describe(std::numeric_limits<T>::max()) + ", not " + Quoted());
      }
      return static_cast<T>(value);
    } else {
      try {
        return node_->get<T>();
      } catch (const nlohmann::json::exception& error) {
        Fail(std::string("has the wrong type: ") + error.what());
      }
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

  // A number in [low, high]; outside it fails naming the range.
  template <class T>
  T AsBetween(T low, T high) const {
    const T value = As<T>();
    if (!(value >= low && value <= high)) FailRange(Describe(low), Describe(high));
    return value;
  }
  template <class T>
  T GetBetween(std::string_view member, T low, T high) const {
    return (*this)[member].AsBetween<T>(low, high);
  }
  template <class T>
  T GetOrBetween(std::string_view member, T fallback, T low, T high) const {
    const auto node = Optional(member);
    return node ? node->AsBetween<T>(low, high) : fallback;
  }

  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  template <class T>
  T WholeNumber() const {
    if (!node_->is_number()) Fail("has the wrong type: must be a whole number, not " + Quoted());
    if (node_->is_number_unsigned()) {
      const auto value = node_->get<std::uint64_t>();
      if (std::in_range<T>(value)) return static_cast<T>(value);
    } else if (node_->is_number_integer()) {
      const auto value = node_->get<std::int64_t>();
      if (std::in_range<T>(value)) return static_cast<T>(value);
    }
    Fail("must be a whole number from " + Describe(std::numeric_limits<T>::min()) + " to " +
         Describe(std::numeric_limits<T>::max()) + ", not " + Quoted());
  }
  [[noreturn]] void FailRange(const std::string& low, const std::string& high) const;
  template <class T>
  static std::string Describe(T value) {
    if constexpr (std::is_integral_v<T>) {
      return std::to_string(value);
    } else {
      std::ostringstream text;
      text << value;
      return text.str();
    }
  }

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

// Reads and parses a content file; a missing or unreadable file, anything but a regular file of at
// most kMaxReadBytes (16 MiB), bad JSON or nesting deeper than kMaxJsonNesting raises ContentError
// saying which.
ContentNode LoadContent(const std::string& path);
ContentNode ParseContent(std::string text, std::string file);

}  // namespace engine
