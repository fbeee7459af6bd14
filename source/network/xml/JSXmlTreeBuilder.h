#pragma once
// Makes the script objects of a parsed tree. The nodes and attributes of a
// parsed document are plain script objects made by script code: a walk over
// a large level file reads several members of every node, and members of
// script objects are read at script speed where each read of a native
// object's member is a native call. Their members are read-only and answer
// as "_XmlNode" and "_XmlAttr" objects do, `instanceof` too; every node
// holds its "childNodes" and "attributes" arrays from the start.
// Thread: script, everything here.
#include <JavaScriptCore/JavaScript.h>

#include "JMXmlFlatTree.h"

namespace zelo {

class JSXmlTreeBuilder {
public:
  // An array of the tree's top-level nodes; null when the context cannot
  // make them (the reason is logged).
  static JSObjectRef build(JSContextRef ctx, JMXmlFlatTree tree);

private:
  // The script function that builds, made once for each context.
  static JSObjectRef builder(JSContextRef ctx);
  static JSObjectRef makeBuilder(JSContextRef ctx);
  static void release();
};

} // namespace zelo
