#pragma once
// Runs int32 little-endian GL command streams against the current command
// target. The stream is the script's, so it is read through a checked
// reader: a command whose arguments or block would pass the written length
// logs "truncated" and ends the run; nested lists (a shared command list)
// go at most kMaxNesting deep, and one top-level run (a frame) carries out at most
// kMaxFrameCommands commands, nested ones included: past that the rest of
// the frame is cut, with one log line. The program hands a frame over in
// several parts (each synchronous call of the script runs the commands
// written before it), so its runs are parts of one frame, and the frame's
// command and vertex budgets start again only at endFrame; a run of its
// own (tests, tools) is a frame by itself.
//
// Thread: the thread that owns the GL context; nested runs happen there too.
#include <cstdint>

#include "JMCommandBuffer.h"
#include "JMCommandView.h"
#include "JMGLCommandCodes.h"

namespace zelo {

class JMZeloGL;

class JMZeloGLDispatch {
public:
  static constexpr uint32_t kHandlerCount = glcmd::kTableSize;
  static constexpr int32_t kMaxNesting = 16;
  static constexpr uint32_t kMaxFrameCommands = 1u << 22;

  enum class Frame : uint8_t { ownRun, part };

  // Carries out the one command at the read position; always answers 1.
  static int32_t dispatchScriptCmd(JMCommandBuffer& buffer);
  // Runs the whole written length from position 0. Neither clears nor frees.
  static void runCommandBuffer(JMCommandBuffer& buffer, Frame frame = Frame::ownRun);
  // Runs a command list held elsewhere (a shared buffer's view), nested in
  // the current run when there is one.
  static void runCommandView(const JMCommandView& view);
  // Runs bytes against an explicit target (the current one stays as it is).
  static void runStream(JMZeloGL& target, const unsigned char* data, uint32_t length, bool align,
                        Frame frame = Frame::ownRun);
  // Thread: GL. The frame whose parts ran is over: the next run is a new
  // frame for the command and vertex budgets.
  static void endFrame(JMZeloGL& target);

  // The last opcode read on this thread.
  static uint32_t lastOpcode();

  // While one lives on the thread that runs the commands, the script thread
  // waits for them (a synchronous drain): the uploads that name the
  // script's own bytes by their shared buffer's id run only then.
  class ScriptWaits {
  public:
    ScriptWaits();
    ~ScriptWaits();
    ScriptWaits(const ScriptWaits&) = delete;
    ScriptWaits& operator=(const ScriptWaits&) = delete;
  };
};

} // namespace zelo
