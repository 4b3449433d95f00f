#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace corvane {

// One list of the enemy's lines, on a child of the line holder named by the list's key.
class TextList : public engine::Component {
 public:
  std::vector<std::string> texts;
  std::string file_path = "/data/Texts/";

  const std::vector<std::string>& GetTextList() const { return texts; }
  // A preparation tool: replaces `texts` with the array "texts" of the JSON object in the file at
  // the data folder followed by `file_path`. A missing or malformed file is logged and changes
  // nothing.
  void LoadTexts();
};

}  // namespace corvane
