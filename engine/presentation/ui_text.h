#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// A stretch of text drawn in one colour.
struct TextRun {
  std::string text;
  Color color;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A text label. The text may colour parts of itself with <color=#RRGGBB> or <color=#RRGGBBAA>
// tags closed by </color>; tags nest, and a tag left open colours the rest of the text.
class UIText : public Cloneable<UIText> {
 public:
  std::string text;
  float font_size = 36;
  Color color;
  TextAlignment alignment = TextAlignment::Left;
  Vec2 size{4, 1};  // the box the text is laid out in, world units

  // Splits markup into runs of plain text, each in the colour in force there. Anything that is
  // not a well-formed colour tag (or a close tag with nothing open) stays in the text as written,
  // so a stray "<" never makes letters vanish. Neighbouring runs of one colour are merged.
  static std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base_color);

  std::vector<TextRun> Runs() const { return ParseColorMarkup(text, color); }
  // The text as a reader sees it, without the tags.
  std::string PlainText() const;
};

}  // namespace engine
