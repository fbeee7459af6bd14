/*
 * Checks the XML parser by turning its flat tree into a short string and comparing that with a
 * table of inputs, then tests the nesting limit and the depth count behind it. The picture class
 * walks the shape array and the text buffer with two cursors that move forward together, so a
 * wrong count or length shows up as a wrong picture or as unread data at the end.
 */
#include <gtest/gtest.h>

#include "JMXmlParser.h"
#include "JSTextCodec.h"
#include "LogCapture.h"

namespace zelo {
namespace {

// A compact picture of a tree: name[attr=value,...]{value}(children...),
// with text and CDATA nodes (empty name) shown as #"value", read back from
// the flat layout in document order.
class FlatTreePicture {
public:
  // Keeps only a reference, so the tree must outlive the picture.
  explicit FlatTreePicture(const JMXmlFlatTree& tree) : m_tree(tree) {}

  // Can run once per object, because the cursors are never reset. The first shape entry is the
  // number of top-level nodes, and the two checks after the loop prove that every shape entry and
  // every text unit was read.
  std::string document() {
    std::string out;
    for (int32_t i = 0, count = m_tree.shape()[0]; i < count; ++i) out += (i ? " " : "") + node();
    EXPECT_EQ(m_next, m_tree.shape().size());
    EXPECT_EQ(m_at, m_tree.isPlain() ? m_tree.plainText().size() : m_tree.wideText().size());
    return out;
  }

private:
  std::string nameAt() { return m_tree.names().at(static_cast<size_t>(m_tree.shape()[m_next++])); }

  // Texts lie end to end without separators, so a text's place is the sum of the lengths before
  // it. Lengths count bytes in a plain tree and UTF-16 units in a wide one.
  std::string text() {
    auto length = static_cast<size_t>(m_tree.shape()[m_next++]);
    size_t at = m_at;
    m_at += length;
    if (m_tree.isPlain()) return m_tree.plainText().substr(at, length);
    // Three bytes per UTF-16 unit are enough: a single unit needs at most three, and a surrogate
    // pair needs four for its two units.
    std::string utf8(3 * length + 1, '\0');
    utf8.resize(JSTextCodec::utf16ToUtf8(m_tree.wideText().data() + at, length, utf8.data()));
    return utf8;
  }

  // Reads one node and, by recursion, all below it: attribute count, child count, name index,
  // value length, then a name index and length per attribute, then the children. For one root with
  // a="1" the shape has seven entries: 1, 1, 0, root's name, 0, a's name, 1.
  std::string node() {
    int32_t attributes = m_tree.shape()[m_next++], children = m_tree.shape()[m_next++];
    std::string name = nameAt(), value = text();
    std::string out = name.empty() ? "#\"" + value + "\"" : name;
    for (int32_t i = 0; i < attributes; ++i) {
      // Read in a statement of its own, because C++ does not fix the order of two cursor-moving
      // calls inside one concatenation.
      std::string attrName = nameAt();
      out += (i ? "," : "[") + attrName + "=" + text();
    }
    if (attributes) out += "]";
    if (!name.empty() && !value.empty()) out += "{" + value + "}";
    for (int32_t i = 0; i < children; ++i) out += (i ? " " : "(") + node();
    if (children) out += ")";
    return out;
  }

  const JMXmlFlatTree& m_tree;
  size_t m_next = 1;
  size_t m_at = 0;
};

struct XmlCase {
  const char* what;
  const char* text;
  bool ok;
  const char* tree; // the document's children, as FlatTreePicture shows them
};

// An element's value repeats its leading text, which also appears as a child node; CDATA gives a
// child but no value. In the broken sequence case the bytes E2 82 and AC would form one character
// if joined, so each text must get its own replacement character.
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
    {"texts beyond ASCII, four-byte ones too", "<\xC3\xA9 k=\"\xE2\x82\xAC\xF0\x9D\x84\x9E\">\xD0\xB6</\xC3\xA9>",
     true, "\xC3\xA9[k=\xE2\x82\xAC\xF0\x9D\x84\x9E]{\xD0\xB6}(#\"\xD0\xB6\")"},
    {"a broken sequence stays inside its own text", "<a x=\"\xE2\x82\">\xAC</a>", true,
     "a[x=\xEF\xBF\xBD]{\xEF\xBF\xBD}(#\"\xEF\xBF\xBD\")"},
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
    JMXmlFlatTree document;
    EXPECT_EQ(JMXmlParser::parse(c.text, document), c.ok);
    // Compared for failures too, since a failed parse may still leave finished roots in the tree.
    EXPECT_EQ(FlatTreePicture(document).document(), c.tree);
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
  JMXmlFlatTree document;
  EXPECT_FALSE(JMXmlParser::parse(nested(200000).c_str(), document));
  // The lone zero is the top-level count: nothing of the 1.4 million characters of input was kept.
  EXPECT_EQ(document.shape(), std::vector<int32_t>{0});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_LE(log.lines()[0].size(), 256u + 64u);
  EXPECT_TRUE(log.contains("JSXmlDocument::parse error:<n><n>"));
}

TEST(JMXmlParserTest, DepthLimitIsFiveHundredTwelve) {
  JMXmlFlatTree deepest;
  EXPECT_TRUE(JMXmlParser::parse(nested(JMXmlParser::kMaxDepth).c_str(), deepest));
  std::string chain;
  // A chain of N elements has N - 1 parents, so three levels read n(n(n)).
  for (size_t i = 1; i < JMXmlParser::kMaxDepth; ++i) chain += "n(";
  EXPECT_EQ(FlatTreePicture(deepest).document(), chain + "n" + std::string(JMXmlParser::kMaxDepth - 1, ')'));
  test::LogCapture log;
  JMXmlFlatTree tooDeep;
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
  // A self-closing tag counts as a level, a tag inside quotes, a comment, CDATA or a processing
  // instruction does not, and closing an element gives its level back. The limit of 100 lies above
  // every expected depth.
  for (auto& c : cases) EXPECT_EQ(JMXmlParser::nestingDepth(c.text, 100), c.depth) << c.text;
}

} // namespace
} // namespace zelo
