/*
 * Pins down what the YAML reader accepts and how it words its refusals. The first tests load small
 * documents and check values, key order and positions through the node interface. The later ones
 * go through ErrorOf, which turns a thrown exception into one string with place and message, so
 * that a mistake and its exact report can stand side by side in a table. Marks count lines and
 * columns from 0, while the strings from ErrorOf count from 1.
 */
#include <gtest/gtest.h>

#include "engine/content/Yaml.h"

using namespace engine;

namespace {

std::string ErrorOf(const std::string& text) {
    try {
        yaml::Load(text);
    } catch (const yaml::Exception& e) {
        return std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1) + ": " + e.msg;
    }
    return "(parsed)";
}

TEST(Yaml, ReadsBlockAndFlowCollectionsWithPositions) {
    // The list under rows sits at the same indent as its key, and position runs over two lines;
    // both forms must load.
    yaml::Node doc = yaml::Load(R"(# a scene
objects:
  - name: A   # trailing comment
    position: [1, 2.5,
               -3]
    rows:
    - {LevelIndex: 2, m_Activity: "Mission #2"}
    - {}
    empty:
    hint: Don't fall
    calls:
      - HUD:InstanceManager.ChangeHint("Reach the roof, now")
      - 'single ''quoted'''
  - name: B
)");
    ASSERT_TRUE(doc.IsMap());
    yaml::Node objs = doc["objects"];
    ASSERT_EQ(objs.size(), 2u);
    yaml::Node a = objs[0];
    EXPECT_EQ(a["name"].Scalar(), "A");
    EXPECT_EQ(a["name"].Mark().line, 2);
    // In "  - name: A" the dash is at column 2, name starts at 4, the colon is at 8 and the value
    // at 10, all from 0.
    EXPECT_EQ(a["name"].Mark().column, 10);
    ASSERT_EQ(a["position"].size(), 3u);
    EXPECT_EQ(a["position"][2].Scalar(), "-3");
    EXPECT_EQ(a["rows"][0]["m_Activity"].Scalar(), "Mission #2");
    EXPECT_EQ(a["rows"][1].size(), 0u);
    // A key with no value is defined and null, while a key that is not there gives an undefined
    // node instead of an exception.
    EXPECT_TRUE(a["empty"].IsNull());
    EXPECT_EQ(a["hint"].Scalar(), "Don't fall");
    // In a plain value a colon with no space after it does not start a mapping, and the inner
    // quotes and comma are kept as text.
    EXPECT_EQ(a["calls"][0].Scalar(), "HUD:InstanceManager.ChangeHint(\"Reach the roof, now\")");
    EXPECT_EQ(a["calls"][1].Scalar(), "single 'quoted'");
    EXPECT_FALSE(a["missing"].IsDefined());
    std::vector<std::string> keys;
    for (auto it = a.begin(); it != a.end(); ++it) keys.push_back(it->first.Scalar());
    // Iteration follows the order in the text, not the alphabet.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "position", "rows", "empty", "hint", "calls"}));
    EXPECT_EQ(objs[1]["name"].Scalar(), "B");
}

TEST(Yaml, EscapesInDoubleQuotes) {
    yaml::Node doc = yaml::Load("a: \"line\\nnext \\\"q\\\" \\u00e9\"\n");
    EXPECT_EQ(doc["a"].Scalar(), "line\nnext \"q\" \xc3\xa9");
    // A surrogate pair is one code point beyond the basic plane.
    EXPECT_EQ(yaml::Load("a: \"\\ud83d\\ude00\"\n")["a"].Scalar(), "\xf0\x9f\x98\x80");
}

TEST(Yaml, QuotesOpenOnlyWhereAValueStartsAndTrailingCommasClose) {
    yaml::Node doc = yaml::Load("say: Hint(\"go #2\")\nword: Don't \"stop\"\nlist: [1, 'a, b', 2, ]\nmap: {a: 1, b: 2, }\n");
    EXPECT_EQ(doc["say"].Scalar(), "Hint(\"go") << "' #' inside plain text starts a comment, as in YAML";
    EXPECT_EQ(doc["word"].Scalar(), "Don't \"stop\"");
    // The comma before the bracket adds no empty fourth entry, and the comma inside the quotes
    // does not split 'a, b'.
    ASSERT_EQ(doc["list"].size(), 3u);
    EXPECT_EQ(doc["list"][1].Scalar(), "a, b");
    EXPECT_EQ(doc["map"].size(), 2u);
}

