#pragma once
// The script layer's hooks on the memory budget, as hidden globals:
//   _morixChargedBuffer(bytes)  a zeroed ArrayBuffer charged to the budget
//                               until it is collected; null when the budget
//                               has no room for it even after a collection.
//   _morixBudgetRoom()          the bytes the budget has left.
//   _morixDropToken(id)         an object that reports id once collected;
//   _morixDroppedTokens()       the ids reported since the last call.
// A token kept on a script object tells that the page no longer reaches the
// object without holding it the way a WeakRef read in the same turn would.
//
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSMemoryFunctions {
public:
  static void install(JSGlobalContextRef context);
  // A full collection with its finalizers run.
  static void collect(JSContextRef ctx);
};

} // namespace zelo
