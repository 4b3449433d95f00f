/*
 * Joins the word list's patterns into one RE2 expression and tests names against it. The
 * constructor vets each entry alone first, so an error can name the entry at fault, then compiles
 * the whole. Names are lower-cased before the search, which is why entries must hold no capitals.
 */
#include "multiplayer/names/multiplayer_name_checker.h"

#include <re2/re2.h>

#include <algorithm>

#include "engine/content.h"
#include "engine/log.h"

namespace corvane {
namespace {

RE2::Options PatternOptions() {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_case_sensitive(true);
  // Room for a list of some thousand entries.
  options.set_max_mem(64 << 20);
  return options;
}

}  // namespace

// Changes only ASCII letters, whatever the locale; other bytes, UTF-8 ones included, pass through
// unchanged.
std::string LowerCased(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

MultiplayerNameChecker::MultiplayerNameChecker(const std::vector<std::string>& word_list,
                                               const std::string& file) {
  // An empty list would join to an empty pattern, which matches every name.
  if (word_list.empty()) throw engine::ContentError(file, "/words", "is empty");
  std::string joined;
  for (std::size_t i = 0; i < word_list.size(); ++i) {
    const std::string& entry = word_list[i];
    const std::string field = "/words/" + std::to_string(i);
    const auto fail = [&](const std::string& problem) {
      throw engine::ContentError(file, field, problem + ": \"" + engine::Excerpt(entry) + "\"");
    };
    if (entry.empty() || entry.size() > kMaxEntryLength) {
      fail("must be 1 to " + std::to_string(kMaxEntryLength) + " characters");
    }
    // This also rules out escapes with a capital, such as \W or \S.
    if (std::any_of(entry.begin(), entry.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
      fail("has capital letters, and names are lower-cased before the check");
    }
    // Compiling alone catches entries that only work once wrapped: "a)(b" is unbalanced, yet
    // "(?:a)(b)" would compile.
    const RE2 alone(entry, PatternOptions());
    if (!alone.ok()) fail("is not a pattern (" + alone.error() + ")");
    // For example, "x*" matches empty text and therefore any name, while "x+" passes.
    if (RE2::PartialMatch("", alone)) fail("matches an empty name, so it would refuse every name");
    if (!joined.empty()) joined += '|';
    // "ab" and "c|d" become "(?:ab)|(?:c|d)". The group also ends a flag such as (?i) with its own
    // entry.
    joined += "(?:" + entry + ")";
  }
  check_regex_ = std::make_unique<RE2>(joined, PatternOptions());
  // Entries that compile singly can still exceed the memory limit together.
  if (!check_regex_->ok()) {
    throw engine::ContentError(file, "/words", "do not make one pattern: " + check_regex_->error());
  }
  size_ = word_list.size();
}

MultiplayerNameChecker::~MultiplayerNameChecker() = default;
// The moved-from checker has no pattern left, so Matches must not be called on it.
MultiplayerNameChecker::MultiplayerNameChecker(MultiplayerNameChecker&&) noexcept = default;
MultiplayerNameChecker& MultiplayerNameChecker::operator=(MultiplayerNameChecker&&) noexcept =
    default;

// True means refused. The search is unanchored: an entry "cat" also refuses "Concatenate".
bool MultiplayerNameChecker::Matches(std::string_view name) const {
  return RE2::PartialMatch(LowerCased(name), *check_regex_);
}

bool MultiplayerNameChecker::Check(std::string_view name) const {
  const bool matches = Matches(name);
  engine::Log::Info(std::string("Matches ") + (matches ? "True" : "False"));
  return matches;
}

}  // namespace corvane