TEST(Yaml, AByteOrderMarkIsNotPartOfTheFirstKey) {
    yaml::Node doc = yaml::Load("\xEF\xBB\xBFobjects: 1\nnext: 2\n");
    EXPECT_EQ(doc["objects"].Scalar(), "1");
    // Counted without the mark: "objects: " is 9 characters, so the value is at column 9; its
    // three bytes would have made it 12.
    EXPECT_EQ(doc["objects"].Mark().column, 9);
    EXPECT_EQ(doc["next"].Scalar(), "2");
}

TEST(Yaml, NestingIsRefusedAtTheStatedDepthNotByTheStack) {
    // 50,000 brackets, and block lists nested 1,000 deep: both stop at the limit.
    EXPECT_EQ(ErrorOf("a: " + std::string(50000, '[')),
              "1:" + std::to_string(4 + yaml::kMaxNestingDepth - 1) + ": nesting deeper than 256 levels");
    std::string block;
    for (int i = 0; i < 1000; ++i) block += std::string(size_t(i) * 2, ' ') + "- c" + std::to_string(i) + ":\n";
    EXPECT_EQ(ErrorOf(block).rfind(std::to_string(yaml::kMaxNestingDepth / 2 + 1) + ":", 0), 0u) << ErrorOf(block);
    EXPECT_NE(ErrorOf(block).find("nesting deeper than 256 levels"), std::string::npos);
    // The limit itself still loads.
    std::string atLimit = std::string(yaml::kMaxNestingDepth, '[') + std::string(yaml::kMaxNestingDepth, ']');
    // No mapping stands around these brackets, so all 256 levels belong to them.
    EXPECT_EQ(ErrorOf(atLimit), "(parsed)");
}

TEST(Yaml, MistakesNameTheirLineAndColumn) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The place differs by mistake: an unclosed quote is reported where it opens, an unclosed
    // bracket where the text runs out, and a missing low surrogate just after the escape, at
    // column 11. The UTF-16 literal is split in two because \xFE followed by a would be read as
    // one longer hex escape.
    const Case cases[] = {
        {"a: 1\na: 2\n", "2:1: duplicate key 'a'"},
        {"a:\n\tb: 1\n", "2:1: tabs cannot indent YAML; use spaces"},
        {"a: &x 1\n", "1:4: YAML anchors, aliases and tags are not supported"},
        {"a: |\n  text\n", "1:4: block scalars (| and >) are not supported; use a quoted string"},
        {"a: [1, 2\n", "1:9: a [ or { is never closed"},
        {"a: \"open\n", "1:4: a quoted string is not closed on its line"},
        {"a:\n  b: 1\n c: 2\n", "3:2: bad indentation in a mapping"},
        {"a: b: c\n", "1:4: a mapping cannot start on the line of its key; put it on the next line or use {...}"},
        {"- a\nb: 1\n", "2:1: unexpected text after the document (check the indentation)"},
        // Text yaml-cpp would read otherwise than a designer means is refused, not guessed at.
        {"a: 1\tb\n", "1:5: a tab outside quotes; use spaces"},
        {"a: x\x01y\n", "1:5: a control character (byte 1) in the text"},
        {"a: 1\rb: 2\n", "1:5: a control character (byte 13) in the text"},
        {"\xFF\xFE" "a", "1:1: the file is UTF-16; save it as UTF-8"},
        {"--- a: 1\n", "1:5: put the document on the lines after '---'"},
        {"a: 1\n---\nb: 2\n", "2:1: a file holds one document; this '---' starts a second"},
        {"---\n---\nb: 2\n", "2:1: a file holds one document; this '---' starts a second"},
        {"a: 1\n... b\n", "2:5: nothing may follow '...' on its line"},
        {"a: ,x\n", "1:4: a plain value cannot start with ','; put it in quotes"},
        {"a: {b:1}\n", "1:6: put a space after ':' in a {...} mapping"},
        {"a: [1, , 2]\n", "1:8: an empty entry in a [...] list"},
        {"a: [b: 1]\n", "1:6: expected ',' or ']' in a list"},
        {"a: \"\\u00zz\"\n", "1:5: bad \\u escape: expected four hex digits, as in \\u00e9"},
        {"a: \"\\u12\"\n", "1:5: bad \\u escape: expected four hex digits, as in \\u00e9"},
        {"a: [\"x\\u\"]\n", "1:7: bad \\u escape: expected four hex digits, as in \\u00e9"},
        {"a: \"\\udc00\"\n", "1:5: bad \\u escape: a low surrogate alone"},
        {"a: \"\\ud800x\"\n", "1:11: a \\u escape of a high surrogate must be followed by its low half"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

}  // namespace
