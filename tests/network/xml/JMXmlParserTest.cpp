#include <gtest/gtest.h>

#include "JMXmlParser.h"
#include "LogCapture.h"

namespace zelo {
namespace {

// A compact picture of a tree: name[attr=value,...]{value}(children...),
// with text and CDATA nodes (empty name) shown as #"value".
std::string describe(const JMXmlNode& node) {
  std::string out = node.name.empty() ? "#\"" + node.value + "\"" : node.name;
  if (!node.attributes.empty()) {
    out += "[";
    for (size_t i = 0; i < node.attributes.size(); ++i)
      out += (i ? "," : "") + node.attributes[i].name + "=" + node.attributes[i].value;
    out += "]";
  }
  if (!node.name.empty() && !node.value.empty()) out += "{" + node.value + "}";
  if (!node.children.empty()) {
    out += "(";
    for (size_t i = 0; i < node.children.size(); ++i) out += (i ? " " : "") + describe(*node.children[i]);
    out += ")";
  }
  return out;
}

struct XmlCase {
  const char* what;
  const char* text;
  bool ok;
  const char* tree; // the document's children, as describe() shows them
};

const XmlCase kCases[] = {
    {"declaration and comment make no nodes",
     "<?xml version=\"1.0\"?><!-- note --><root a=\"1\"/>", true, "root[a=1]"},
    {"only the first of several roots", "<first/><second/>", true, "first"},
    {"mixed text", "<p>one<b>two</b>three</p>", true, "p{one}(#\"one\" b{two}(#\"two\") #\"three\")"},
    {"CDATA only", "<c><![CDATA[x < y]]></c>", true, "c(#\"x < y\")"},
    {"entities in attributes, in order", "<e z=\"a &amp; b\" y='&lt;&#65;&gt;'/>", true,
     "e[z=a & b,y=<A>]"},
    {"text keeps its spaces", "<t>  hi  </t>", true, "t{  hi  }(#\"  hi  \")"},
    {"white space alone makes no node", "<r>\n  <a/>\n  <b/>\n</r>", true, "r(a b)"},
    {"closing names are not compared", "<a><b>x</c></a>", true, "a(b{x}(#\"x\"))"},
    {"byte-order mark skipped", "\xEF\xBB\xBF<bom/>", true, "bom"},
    {"doctype makes no node", "<!DOCTYPE r [ <!ELEMENT r ANY> ]><r/>", true, "r"},
    {"empty text", "", true, ""},
    {"text before any tag", "hello <a/>", false, ""},
    {"unclosed element", "<a><b></b>", false, ""},
    {"a finished root stays after a failure", "<a/><b", false, "a"},
};

TEST(JMXmlParserTest, BuildsTheTreeOfEachCase) {
  for (const XmlCase& c : kCases) {
    SCOPED_TRACE(c.what);
    test::LogCapture log;
    JMXmlNode document;
    EXPECT_EQ(JMXmlParser::parse(c.text, document), c.ok);
    std::string tree;
    for (size_t i = 0; i < document.children.size(); ++i)
      tree += (i ? " " : "") + describe(*document.children[i]);
    EXPECT_EQ(tree, c.tree);
    EXPECT_EQ(log.contains("JSXmlDocument::parse error:"), !c.ok);
    if (!c.ok) {
      EXPECT_TRUE(log.contains(std::string("JSXmlDocument::parse error:") + c.text));
    }
  }
}

std::string nested(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "<n>";
  for (size_t i = 0; i < depth; ++i) text += "</n>";
  return text;
}

TEST(JMXmlParserTest, DepthBombTakesTheErrorPathWithAShortLogLine) {
  test::LogCapture log;
  JMXmlNode document;
  EXPECT_FALSE(JMXmlParser::parse(nested(200000).c_str(), document));
  EXPECT_TRUE(document.children.empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_LE(log.lines()[0].size(), 256u + 64u);
  EXPECT_TRUE(log.contains("JSXmlDocument::parse error:<n><n>"));
}

TEST(JMXmlParserTest, DepthLimitIsFiveHundredTwelve) {
  JMXmlNode deepest;
  EXPECT_TRUE(JMXmlParser::parse(nested(JMXmlParser::kMaxDepth).c_str(), deepest));
  size_t depth = 0;
  for (const JMXmlNode* n = &deepest; !n->children.empty(); n = n->children[0].get()) ++depth;
  EXPECT_EQ(depth, JMXmlParser::kMaxDepth);
  test::LogCapture log;
  JMXmlNode tooDeep;
  EXPECT_FALSE(JMXmlParser::parse(nested(JMXmlParser::kMaxDepth + 1).c_str(), tooDeep));
}

TEST(JMXmlParserTest, DepthCountSkipsWhatTheParserDoesNotNest) {
  const struct {
    const char* text;
    size_t depth;
  } cases[] = {
      {"<a><b/><c x='<d>'></c></a>", 2},
      {"<a><!-- <b><c> --><![CDATA[<d><e>]]><?pi <f>?></a>", 1},
      {"<a></a><b><c></c></b>", 2},
      {"<a", 1},
  };
  for (auto& c : cases) EXPECT_EQ(JMXmlParser::nestingDepth(c.text, 100), c.depth) << c.text;
}

} // namespace
} // namespace zelo
