/*
 * Runs browser-style XML scripts against the DOMParser that the bundle files provide over the
 * natively bound XML classes. Each test binds those classes, runs the primordials bundle and then
 * the network bundle, and checks values that script expressions give back.
 */
#include <gtest/gtest.h>

#include "../ScriptHarness.h"
#include "XmlClasses.h"
#include "LogCapture.h"

namespace zelo {
namespace {

// A script written for a browser's DOMParser, run over the bundle's wrapper.
TEST(DOMParserShimTest, BrowserStyleScriptRunsUnchanged) {
  test::ScriptHarness script(test::defineXmlClasses);
  ASSERT_TRUE(script.runBundleFile("scripts/runtimePrimordials.js"));
  ASSERT_TRUE(script.runBundleFile("scripts/runtimeNetwork.js"));
  ASSERT_TRUE(script.run(R"(
    var xml = '<?xml version="1.0"?><map w="2"><row><cell v="a"/>x<cell v="b"/></row>' +
              '<row><cell v="c"/></row></map>';
    var doc = new DOMParser().parseFromString(xml, 'text/xml');
    var root = doc.documentElement;
    var cells = doc.getElementsByTagName('cell');
    var values = [];
    for (var i = 0; i < cells.length; i++) values.push(cells[i].getAttribute('v'));
    var firstRow = root.firstChild;
  )"));
  EXPECT_EQ(script.text("root.tagName + ':' + root.getAttribute('w') + ':' + root.nodeType"), "map:2:1");
  EXPECT_EQ(script.text("values.join()"), "a,b,c");
  // The first row holds a cell, the text x and another cell, so index 1 is the text node, whose
  // type is 3.
  EXPECT_EQ(script.text("firstRow.childNodes[1].nodeName + firstRow.childNodes[1].nodeType"), "#text3");
  EXPECT_EQ(script.text("firstRow.textContent"), "x");
  // The empty string in the middle makes the script join the count and the comparison as text.
  EXPECT_EQ(script.text("firstRow.nextSibling.children.length + '' + (firstRow.parentNode === root)"),
            "1true");
  EXPECT_TRUE(script.truth("root.getAttribute('none') === null && doc.nodeType === 9"));
}

TEST(DOMParserShimTest, ParseErrorsShowAsParsererror) {
  test::LogCapture log;
  test::ScriptHarness script(test::defineXmlClasses);
  ASSERT_TRUE(script.runBundleFile("scripts/runtimePrimordials.js"));
  ASSERT_TRUE(script.runBundleFile("scripts/runtimeNetwork.js"));
  // The closing tag lacks its final bracket, so the parse fails, and the script finds one
  // parsererror element instead of an exception.
  EXPECT_EQ(script.number("new DOMParser().parseFromString('<a><b></a', 'text/xml')"
                          ".getElementsByTagName('parsererror').length"),
            1);
}

} // namespace
} // namespace zelo
