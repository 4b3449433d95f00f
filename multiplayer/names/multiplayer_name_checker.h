#pragma once

// The player-name word filter: every entry of the word list is one alternative of one linear-time
// pattern (RE2), searched anywhere in the lower-cased name, so an entry refuses every name that
// holds it, also inside a longer word. The list is checked when the filter is built: an entry that
// is empty, not a pattern, written with capitals (it could never match a lower-cased name) or able
// to match an empty name is an error naming that entry.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace corvane {

class MultiplayerNameChecker {
 public:
  static constexpr std::size_t kMaxEntryLength = 64;

  // Throws engine::ContentError naming `file` and "/words/<index>" for a bad entry.
  MultiplayerNameChecker(const std::vector<std::string>& word_list, const std::string& file);
  ~MultiplayerNameChecker();
  MultiplayerNameChecker(MultiplayerNameChecker&&) noexcept;
  MultiplayerNameChecker& operator=(MultiplayerNameChecker&&) noexcept;

  // True when the name is refused; logs the verdict.
  bool Check(std::string_view name) const;
  // The same, silently (content checks at start).
  bool Matches(std::string_view name) const;

  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<re2::RE2> check_regex_;
  std::size_t size_ = 0;
};

// ASCII letters lower-cased; every other byte as it stands.
std::string LowerCased(std::string_view text);

}  // namespace corvane
