/*
 * Checks the document, node and attribute objects that a script gets from parseFromString and
 * getResult. The tests parse short texts in a fresh script context and read the members back,
 * covering names and values, object identity, read-only members, bad input and lifetime after
 * garbage collection.
 */
#include <gtest/gtest.h>

#include "../ScriptHarness.h"
#include "XmlClasses.h"
#include "LogCapture.h"

namespace zelo {
namespace {

class JSXmlDocumentTest : public ::testing::Test {
protected:
  test::ScriptHarness script{test::defineXmlClasses};
};

TEST_F(JSXmlDocumentTest, ExposesTheTreeToScript) {
  ASSERT_TRUE(script.run(R"(
    var doc = new _DOMParser().parseFromString(
        '<?xml version="1.0"?><!-- c --><root id="7" name="a &amp; b">' +
        'one<item>two</item><![CDATA[<raw>]]></root><second/>', 'text/xml');
    var root = doc.childNodes[0];
    var kids = root.childNodes;
  )"));
  // The second root is dropped, as the parser keeps only the first of several.
  EXPECT_EQ(script.number("doc.childNodes.length"), 1);
  EXPECT_EQ(script.text("root.nodeName"), "root");
  EXPECT_EQ(script.text("root.nodeValue"), "one");
  // Unlike in a browser, textContent gives the same leading text as nodeValue and leaves out the
  // two inside item.
  EXPECT_EQ(script.text("root.textContent"), "one");
  // Plain text and CDATA both have an empty name in the tree, and script sees both as
  // #cdata-section.
  EXPECT_EQ(script.text("kids.map(function(n){return n.nodeName + '=' + n.nodeValue}).join('|')"),
            "#cdata-section=one|item=two|#cdata-section=<raw>");
  EXPECT_EQ(script.text("root.attributes.map(function(a){return a.nodeName + '=' + "
                        "a.nodeValue + '/' + a.textContent}).join('|')"),
            "id=7/7|name=a & b/a & b");
  // Each getter must return the same array on every read, so that a script can compare lists or
  // keep state on them.
  EXPECT_TRUE(script.truth("root.childNodes === kids && root.attributes === root.attributes"));
  EXPECT_TRUE(script.truth("doc.childNodes === doc.childNodes"));
  EXPECT_TRUE(script.truth("kids[1] instanceof _XmlNode && doc instanceof _XmlDocument"));
  EXPECT_TRUE(script.truth("root.attributes[0] instanceof _XmlAttr"));
}

// Texts beyond ASCII change how the tree reaches the script; the texts
// before and after such a text must keep their places.
TEST_F(JSXmlDocumentTest, TextsBeyondAsciiKeepTheirPlaces) {
  ASSERT_TRUE(script.run(R"(
    var root = new _DOMParser().parseFromString(
        '<r a="plain">one<\u00e9 k="\u20ac\ud834\udd1e" z="&amp;">\u0436</\u00e9>two&#65;</r>', '')
        .childNodes[0];
    var inner = root.childNodes[1];
  )"));
  EXPECT_EQ(script.text("root.attributes[0].nodeValue + root.nodeValue"), "plainone");
  EXPECT_EQ(script.text("inner.nodeName + inner.attributes.map(function(a){return a.nodeName + "
                        "'=' + a.nodeValue}).join() + inner.nodeValue"),
            "\u00e9k=\u20ac\U0001D11E,z=&\u0436");
  // The euro sign is one UTF-16 unit and the musical symbol a surrogate pair, so the length is 1 +
  // 2 = 3.
  EXPECT_EQ(script.number("inner.attributes[0].nodeValue.length"), 3);
  // This text follows all the wide ones, so a length counted in the wrong unit would shift it.
  EXPECT_EQ(script.text("root.childNodes[2].nodeValue"), "twoA");
}

TEST_F(JSXmlDocumentTest, MembersAreReadOnly) {
  // The assignments must be ignored quietly: the script has to run to its end, and the old values
  // must still be there.
  ASSERT_TRUE(script.run(R"(
    var root = new _DOMParser().parseFromString('<r a="1">t</r>', '').childNodes[0];
    var kids = root.childNodes;
    root.nodeName = 'x'; root.nodeValue = 'x'; root.childNodes = []; root.attributes = [];
    root.attributes[0].nodeValue = 'x';
  )"));
  EXPECT_EQ(script.text("root.nodeName + root.nodeValue + root.attributes[0].nodeValue"), "rt1");
  EXPECT_TRUE(script.truth("root.childNodes === kids"));
}

TEST_F(JSXmlDocumentTest, DocumentHasOnlyChildNodes) {
  ASSERT_TRUE(script.run("var doc = new _DOMParser().parseFromString('<a/>', '');"));
  for (const char* member : {"nodeName", "nodeValue", "textContent", "attributes"})
    EXPECT_EQ(script.text(std::string("typeof doc.") + member), "undefined") << member;
}

TEST_F(JSXmlDocumentTest, ObjectsMadeByScriptAreEmpty) {
  // Constructor arguments are ignored. A node made this way has no name, so it reads as
  // #cdata-section like a text node.
  ASSERT_TRUE(script.run("var n = new _XmlNode(1, 2); var a = new _XmlAttr(); var d = new _XmlDocument();"));
  EXPECT_EQ(script.text("n.nodeName"), "#cdata-section");
  EXPECT_EQ(script.text("n.nodeValue"), "");
  // Lengths cannot be negative, so a sum of zero proves that each list is empty.
  EXPECT_EQ(script.number("n.childNodes.length + n.attributes.length + d.childNodes.length"), 0);
  EXPECT_EQ(script.text("a.nodeName + a.nodeValue"), "");
}

TEST_F(JSXmlDocumentTest, MalformedAndDeepInputGiveEmptyDocuments) {
  test::LogCapture log;
  // Joining 100001 empty slots gives 100000 opening tags with no closing one, far past the depth
  // limit.
  ASSERT_TRUE(script.run(R"(
    var p = new _DOMParser();
    var bad = p.parseFromString('not xml <a>', 'text/xml');
    var deep = p.parseFromString(new Array(100001).join('<n>'), 'text/xml');
    var empty = p.parseFromString('', 'text/xml');
  )"));
  EXPECT_EQ(script.number("bad.childNodes.length + deep.childNodes.length + empty.childNodes.length"), 0);
  EXPECT_TRUE(log.contains("JSXmlDocument::parse error:not xml <a>"));
  // Only the malformed and the deep text are logged; an empty text is a valid, empty document.
  EXPECT_EQ(log.lines().size(), 2u);
  // The deep text has 300000 characters, so this bound fails if the log line repeats its input
  // whole.
  for (auto& line : log.lines()) EXPECT_LT(line.size(), 400u);
}

TEST_F(JSXmlDocumentTest, GetResultReturnsTheOneScriptObject) {
  ASSERT_TRUE(script.run(R"(
    var p = new _DOMParser();
    var none = p.getResult();
    var first = p.parseFromString('<a/>', 'text/xml');
  )"));
  EXPECT_EQ(script.text("typeof none"), "undefined");
  EXPECT_TRUE(script.truth("p.getResult() === first && p.getResult() === first"));
  // A second parse replaces the parser's result but must leave the first document readable.
  EXPECT_TRUE(script.truth("var second = p.parseFromString('<b/>', ''); "
                           "p.getResult() === second && first.childNodes[0].nodeName === 'a'"));
}

TEST_F(JSXmlDocumentTest, NodesOutliveTheirDocument) {
  ASSERT_TRUE(script.run(R"(
    var node = (function() {
      var doc = new _DOMParser().parseFromString('<a><b x="1">t</b></a>', '');
      return doc.childNodes[0].childNodes[0];
    })();
  )"));
  // The document and <a> have no reference left.
  script.collect();
  // The attributes and children of b are first read here, after the collection, so the node itself
  // must keep the tree data alive.
  EXPECT_EQ(script.text("node.nodeName + node.attributes[0].nodeValue + node.childNodes[0].nodeValue"),
            "b1t");
}

} // namespace
} // namespace zelo
