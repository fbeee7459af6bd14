// Parse plus a full walk of a 5 MiB XML text: from script through
// "_DOMParser" and its node objects, and with rapidxml and a C++ walk as the
// baseline. Both visit every node's name and value and every attribute, and
// fail unless they met every node and attribute of the text.
#include <benchmark/benchmark.h>

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

#include "BenchWorkCheck.h"
#include "ScriptHarness.h"
#include "xml/XmlClasses.h"

namespace zelo {
namespace {

struct LevelText {
  std::string text;
  // What a walk from the level element meets: each tile is an element with
  // a text and a prop element (the line break alone makes no node).
  double nodes = 1;
  double attributes = 0;
};

const LevelText& level() {
  static const LevelText made = [] {
    LevelText out;
    out.text = "<?xml version=\"1.0\"?><level>";
    for (int i = 0; out.text.size() < (5u << 20); ++i) {
      out.text += "<tile id=\"" + std::to_string(i) + "\" kind=\"grass\">cell " + std::to_string(i) +
                  "<prop name=\"tree\" x=\"" + std::to_string(i % 64) + "\"/></tile>\n";
      out.nodes += 3;
      out.attributes += 4;
    }
    out.text += "</level>";
    return out;
  }();
  return made;
}

const std::string& xmlText() { return level().text; }

bool xmlBenchMetAll(benchmark::State& state, double nodes, double attributes) {
  return bench::checkBenchWork(state, "nodes met", nodes, level().nodes) &&
         bench::checkBenchWork(state, "attributes met", attributes, level().attributes);
}

struct WalkCount {
  size_t seen = 0;
  double nodes = 0;
  double attributes = 0;
};

void walk(const rapidxml::xml_node<char>* node, WalkCount& count) {
  count.seen += node->name_size() + node->value_size();
  ++count.nodes;
  for (auto* attr = node->first_attribute(); attr; attr = attr->next_attribute()) {
    count.seen += attr->name_size() + attr->value_size();
    ++count.attributes;
  }
  for (auto* child = node->first_node(); child; child = child->next_sibling()) walk(child, count);
}

void BM_ParseWalkRapidxml(benchmark::State& state) {
  xmlText();
  for (auto _ : state) {
    std::vector<char> buffer(xmlText().begin(), xmlText().end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_default>(buffer.data());
    WalkCount count;
    walk(document.first_node(), count);
    benchmark::DoNotOptimize(count.seen);
    if (!xmlBenchMetAll(state, count.nodes, count.attributes)) break;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xmlText().size()));
}

void BM_ParseWalkFromScript(benchmark::State& state) {
  test::ScriptHarness script(test::defineXmlClasses);
  JSStringRef text = JSStringCreateWithUTF8CString(xmlText().c_str());
  JSStringRef name = JSStringCreateWithUTF8CString("xmlText");
  JSObjectSetProperty(script.context(), JSContextGetGlobalObject(script.context()), name,
                      JSValueMakeString(script.context(), text), kJSPropertyAttributeNone, nullptr);
  JSStringRelease(name);
  JSStringRelease(text);
  script.run(R"(
    var nodes = 0, attributeCount = 0;
    function walk(node) {
      var seen = node.nodeName.length + node.nodeValue.length;
      var attributes = node.attributes;
      ++nodes;
      attributeCount += attributes.length;
      for (var i = 0; i < attributes.length; ++i)
        seen += attributes[i].nodeName.length + attributes[i].nodeValue.length;
      var children = node.childNodes;
      for (var j = 0; j < children.length; ++j) seen += walk(children[j]);
      return seen;
    })");
  for (auto _ : state) {
    double seen = script.number("nodes = attributeCount = 0;"
                                "walk(new _DOMParser().parseFromString(xmlText, 'text/xml')"
                                ".childNodes[0])");
    benchmark::DoNotOptimize(seen);
    if (!xmlBenchMetAll(state, script.number("nodes"), script.number("attributeCount"))) break;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xmlText().size()));
}

BENCHMARK(BM_ParseWalkRapidxml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseWalkFromScript)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
