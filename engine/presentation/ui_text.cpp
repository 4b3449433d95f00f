/*
 * Turns colour markup into runs with a single left-to-right scan over a stack of colours. An open
 * tag pushes its colour, a close tag pops one, and other characters gather in a pending string
 * that is flushed whenever the colour is about to change. PlainText goes through the same parser,
 * so both agree on what counts as a tag.
 */
#include "engine/presentation/ui_text.h"

#include <cctype>
#include <optional>

namespace engine {
namespace {

constexpr std::string_view kOpenPrefix = "<color=#";
constexpr std::string_view kCloseTag = "</color>";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct OpenTag {
  Color color;
  std::size_t length = 0;
};

// Reads a tag only at the very start of `text`; nullopt tells the caller to treat the '<' as an
// ordinary letter.
std::optional<OpenTag> ParseOpenTag(std::string_view text) {
  if (!StartsWithNoCase(text, kOpenPrefix)) return std::nullopt;
  const std::size_t close = text.find('>', kOpenPrefix.size());
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view digits = text.substr(kOpenPrefix.size(), close - kOpenPrefix.size());
  // Besides limiting the forms, this makes the count even, so reading digits in pairs below stays
  // in range.
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexValue(digits[i]);
    const int low = HexValue(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, or about 0.5. With six digits the
    // fourth channel keeps its initial 1.
    channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  // The length counts the closing '>': in "<color=#FF0000>" it is found at index 14, giving 15
  // characters to skip.
  return OpenTag{{channels[0], channels[1], channels[2], channels[3]}, close + 1};
}

}  // namespace

std::vector<TextRun> UIText::ParseColorMarkup(std::string_view text, Color base_color) {
  std::vector<TextRun> runs;
  std::vector<Color> colors{base_color};
  std::string pending;
  const auto flush = [&] {
    if (pending.empty()) return;
    // Merging here covers tags that change nothing, such as a nested tag repeating the colour
    // around it.
    if (!runs.empty() && runs.back().color == colors.back()) {
      runs.back().text += pending;
    } else {
      runs.push_back({pending, colors.back()});
    }
    pending.clear();
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::string_view rest = text.substr(i);
      if (const auto tag = ParseOpenTag(rest)) {
        flush();
        colors.push_back(tag->color);
        i += tag->length;
        continue;
      }
      // The size check keeps base_color at the bottom of the stack, so colors.back() is valid
      // throughout.
      if (colors.size() > 1 && StartsWithNoCase(rest, kCloseTag)) {
        flush();
        colors.pop_back();
        i += kCloseTag.size();
        continue;
      }
    }
    pending += text[i];
    ++i;
  }
  flush();
  return runs;
}

std::string UIText::PlainText() const {
  std::string plain;
  for (const TextRun& run : ParseColorMarkup(text, color)) plain += run.text;
  return plain;
}

}  // namespace engine
