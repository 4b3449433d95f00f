/*
 * Feeds small JSON texts to the content reader and checks the values it returns and the messages
 * it raises. Reads go through nodes that remember their file and path, so a failure deep inside a
 * document can name both. ErrorOf turns a failure into text, which lets tables of cases compare
 * accepted and refused input in one loop. The later tests set the limits: number ranges, message
 * length, nesting depth and the kind of file that may be opened.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/content.h"
#include "tests/support/test_support.h"

namespace {

using engine::ContentError;
using engine::ParseContent;

// Runs the read and returns its message, or "no error" when nothing was thrown. Only ContentError
// is caught, so an exception of another type still fails the test.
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
  // The default is used because the field is absent; a field that is present with the wrong type
  // is an error instead.
  EXPECT_EQ(root.GetOr<int>("missing", 7), 7);
  EXPECT_DOUBLE_EQ(root.Get<double>("speed"), 1.5);
  EXPECT_FALSE(root.Optional("nothing").has_value());
}

TEST(ContentTest, ErrorsNameTheFileAndTheField) {
  const auto root = ParseContent(R"({"enemies":[{"name":"Bobo","hearts":"three"}]})", "e.json");
  struct Case {
    // Each read is kept as a function so that it throws inside ErrorOf, not while the table is
    // being built.
    std::function<void()> read;
    std::string expected;
  };
  // Paths count list items from 0, and "(document)" stands in for the path when the text as a
  // whole fails.
  const Case cases[] = {
      {[&] { root["enemies"].At(0).Get<int>("hearts"); }, "e.json: /enemies/0/hearts has the wrong type"},
      {[&] { root["enemies"].At(0)["countdown"]; }, "e.json: /enemies/0/countdown is missing"},
      {[&] { root["enemies"].At(3); }, "e.json: /enemies/3 is missing"},
      {[&] { root["enemies"]["x"]; }, "e.json: /enemies is not an object"},
      {[&] { ParseContent("{oops", "bad.json"); }, "bad.json: (document) is not valid JSON"},
      {[&] { engine::LoadContent("/nonexistent/x.json"); }, "/nonexistent/x.json: (document) cannot be opened"},
      {[&] { root["enemies"].At(0).GetOr<int>("name", 0); }, "e.json: /enemies/0/name has the wrong type"},
      {[&] { root["enemies"].At(0)["name"].Optional("first"); }, "e.json: /enemies/0/name must be an object"},
  };
  for (const Case& c : cases) {
    // rfind starting at 0 is a prefix test: the message must begin with the expected text but may
    // go on to quote the value.
    EXPECT_EQ(ErrorOf(c.read).rfind(c.expected, 0), 0u) << ErrorOf(c.read);
  }
}

// An integer field takes only a whole number its type holds; a floating one any number it holds.
TEST(ContentTest, NumbersMustFitTheTypeTheyAreReadAs) {
  struct Case {
    const char* value;
    std::function<void(const engine::ContentNode&)> read;
    const char* problem;  // nullptr: accepted
  };
  using Node = engine::ContentNode;
  // Several values would slip through a plain cast: 4294967301 is 2^32 + 5 and would be cut to 5
  // in 32 bits, and -1 would become the largest unsigned value. 3.0 is refused as an int although
  // it is whole, because it is written as a fraction. -1e39 fits a double but lies beyond a
  // float's range of about 3.4e38.
  const Case cases[] = {
      {"3", [](const Node& n) { EXPECT_EQ(n.As<int>(), 3); }, nullptr},
      {"-2147483648", [](const Node& n) { EXPECT_EQ(n.As<int>(), INT32_MIN); }, nullptr},
      {"1e300", [](const Node& n) { n.As<int>(); }, "must be a whole number"},
      {"4294967301", [](const Node& n) { n.As<int>(); }, "must be a whole number"},
      {"2147483648", [](const Node& n) { n.As<int>(); }, "must be a whole number"},
      {"2.7", [](const Node& n) { n.As<int>(); }, "must be a whole number"},
      {"3.0", [](const Node& n) { n.As<int>(); }, "must be a whole number"},
      {"true", [](const Node& n) { n.As<int>(); }, "has the wrong type"},
      {"1e300", [](const Node& n) { n.As<long long>(); }, "must be a whole number"},
      {"-1", [](const Node& n) { n.As<std::uint64_t>(); }, "must be a whole number"},
      {"18446744073709551615",
       [](const Node& n) { EXPECT_EQ(n.As<std::uint64_t>(), UINT64_MAX); }, nullptr},
      {"1e300", [](const Node& n) { n.As<float>(); }, "must be a number from"},
      {"-1e39", [](const Node& n) { n.As<float>(); }, "must be a number from"},
      {"1e300", [](const Node& n) { EXPECT_EQ(n.As<double>(), 1e300); }, nullptr},
      {"7", [](const Node& n) { EXPECT_EQ(n.As<float>(), 7.0f); }, nullptr},
      {"false", [](const Node& n) { n.As<float>(); }, "has the wrong type"},
      {"1", [](const Node& n) { n.As<bool>(); }, "has the wrong type"},
      {"50", [](const Node& n) { EXPECT_EQ(n.AsBetween(0, 100), 50); }, nullptr},
      {"101", [](const Node& n) { n.AsBetween(0, 100); }, "must lie between 0 and 100, not 101"},
      {"-0.5", [](const Node& n) { n.AsBetween(0.0f, 1.0f); }, "must lie between 0 and 1"},
  };
  for (const Case& c : cases) {
    // The value is pasted in unquoted, so the parser sees its exact spelling and can tell 3 from
    // 3.0.
    const auto root = ParseContent(std::string(R"({"field":)") + c.value + "}", "n.json");
    const std::string error = ErrorOf([&] { c.read(root["field"]); });
    if (c.problem == nullptr) {
      EXPECT_EQ(error, "no error") << c.value;
    } else {
      // The message must start with the file and field, while the problem may stand anywhere after
      // them.
      EXPECT_EQ(error.rfind("n.json: /field ", 0), 0u) << error;
      EXPECT_NE(error.find(c.problem), std::string::npos) << c.value << ": " << error;
    }
  }
}

// A message quotes only the start of a long value, member name or unparsable text.
TEST(ContentTest, ErrorsQuoteAtMostTheStartOfALongValue) {
  const std::string long_text(100000, 'x');
  // The same long text serves as a value and as a member name, to provoke a message about each.
  // The third message comes from a raw control character, which JSON forbids inside a string.
  const auto root = ParseContent(R"({"name": ")" + long_text + R"(", ")" + long_text + R"(": 1})",
                                 "long.json");
  const std::string errors[] = {
      ErrorOf([&] { root.Get<int>("name"); }),
      ErrorOf([&] { root.Get<std::string>(long_text); }),
      ErrorOf([&] { ParseContent("[\"" + long_text + "\x01\"]", "long.json"); }),
  };
  for (const std::string& error : errors) {
    // On failure only the first part is printed, so a message that was not shortened cannot flood
    // the test output.
    EXPECT_LT(error.size(), 600u) << error.substr(0, 200);
    EXPECT_NE(error.find("xxxxxxxxxx..."), std::string::npos) << error.substr(0, 600);
  }
}

// Nesting deeper than the bound is refused at parse: a message quoting such a value would recurse as
// deep as the nesting and run out of stack.
TEST(ContentTest, NestingBeyondTheBoundIsRefused) {
  // The lists sit inside an object, so the depth is one more than the number asked for.
  const auto nested = [](int lists) {
    return R"({"name": )" + std::string(lists, '[') + std::string(lists, ']') + "}";
  };
  EXPECT_EQ(ErrorOf([&] { ParseContent(nested(200000), "deep.json"); }),
            "deep.json: (document) nests its lists and objects deeper than 64 levels");
  // 64 lists and the object make 65 levels, one too many.
  EXPECT_EQ(ErrorOf([&] { ParseContent(nested(engine::kMaxJsonNesting), "deep.json"); }),
            "deep.json: (document) nests its lists and objects deeper than 64 levels");
  // The object and 63 lists are 64 levels.
  const auto root = ParseContent(nested(engine::kMaxJsonNesting - 1), "deep.json");
  // Asking for the wrong type makes the message deal with the deepest value allowed, which must
  // work without trouble.
  EXPECT_NE(ErrorOf([&] { root.Get<int>("name"); }).find("must be a whole number"),
            std::string::npos);
  // Brackets inside a string are text.
  EXPECT_NO_THROW(ParseContent(R"({"name": "[\"[[[)" + std::string(1000, '{') + R"("})", "text.json"));
}

// Only a regular file is read as content, and a message says what stands in its place.
TEST(ContentTest, WhatIsNotAFileSaysSo) {
  corvane::testing::TempDir dir;
  const std::string pipe = dir.str() + "/pipe.json";
  // Opening a pipe for reading normally waits for a writer. None exists here, so a loader that
  // opened it before checking its kind would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_NE(ErrorOf([&] { engine::LoadContent(dir.str()); }).find("is a folder"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { engine::LoadContent(pipe); }).find("not a regular file"),
            std::string::npos);
}

}  // namespace
