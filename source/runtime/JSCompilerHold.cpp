#include "JSCompilerHold.h"

// Exported by the system's JavaScriptCore without a public header: what its
// web views call under memory pressure. A context group is the engine's VM.
namespace JSC {
enum DeleteAllCodeEffort { PreventCollectionAndDeleteAllCode, DeleteAllCodeIfNotCollecting };
class VM {
public:
  void deleteAllCode(DeleteAllCodeEffort effort);
};
class JSLockHolder {
public:
  explicit JSLockHolder(VM* vm);
  ~JSLockHolder();
  JSLockHolder(const JSLockHolder&) = delete;
  JSLockHolder& operator=(const JSLockHolder&) = delete;

private:
  // The engine's holder keeps one reference to the VM; spare room costs
  // nothing should it ever keep more.
  [[maybe_unused]] void* m_room[4] = {};
};
} // namespace JSC

namespace zelo {

void JSCompilerHold::release(JSContextRef ctx) {
  if (!ctx) return;
  // The engine waits for the compiles in flight and installs them before
  // it drops the code, so nothing they held stays held.
  auto* vm = reinterpret_cast<JSC::VM*>(const_cast<OpaqueJSContextGroup*>(JSContextGetGroup(ctx)));
  JSC::JSLockHolder lock(vm);
  vm->deleteAllCode(JSC::DeleteAllCodeIfNotCollecting);
}

} // namespace zelo
