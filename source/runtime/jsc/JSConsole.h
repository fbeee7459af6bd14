#pragma once
// Script object "_console": log(level, text) writes the text as one line to
// the system log: level 1 (an error) from engine log level 1 on, 2 (a
// warning) from 2 on, any other from 3 on.
// At most one console lives at a time; its script object owns it.
// Thread: script, everything here.
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <cstdint>

namespace zelo {

class JSConsole : public JsObjBase, public JSObjNode {
public:
  // The living console, made on first use.
  static JSConsole* getInstance();
  static void defineJSClass();

  ~JSConsole() override;
  void log(int32_t level, const char* text);

private:
  JSConsole();
};

} // namespace zelo
