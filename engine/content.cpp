#include "engine/content.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::string Describe(const std::string& file, const std::string& field, const std::string& problem) {
  return file + ": " + (field.empty() ? std::string("(document)") : field) + " " + problem;
}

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

ContentError::ContentError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(Describe(file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)) {}

bool ContentNode::Has(std::string_view member) const {
  return node_->is_object() && node_->contains(member);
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

void ContentNode::Fail(const std::string& problem) const {
  throw ContentError(root_->file, pointer_, problem);
}

ContentNode ParseContent(std::string text, std::string file) {
  auto root = std::make_shared<ContentNode::Root>();
  root->file = std::move(file);
  try {
    root->document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw ContentError(root->file, "", std::string("is not valid JSON: ") + error.what());
  }
  const nlohmann::json* document = &root->document;
  return ContentNode(std::move(root), document, "");
}

ContentNode LoadContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path, "", "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseContent(text.str(), path);
}

}  // namespace engine
