/*
 * Reads JSON content and hands it out as nodes that know where they stand. LoadContent reads the
 * file and passes the text to ParseContent, which checks the nesting, parses, and returns the root
 * node; indexing a node gives a child with a longer JSON pointer. Failures along the way become a
 * ContentError with file and pointer. The nodes of a document share its root, which keeps the
 * parsed tree alive.
 */
#include "engine/content.h"

#include <exception>

#include "engine/files.h"

namespace engine {
namespace {

// An empty field stands for the whole document and is shown as (document).
std::string Describe(const std::string& file, const std::string& field, const std::string& problem) {
  // A member name comes from the file too, and may be of any length.
  return file + ": " + (field.empty() ? std::string("(document)") : Excerpt(field)) + " " + problem;
}

// The parser quotes the text it last read, which may be a whole long string.
std::string ShortenParseError(const std::string& message) {
  constexpr std::string_view kLastRead = "last read: '";
  const std::size_t start = message.find(kLastRead);
  if (start == std::string::npos) return Excerpt(message, 400);
  const std::size_t quoted = start + kLastRead.size();
  // Excerpt cuts at 80 characters by default and so drops the parser's closing quote; the 80 here
  // must match that limit to put the quote back.
  return message.substr(0, quoted) + Excerpt(std::string_view(message).substr(quoted)) +
         (message.size() - quoted > 80 ? "'" : "");
}

// JSON pointers use / as separator and ~ as escape sign, so a member a/b~c becomes a~1b~0c.
std::string EscapeMember(std::string_view member) {
  std::string escaped;
  for (char c : member) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

// Counts brackets in one loop without recursion, so deep input costs no stack. With max_depth 1,
// [[1]] fails at its second bracket. Bracket kinds are not matched; that is left to the parser.
bool JsonNestingWithin(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::string Excerpt(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "...";
}

// The base is initialised first, so Describe reads both strings before they are moved away.
ContentError::ContentError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(Describe(file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)) {}

bool ContentNode::Has(std::string_view member) const {
  if (!node_->is_object()) Fail("must be an object, not " + Quoted());
  return node_->contains(member);
}

ContentNode ContentNode::operator[](std::string_view member) const {
  if (!node_->is_object()) Fail("is not an object");
  const auto found = node_->find(member);
  const std::string pointer = pointer_ + "/" + EscapeMember(member);
  if (found == node_->end()) {
    throw ContentError(root_->file, pointer, "is missing");
  }
  return ContentNode(root_, &*found, pointer);
}

std::optional<ContentNode> ContentNode::Optional(std::string_view member) const {
  if (!Has(member)) return std::nullopt;
  return (*this)[member];
}

ContentNode ContentNode::At(std::size_t index) const {
  const std::string pointer = pointer_ + "/" + std::to_string(index);
  if (!node_->is_array()) Fail("is not a list");
  if (index >= node_->size()) throw ContentError(root_->file, pointer, "is missing");
  return ContentNode(root_, &(*node_)[index], pointer);
}

std::string ContentNode::Quoted() const {
  return Excerpt(node_->dump());
}

void ContentNode::Fail(const std::string& problem) const {
  throw ContentError(root_->file, pointer_, problem);
}

void ContentNode::FailRange(const std::string& low, const std::string& high) const {
  Fail("must lie between " + low + " and " + high + ", not " + Quoted());
}

ContentNode ParseContent(std::string text, std::string file) {
  auto root = std::make_shared<ContentNode::Root>();
  root->file = std::move(file);
  if (!JsonNestingWithin(text)) {
    throw ContentError(root->file, "",
                       "nests its lists and objects deeper than " +
                           std::to_string(kMaxJsonNesting) + " levels");
  }
  try {
    root->document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw ContentError(root->file, "", "is not valid JSON: " + ShortenParseError(error.what()));
  }
  // Taken before root is moved, because the order in which arguments are evaluated is not fixed;
  // the document itself stays where it is on the heap.
  const nlohmann::json* document = &root->document;
  return ContentNode(std::move(root), document, "");
}

ContentNode LoadContent(const std::string& path) {
  std::optional<std::string> text;
  try {
    text = ReadFile(path);
  } catch (const RefusedFileError& error) {
    throw ContentError(path, "", std::string("is not a content file: ") + error.what());
  } catch (const std::exception& error) {
    throw ContentError(path, "", std::string("cannot be read: ") + error.what());
  }
  if (!text) throw ContentError(path, "", "cannot be opened: there is no such file");
  return ParseContent(std::move(*text), path);
}

}  // namespace engine
