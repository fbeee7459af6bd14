#pragma once
// The script object "history": the script's view of the runtime object's
// URL list. Moving through it sets the start URL and reloads the game.
// Thread: script, every member.
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <cstdint>

namespace zelo {

class JSHistory : public JsObjBase, public JSObjNode {
public:
  static void defineJSClass(JSHistory* instance);

  int32_t length();
  void back();
  void forward();
  void go(int32_t n);
  void push(const char* url);
};

} // namespace zelo
