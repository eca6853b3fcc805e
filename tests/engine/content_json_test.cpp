// The JSON document of the content loader: a parsed document stays sound when it is changed through
// its public API (these leaked or freed twice when run under the address sanitizer before).
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Json.h"

using engine::content::DumpJsonInline;
using engine::content::Json;
using engine::content::ParseJson;

namespace {

const std::string kLong = "a string much longer than any small-string buffer";

Json Parse(const std::string& text) {
  Json doc;
  std::string error;
  EXPECT_TRUE(ParseJson(text, doc, error)) << error;
  return doc;
}

TEST(JsonDocument, EditsOfAParsedDocumentOwnWhatTheyHold) {
  const std::string text = R"({"name": ")" + kLong + R"(", "list": [")" + kLong +
                           R"(", 1], "child": {"label": ")" + kLong + R"(", "more": [")" + kLong +
                           R"("]}})";
  struct Case {
    const char* what;
    void (*edit)(Json&);
    const char* expect;
  };
  const Case cases[] = {
      {"a long string replaces a number in a list",
       [](Json& d) { (*d.Find("list"))[1] = Json::String(kLong); },
       R"({"name": "L", "list": ["L", "L"], "child": {"label": "L", "more": ["L"]}})"},
      {"a subtree holding long strings is replaced by a number",
       [](Json& d) { *d.Find("child") = Json::Int(7); },
       R"({"name": "L", "list": ["L", 1], "child": 7})"},
      {"a long string is overwritten by another",
       [](Json& d) { *d.Find("name") = Json::String(kLong + "!"); }, nullptr},
      {"a parsed list grows past its capacity with long strings",
       [](Json& d) {
         for (int i = 0; i < 40; ++i) d.Find("list")->Push(Json::String(kLong));
       },
       nullptr},
      {"members are added to a parsed object, one holding a built tree",
       [](Json& d) {
         Json built = Json::Object();
         built.Set(kLong, Json::String(kLong));
         for (int i = 0; i < 12; ++i) d.Find("child")->Set(kLong + std::to_string(i), built);
       },
       nullptr},
      {"a list is resized down and up",
       [](Json& d) {
         d.Find("list")->Resize(0);
         d.Find("list")->Resize(3);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json doc = Parse(text);
    c.edit(doc);
    if (c.expect) {
      std::string dumped = DumpJsonInline(doc);
      for (size_t at; (at = dumped.find(kLong)) != std::string::npos;)
        dumped.replace(at, kLong.size(), "L");
      EXPECT_EQ(dumped, c.expect);
    }
  }
}

TEST(JsonDocument, CopiesOutliveTheDocumentAndDocumentsMove) {
  Json copy;
  Json moved;
  {
    Json doc = Parse(R"({"child": {"label": ")" + kLong + R"("}, "n": 2})");
    copy = *doc.Find("child");
    moved = std::move(doc);
  }
  EXPECT_EQ(copy.Find("label")->AsString(), kLong);
  EXPECT_EQ(moved.Find("n")->AsInt(), 2);
  // Parsing into a document that already holds one replaces it whole.
  std::string error;
  ASSERT_TRUE(ParseJson(R"(["x"])", moved, error)) << error;
  EXPECT_EQ(moved.Size(), 1u);
}

TEST(JsonDocument, DocumentsParsedOneAfterAnotherReuseTheirMemory) {
  // Many documents of several sizes in turn, some kept alive across others: each reads back what
  // it was given, whatever block of an earlier document it was built in.
  std::vector<Json> kept;
  for (int round = 0; round < 30; ++round) {
    std::string text = "[";
    int n = 1 + (round * 7919) % 4000;
    for (int i = 0; i < n; ++i) text += (i ? ",\"" : "\"") + kLong + std::to_string(i) + "\"";
    text += "]";
    Json doc = Parse(text);
    ASSERT_EQ(doc.Size(), static_cast<size_t>(n));
    EXPECT_EQ(doc[static_cast<size_t>(n - 1)].AsString(), kLong + std::to_string(n - 1));
    if (round % 3 == 0) kept.push_back(std::move(doc));
  }
  for (const Json& d : kept) EXPECT_EQ(d[0].AsString(), kLong + "0");
}

}  // namespace
