#pragma once
// Plain native functions offered to script as writable, configurable
// properties of the global object, as a browser's window members are. One dispatcher serves them all and finds
// the adapter by the called function object:
//
//   auto& g = JSCGlobal::getInstance();
//   g.addFunction("fs_existsSync", &fsExistsSync);   // bool(const char*)
//   g.addFunction("gc", &collectGarbage);            // void()
//   g.addNumber("enableTouch", 1);
//
// Parameter and result types are those of JSCArg/JSCResult (int32, uint32,
// int64, uint64, float, double, bool, const char*, std::string, JSValueRef,
// pointers to bound classes).
// Thread: script, everything here.
#include "JSCClass.h"
#include "JSCFunction.h"
#include "JSCFunctionTable.h"

#include <memory>

namespace zelo {

class JSCGlobal {
public:
  static JSCGlobal& getInstance();

  template <class R, class... A>
  void addFunction(const char* name, R (*function)(A...)) {
    static_assert(sizeof...(A) <= 12, "a bound function takes at most 12 arguments");
    addAdapter(name, std::make_unique<JSCFunction<R, A...>>(function));
  }
  // A function whose adapter reads the script arguments itself.
  void addAdapter(const char* name, std::unique_ptr<IJSCFunction> adapter);
  void addNumber(const char* name, int32_t value);
  // Deletes every adapter; run when the script thread ends its context.
  void clear();
  size_t size() const { return m_functions.size(); }

  static JSValueRef JSObjectCallAsFunctionCallback(JSContextRef ctx, JSObjectRef function,
                                                   JSObjectRef thisObject, size_t argc,
                                                   const JSValueRef argv[],
                                                   JSValueRef* exception);

private:
  JSCGlobal() = default;

  JSCFunctionTable m_functions;
};

} // namespace zelo
