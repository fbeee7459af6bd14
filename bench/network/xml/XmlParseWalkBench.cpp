// Parse plus a full walk of a 5 MiB XML text: from script through
// "_DOMParser" and its node objects, and with rapidxml and a C++ walk as the
// baseline. Both visit every node's name and value and every attribute.
#include <benchmark/benchmark.h>

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

#include "ScriptHarness.h"
#include "xml/XmlClasses.h"

namespace zelo {
namespace {

const std::string& xmlText() {
  static const std::string text = [] {
    std::string out = "<?xml version=\"1.0\"?><level>";
    for (int i = 0; out.size() < (5u << 20); ++i)
      out += "<tile id=\"" + std::to_string(i) + "\" kind=\"grass\">cell " + std::to_string(i) +
             "<prop name=\"tree\" x=\"" + std::to_string(i % 64) + "\"/></tile>\n";
    return out + "</level>";
  }();
  return text;
}

size_t walk(const rapidxml::xml_node<char>* node) {
  size_t seen = node->name_size() + node->value_size();
  for (auto* attr = node->first_attribute(); attr; attr = attr->next_attribute())
    seen += attr->name_size() + attr->value_size();
  for (auto* child = node->first_node(); child; child = child->next_sibling()) seen += walk(child);
  return seen;
}

void BM_ParseWalkRapidxml(benchmark::State& state) {
  xmlText();
  for (auto _ : state) {
    std::vector<char> buffer(xmlText().begin(), xmlText().end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_default>(buffer.data());
    benchmark::DoNotOptimize(walk(document.first_node()));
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
    function walk(node) {
      var seen = node.nodeName.length + node.nodeValue.length;
      var attributes = node.attributes;
      for (var i = 0; i < attributes.length; ++i)
        seen += attributes[i].nodeName.length + attributes[i].nodeValue.length;
      var children = node.childNodes;
      for (var j = 0; j < children.length; ++j) seen += walk(children[j]);
      return seen;
    })");
  for (auto _ : state) {
    double seen = script.number("walk(new _DOMParser().parseFromString(xmlText, 'text/xml')"
                                ".childNodes[0])");
    benchmark::DoNotOptimize(seen);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xmlText().size()));
}

BENCHMARK(BM_ParseWalkRapidxml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseWalkFromScript)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zelo

BENCHMARK_MAIN();
