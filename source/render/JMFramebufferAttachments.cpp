/*
 * Keeps, for each framebuffer, a map from attachment point to the ledger serial of the object
 * there, with one hold on the ledger for each filled slot. attach() takes holds through place(),
 * and replacing, detaching or deleting a framebuffer lets them go. Serials are stored instead of
 * GL names because GL can reuse a name once its object is deleted.
 */
#include "JMFramebufferAttachments.h"

namespace zelo {

namespace {
// GL_FRAMEBUFFER falls to the draw binding, which is where GL itself attaches for that target.
GLuint framebufferBoundTo(GLenum target) {
  GLint name = 0;
  glGetIntegerv(target == GL_READ_FRAMEBUFFER ? GL_READ_FRAMEBUFFER_BINDING
                                              : GL_DRAW_FRAMEBUFFER_BINDING,
                &name);
  return static_cast<GLuint>(name);
}

bool knownAttachmentPoint(GLenum attachment) {
  return (attachment >= GL_COLOR_ATTACHMENT0 && attachment <= GL_COLOR_ATTACHMENT15) ||
         attachment == GL_DEPTH_ATTACHMENT || attachment == GL_STENCIL_ATTACHMENT ||
         attachment == GL_DEPTH_STENCIL_ATTACHMENT;
}
} // namespace

void JMFramebufferAttachments::attach(GLenum target, GLenum attachment,
                                      JMGpuMemoryLedger::Kind kind, GLuint name) {
  // GL refuses these and attaches nothing.
  if (!knownAttachmentPoint(attachment)) return;
  if (target != GL_FRAMEBUFFER && target != GL_DRAW_FRAMEBUFFER && target != GL_READ_FRAMEBUFFER) {
    return;
  }
  GLuint framebuffer = framebufferBoundTo(target);
  // Framebuffer 0 belongs to the window system and takes no attachments.
  if (framebuffer == 0) return;
  if (attachment == GL_DEPTH_STENCIL_ATTACHMENT) {
    // Two holds for one object, as each slot lets go of its own later, and one half can be
    // replaced while the other stays.
    place(framebuffer, GL_DEPTH_ATTACHMENT, m_ledger.hold(kind, name));
    place(framebuffer, GL_STENCIL_ATTACHMENT, m_ledger.hold(kind, name));
    return;
  }
  place(framebuffer, attachment, m_ledger.hold(kind, name));
}

// Serial 0 stands for nothing attached and empties the slot.
void JMFramebufferAttachments::place(GLuint framebuffer, GLenum attachment, uint64_t serial) {
  Slots& slots = m_framebuffers[framebuffer];
  auto found = slots.find(attachment);
  uint64_t previous = found == slots.end() ? 0 : found->second;
  if (serial == 0) slots.erase(attachment);
  else slots[attachment] = serial;
  // Let go last: a re-attach of the same deleted object keeps it alive.
  m_ledger.letGo(previous);
}

// Lets go once for each matching slot, so an object attached as depth-stencil gives back both
// holds.
void JMFramebufferAttachments::detachFrom(GLuint framebuffer, uint64_t serial) {
  auto found = m_framebuffers.find(framebuffer);
  if (found == m_framebuffers.end()) return;
  Slots& slots = found->second;
  for (auto slot = slots.begin(); slot != slots.end();) {
    if (slot->second != serial) {
      ++slot;
      continue;
    }
    slot = slots.erase(slot);
    m_ledger.letGo(serial);
  }
}

void JMFramebufferAttachments::objectDeleted(JMGpuMemoryLedger::Kind kind, GLuint name) {
  // The serial must be looked up while the ledger still knows the name.
  uint64_t serial = m_ledger.serialOf(kind, name);
  if (serial == 0) return;
  GLuint draw = framebufferBoundTo(GL_DRAW_FRAMEBUFFER);
  GLuint read = framebufferBoundTo(GL_READ_FRAMEBUFFER);
  detachFrom(draw, serial);
  if (read != draw) detachFrom(read, serial);
}

void JMFramebufferAttachments::framebufferDeleted(GLuint framebuffer) {
  auto found = m_framebuffers.find(framebuffer);
  if (found != m_framebuffers.end()) {
    // The slots leave the map before any hold is let go, so no record names a serial already
    // released.
    Slots slots = std::move(found->second);
    m_framebuffers.erase(found);
    for (const auto& [attachment, serial] : slots) m_ledger.letGo(serial);
  }
}

// No letGo here: the serials belong to charges that are already dropped.
void JMFramebufferAttachments::reset() {
  m_framebuffers.clear();
}

} // namespace zelo
