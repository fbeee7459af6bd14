#pragma once
// _morixTextLater(handle): the text of a held body (see JSHeldBody) made
// away from the script thread, so a reader of a large body as text leaves
// the frames running. Answers an id, or 0 when the value is no held body
// (the caller then makes the text itself). Once the text is made, the
// script thread calls the global _morixTextMade(id, [text, token]), or
// with null when the memory budget has no room for the text even after a
// collection. Ids are never reused, so an answer meant for a page that was
// left finds no one waiting in the next.
//
// Thread: script; the text's pieces are made on the "image decode" worker
// (in the call itself when there is none).
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSTextLater {
public:
  static JSValueRef callback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                             JSValueRef*);
};

} // namespace zelo
