/*
 * Writes a property onto the object itself by taking its prototype away during the write.
 * Otherwise a setter or a read-only property of the same name further up the chain could intercept
 * it. The guard class puts the prototype back when its scope ends.
 */
#include "JSOwnProperty.h"

namespace zelo {
namespace {

// The object without prototypes while it is written, then as it was.
class PrototypeSetAside {
public:
  // The initializer list reads the prototype before the body replaces it with null.
  PrototypeSetAside(JSContextRef ctx, JSObjectRef object)
      : m_ctx(ctx), m_object(object), m_prototype(JSObjectGetPrototype(ctx, object)) {
    JSObjectSetPrototype(ctx, object, JSValueMakeNull(ctx));
  }
  ~PrototypeSetAside() { JSObjectSetPrototype(m_ctx, m_object, m_prototype); }
  PrototypeSetAside(const PrototypeSetAside&) = delete;
  PrototypeSetAside& operator=(const PrototypeSetAside&) = delete;

private:
  JSContextRef m_ctx;
  JSObjectRef m_object;
  JSValueRef m_prototype;
};

} // namespace

void setOwnProperty(JSContextRef ctx, JSObjectRef object, const char* name, JSValueRef value,
                    JSPropertyAttributes attributes) {
  JSStringRef key = JSStringCreateWithUTF8CString(name);
  {
    PrototypeSetAside aside(ctx, object);
    JSObjectSetProperty(ctx, object, key, value, attributes, nullptr);
  }
  JSStringRelease(key);
}

void setOwnPropertyAtIndex(JSContextRef ctx, JSObjectRef object, unsigned index, JSValueRef value) {
  // Indices need the guard too, since a prototype may define a setter for one.
  PrototypeSetAside aside(ctx, object);
  JSObjectSetPropertyAtIndex(ctx, object, index, value, nullptr);
}

} // namespace zelo
