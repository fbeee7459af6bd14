#pragma once
// What each framebuffer keeps attached, as holds on the memory ledger: GL
// detaches a deleted texture or renderbuffer only from the bound draw and
// read framebuffers, so one attached to a framebuffer that is not bound
// lives on (and stays charged) until it is detached there or that
// framebuffer goes.
//
// Thread: the GL thread, as the command target.
#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>

#include "JMGpuMemoryLedger.h"

namespace zelo {

class JMFramebufferAttachments {
public:
  explicit JMFramebufferAttachments(JMGpuMemoryLedger& ledger) : m_ledger(ledger) {}
  JMFramebufferAttachments(const JMFramebufferAttachments&) = delete;
  JMFramebufferAttachments& operator=(const JMFramebufferAttachments&) = delete;

  // The object (name 0: none) now sits at attachment of the framebuffer
  // GL has bound to target. The bindings are read from GL: the host binds
  // its own framebuffers between the script's calls.
  void attach(GLenum target, GLenum attachment, JMGpuMemoryLedger::Kind kind, GLuint name);
  // Before the ledger drops the object: GL detaches it from the bound
  // framebuffers only.
  void objectDeleted(JMGpuMemoryLedger::Kind kind, GLuint name);
  void framebufferDeleted(GLuint framebuffer);
  // The context's objects are gone (the ledger dropped every charge).
  void reset();

private:
  using Slots = std::unordered_map<GLenum, uint64_t>;
  void place(GLuint framebuffer, GLenum attachment, uint64_t serial);
  void detachFrom(GLuint framebuffer, uint64_t serial);

  JMGpuMemoryLedger& m_ledger;
  std::unordered_map<GLuint, Slots> m_framebuffers;
};

} // namespace zelo
