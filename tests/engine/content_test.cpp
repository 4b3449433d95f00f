#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content.h"

namespace {

using engine::ContentError;
using engine::ParseContent;

std::string ErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ContentError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ContentTest, ReadsTypedValuesWithDefaults) {
  const auto root = ParseContent(R"({"enemies":[{"name":"Bobo","hearts":3}],"speed":1.5})",
                                 "enemies.json");
  EXPECT_EQ(root["enemies"].At(0).Get<std::string>("name"), "Bobo");
  EXPECT_EQ(root["enemies"].At(0).Get<int>("hearts"), 3);
  EXPECT_EQ(root.GetOr<int>("missing", 7), 7);
  EXPECT_DOUBLE_EQ(root.Get<double>("speed"), 1.5);
  EXPECT_FALSE(root.Optional("nothing").has_value());
}

TEST(ContentTest, ErrorsNameTheFileAndTheField) {
  const auto root = ParseContent(R"({"enemies":[{"name":"Bobo","hearts":"three"}]})", "e.json");
  struct Case {
    std::function<void()> read;
    std::string expected;
  };
  const Case cases[] = {
      {[&] { root["enemies"].At(0).Get<int>("hearts"); }, "e.json: /enemies/0/hearts has the wrong type"},
      {[&] { root["enemies"].At(0)["countdown"]; }, "e.json: /enemies/0/countdown is missing"},
      {[&] { root["enemies"].At(3); }, "e.json: /enemies/3 is missing"},
      {[&] { root["enemies"]["x"]; }, "e.json: /enemies is not an object"},
      {[&] { ParseContent("{oops", "bad.json"); }, "bad.json: (document) is not valid JSON"},
      {[&] { engine::LoadContent("/nonexistent/x.json"); }, "/nonexistent/x.json: (document) cannot be opened"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(c.read).rfind(c.expected, 0), 0u) << ErrorOf(c.read);
  }
}

}  // namespace
