/*
 * Turns a flat parsed tree into script objects with a single call into script. Native code passes
 * three values: the names as an array, all the text as one string, and an integer array that tells
 * how to cut and nest them. The script walks the integers with one cursor and the text with
 * another, so both must be in the same order. The script function is made on a thread's first
 * build, kept protected in a thread-local, and dropped through the class reset list.
 */
#include "JSXmlTreeBuilder.h"

#include <climits>
#include <vector>

#include "JMLog.h"
#include "JSArrayBuilder.h"
#include "JSCClass.h"
#include "JSCClassResetList.h"
#include "JSCInstancePrototype.h"
#include "JSDeferredRelease.h"
#include "JSNativeCallScope.h"
#include "JSValueConvert.h"
#include "JSXmlAttr.h"
#include "JSXmlNode.h"

namespace zelo {
namespace {

// Gives [build, node prototype, attribute prototype]. build(names, text,
// shape) reads the layout JMXmlFlatTree describes. It is made at the first
// parse, when the page may have deleted or replaced the built-ins' members:
// it cuts the text with the runtime's own copy of substring, taken before
// the page ran, where there is one, and calls nothing else of theirs.
constexpr const char* kXmlTreeBuilderSource = R"JS((function (global) {
  'use strict';
  const own = global._morixPrimordials;
  const substring = own ? own.StringPrototypeSubstring : Function.prototype.call.bind(String.prototype.substring);
  class XmlNode {
    #name; #value; #childNodes; #attributes;
    constructor(name, value, childNodes, attributes) {
      this.#name = name;
      this.#value = value;
      this.#childNodes = childNodes;
      this.#attributes = attributes;
    }
    get nodeName() { return this.#name; }
    get nodeValue() { return this.#value; }
    get textContent() { return this.#value; }
    get childNodes() { return this.#childNodes; }
    get attributes() { return this.#attributes; }
  }
  class XmlAttr {
    #name; #value;
    constructor(name, value) {
      this.#name = name;
      this.#value = value;
    }
    get nodeName() { return this.#name; }
    get nodeValue() { return this.#value; }
    get textContent() { return this.#value; }
  }
  function build(names, text, shape) {
    let at = 0, next = 1;
    function take() {
      const length = shape[next++];
      return substring(text, at, at += length);
    }
    function node() {
      const attributeCount = shape[next++], childCount = shape[next++];
      const name = names[shape[next++]] || '#cdata-section', value = take();
      const attributes = [];
      for (let i = 0; i < attributeCount; ++i) {
        const attributeName = names[shape[next++]];
        attributes[i] = new XmlAttr(attributeName, take());
      }
      const childNodes = [];
      for (let i = 0; i < childCount; ++i) childNodes[i] = node();
      return new XmlNode(name, value, childNodes, attributes);
    }
    const nodes = [];
    for (let i = shape[0]; i > 0; --i) nodes[nodes.length] = node();
    return nodes;
  }
  return [build, XmlNode.prototype, XmlAttr.prototype];
}))JS";

// Null until the first build and again after release(). The collector does not look in
// thread-locals, so the function must stay protected for as long as it is held here.
thread_local JSObjectRef t_xmlTreeBuilder = nullptr;

// Receives the vector itself as the second argument. The first is the address of its elements,
// which the vector frees.
void freeXmlShape(void*, void* shape) { delete static_cast<std::vector<int32_t>*>(shape); }

// The shape's buffer becomes the array's, uncopied; the array frees it,
// also when it cannot be made.
JSObjectRef xmlShapeArray(JSContextRef ctx, std::vector<int32_t> shape) {
  // The vector moves to the heap because the array goes on using its elements after this function
  // returns. For example, the shape [1, 1, 0, 0, 3, 1, 2] with the text "abcxy" means one
  // top-level node with one attribute and no children: its name is names[0] and its value the next
  // 3 units, "abc"; the attribute's name is names[1] and its value the next 2, "xy".
  auto* owned = new std::vector<int32_t>(std::move(shape));
  return JSObjectMakeTypedArrayWithBytesNoCopy(ctx, kJSTypedArrayTypeInt32Array, owned->data(),
                                               owned->size() * sizeof(int32_t), freeXmlShape,
                                               owned, nullptr);
}

JSStringRef xmlTextString(const JMXmlFlatTree& tree) {
  // JavaScriptCore keeps an ASCII text given as a C string in one byte a unit.
  if (tree.isPlain()) return JSStringCreateWithUTF8CString(tree.plainText().c_str());
  // The script cuts by string units, so the lengths in the shape must count units of this same
  // string. In an ASCII text, bytes and units agree.
  return JSStringCreateWithCharacters(tree.wideText().data(), tree.wideText().size());
}

// Keeps the order of the names, since the shape refers to them by index.
JSObjectRef xmlNameArray(JSContextRef ctx, const std::deque<std::string>& names) {
  JSArrayBuilder array(ctx);
  for (const std::string& name : names) array.push(makeJSString(ctx, name.data(), name.size()));
  return array.array();
}

JSObjectRef xmlObjectAt(JSContextRef ctx, JSObjectRef array, unsigned index) {
  JSValueRef value = JSObjectGetPropertyAtIndex(ctx, array, index, nullptr);
  return value && JSValueIsObject(ctx, value) ? JSValueToObject(ctx, value, nullptr) : nullptr;
}

} // namespace

JSObjectRef JSXmlTreeBuilder::build(JSContextRef ctx, JMXmlFlatTree tree) {
  size_t units = tree.isPlain() ? tree.plainText().size() : tree.wideText().size();
  // Checked before the shape is moved out of the tree. With four-byte entries the shape may have
  // at most 536870911 of them, which keeps the array's byte length within an int, and each text
  // position fits one too.
  if (units > INT_MAX || tree.shape().size() > INT_MAX / sizeof(int32_t)) {
    JM_LOG_ERROR("JSXmlTreeBuilder::build error tree too large");
    return nullptr;
  }
  // Keeps the texts the native caller holds while the builder runs.
  JSNativeCallScope scope(nullptr, JSNativeCallScope::Direction::IntoScript);
  JSObjectRef function = builder(ctx);
  // Each step runs only if the one before it gave an object, so a failure falls through to the
  // single null check. The shape leaves the tree here, but the text is still read from it below.
  JSObjectRef names = function ? xmlNameArray(ctx, tree.names()) : nullptr;
  JSObjectRef shape = names ? xmlShapeArray(ctx, tree.takeShape()) : nullptr;
  if (!shape) return nullptr;
  JSStringRef text = xmlTextString(tree);
  JSValueRef args[] = {names, JSValueMakeString(ctx, text), shape};
  // The string value in args keeps the text alive, so only the reference made here is given up.
  JSStringRelease(text);
  JSValueRef exception = nullptr;
  JSValueRef nodes = JSObjectCallAsFunction(ctx, function, nullptr, 3, args, &exception);
  if (exception || !nodes || !JSValueIsObject(ctx, nodes)) {
    JM_LOG_ERROR("JSXmlTreeBuilder::build error the nodes could not be made");
    return nullptr;
  }
  return JSValueToObject(ctx, nodes, nullptr);
}

JSObjectRef JSXmlTreeBuilder::builder(JSContextRef ctx) {
  if (!t_xmlTreeBuilder) {
    // A failed attempt leaves the pointer null, so the next build tries again. The release hook is
    // added only after success, once for each function made.
    t_xmlTreeBuilder = makeBuilder(ctx);
    if (!t_xmlTreeBuilder) return nullptr;
    JSValueProtect(ctx, t_xmlTreeBuilder);
    getJSClassResetList().push_back(&JSXmlTreeBuilder::release);
  }
  return t_xmlTreeBuilder;
}

JSObjectRef JSXmlTreeBuilder::makeBuilder(JSContextRef ctx) {
  JSStringRef source = JSStringCreateWithUTF8CString(kXmlTreeBuilderSource);
  JSValueRef exception = nullptr;
  // The source is a parenthesised function expression, so evaluating it only yields the factory.
  // The call below runs it with the global object and gets the three parts.
  JSValueRef factory = JSEvaluateScript(ctx, source, nullptr, nullptr, 1, &exception);
  JSStringRelease(source);
  JSObjectRef parts = nullptr;
  if (!exception && factory && JSValueIsObject(ctx, factory)) {
    JSValueRef global = JSContextGetGlobalObject(ctx);
    JSValueRef made = JSObjectCallAsFunction(ctx, JSValueToObject(ctx, factory, nullptr), nullptr,
                                             1, &global, &exception);
    if (!exception && made && JSValueIsObject(ctx, made)) parts = JSValueToObject(ctx, made, nullptr);
  }
  JSObjectRef function = parts ? xmlObjectAt(ctx, parts, 0) : nullptr;
  JSObjectRef nodePrototype = parts ? xmlObjectAt(ctx, parts, 1) : nullptr;
  JSObjectRef attrPrototype = parts ? xmlObjectAt(ctx, parts, 2) : nullptr;
  // All three parts are needed before either prototype is marked, so a partial result never
  // becomes the builder.
  if (!function || !nodePrototype || !attrPrototype) {
    JM_LOG_ERROR("JSXmlTreeBuilder::makeBuilder error the builder script failed");
    return nullptr;
  }
  // Ties the script-made prototypes to the type ids of the native classes, which lets plain
  // objects answer instanceof as native ones do.
  markJSInstancePrototype(ctx, nodePrototype, JSCClass<JSXmlNode>::getInstance().typeId());
  markJSInstancePrototype(ctx, attrPrototype, JSCClass<JSXmlAttr>::getInstance().typeId());
  return function;
}

// Clearing the pointer makes the next build create a new function, in the context it is then
// given.
void JSXmlTreeBuilder::release() {
  if (t_xmlTreeBuilder) JSDeferredRelease::unprotect(t_xmlTreeBuilder);
  t_xmlTreeBuilder = nullptr;
}

} // namespace zelo
