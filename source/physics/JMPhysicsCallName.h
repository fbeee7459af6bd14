#pragma once
// The name a refusal is logged under. An object method runs a definition it
// shares with a flat function; while it runs, the log names the method the
// script called, not the shared definition. A script handler called from
// inside such a call starts with no name of its own again.
// Thread: script.
namespace zelo::phys {

class JMPhysicsCallName {
public:
  explicit JMPhysicsCallName(const char* name);
  ~JMPhysicsCallName();
  JMPhysicsCallName(const JMPhysicsCallName&) = delete;
  JMPhysicsCallName& operator=(const JMPhysicsCallName&) = delete;

  // The running object method's name, else the definition's own.
  static const char* of(const char* definition);

private:
  const char* m_saved;
};

} // namespace zelo::phys
