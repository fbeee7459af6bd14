#pragma once
// The script layer's hooks on the memory budget, as hidden globals:
//   _morixChargedBuffer(bytes)  a zeroed ArrayBuffer charged to the budget
//                               until it is collected; null when the budget
//                               has no room for it even after a collection.
//   _morixHeldBytes(handle)     a held body's bytes as an ArrayBuffer.
//   _morixBudgetRoom()          the bytes the budget has left.
//   _morixChargedText(bytes)    the UTF-8 text of bytes (or of a held body,
//                               see JSHeldBody), a leading byte order
//                               mark dropped, and the token holding its
//                               charge, as [text, token]; null when the
//                               budget has no room for it.
//   _morixTextLater(handle)     the same for a held body, made away from
//                               the script thread (see JSTextLater).
//   _morixDropToken(id)         an object that reports id once collected;
//   _morixDroppedTokens()       the ids reported since the last call.
//   _morixKeepWeakly(name, o)   names o (null: nothing) without keeping it;
//   _morixWeaklyKept(name)      the object so named, null once collected.
// A token kept on a script object tells that the page no longer reaches the
// object without holding it the way a WeakRef read in the same turn would.
//
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>

namespace zelo {

class JSMemoryFunctions {
public:
  static void install(JSGlobalContextRef context);
  // A full collection with its finalizers run.
  static void collect(JSContextRef ctx);
  // The collection made before memory is refused, called where no script
  // runs: it also reaches what the engine's compiles in flight held.
  static void collectBeforeRefusing(JSContextRef ctx);
  // Reserves bytes of the budget, after one collection when it has no room
  // at first; false (nothing reserved) when it still has none.
  static bool reserve(JSContextRef ctx, uint64_t bytes);
  // An object that holds bytes already reserved until it is collected: the
  // charge of what the script keeps and no native object owns (a string).
  static JSObjectRef chargeToken(JSContextRef ctx, uint64_t bytes);
};

} // namespace zelo
