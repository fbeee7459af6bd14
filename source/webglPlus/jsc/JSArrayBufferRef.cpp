#include "JSArrayBufferRef.h"

#include "JMWebGLPlus.h"

namespace zelo {

JSArrayBufferRef::~JSArrayBufferRef() {
  JMWebGLPlus* module = JMWebGLPlus::instanceIfAny();
  if (m_id == 0 || !module || !module->scriptManager()) return;
  if (module->threadMode() == 2 && m_isSyncToRender) {
    // The render side may still hold a copy under this id: the slot stays
    // taken until the next frame hand-over deletes both.
    module->syncedManager()->addPendingDelete(m_id);
  } else {
    module->scriptManager()->deleteArrayBuffer(m_id);
  }
}

} // namespace zelo
