#pragma once
// The render side of the engine on OpenGL ES: the command target with its id
// tables and register file, the frames the script thread hands over run
// through the dispatcher, the synchronous tasks of "zelogl", the GL probe and
// the clear of everything a previous script made.
//
// The hand-over protocol itself (state word 0 idle, 1 frame ready, 2 task
// posted; bounded waits) is the base's. What this class adds at the
// hand-over, on the script thread while the render side is idle: the synced
// shared buffers listed by the script are copied to the render side and the
// pending buffer deletes applied.
//
// A restarted script's first frame or task is always preceded by the clear
// of the previous script's GL objects: the clear is keyed to the script
// context generation handed over with the frame, never to the main-thread
// command alone, which may arrive after that first frame.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "JMIGLRender.h"

namespace zelo {

class IImageManager;
class JMArrayBufferManager;
class JMGpuProgramTemplate;
class JMImageManager;
class JMMorixBridge;
class JMPerfDataRender;
class JMPerfHUDCommands;
class JMRegister;
class JMWebGLPlus;
class JMZeloGL;

class JMMorixRender : public JMIGLRender {
public:
  // Capability bits answered by "morixConfig".glCaps.
  static constexpr int32_t kCapPvrtc = 0x02;
  static constexpr int32_t kCapES3 = 0x10;
  static constexpr int32_t kCapVersionRead = 0x20;
  static constexpr int32_t kCapExtensionsRead = 0x40;

  // Builds the command target with the render side's tables; a benchmark
  // puts a target of its own there to see the calls a script's frame makes.
  using TargetFactory = std::unique_ptr<JMZeloGL> (*)(
      int32_t width, int32_t height, JMArrayBufferManager* arrayBuffers, IImageManager* images,
      std::vector<uint32_t>* objectIds, std::vector<int32_t>* locationIds, JMRegister* registers,
      JMWebGLPlus* webGLPlus);
  // Thread: main, before the render side is built (null: the plain target).
  static void setTargetFactory(TargetFactory factory);

  // Thread: main. webGLPlus is initialised for the thread mode already.
  explicit JMMorixRender(JMWebGLPlus& webGLPlus);
  ~JMMorixRender() override;

  // Thread: main, once the GL context is current.
  void probeGL() override { probeGLCaps(); }
  void probeGLCaps();

  // Thread: script. Runs task on the GL thread and returns after it ran: at
  // once in thread mode 1, through the hand-over in mode 2. False when the
  // render side stopped first (the task did not run).
  bool postSyncTask(const std::function<void()>& task);
  // Thread: main. Clears now, whatever script is current.
  void clearNow();
  // Thread: any. Deletes the query programs of a finished "zelogl" on the GL
  // thread, at the next frame or clear.
  void disposeOnGLThread(std::unique_ptr<JMGpuProgramTemplate> programs);
  // Thread: script (mode 2), inside a synchronous task: runs the commands the
  // script wrote this frame so far, as thread mode 1 would before a query.
  void runPendingInTask();
  // Thread: script. Runs the commands written so far, the deletes of
  // images the page dropped among them, and frees those images now rather
  // than at the next image maintenance.
  void deleteDroppedImagesNow();

  JMZeloGL& commandTarget() { return *m_zeloGL; }
  // Thread: script for ids; the GL thread (or mode 1's main thread) for the rest.
  JMImageManager& imageManager() { return *m_imageManager; }
  // Thread: main (mode 1). The previous script's images go before the new
  // script registers its first one.
  void clearIfNewScript() { clearForGeneration(scriptGeneration()); }
  JMArrayBufferManager* renderManager() const;
  std::vector<uint32_t>& objectIds() { return m_objectIds; }

  // Hooks of the script runtime's flush.
  void onScriptFlush() override;
  void moveScriptCommands(JMCommandBuffer& into) override;
  void runScriptCommands() override;

protected:
  void runCommandBuffer(JMCommandBuffer& buffer) override;
  void onClearAllData() override;
  void onHandOver() override;
  void drawOverlay() override;
  void afterFrame(uint64_t frames) override;
  bool frameDrew() override;

public:
  void setImageReleaseSpaceTime(int32_t milliseconds) override;
  void printImageMemory(const std::string& reportPath) override;

private:
  // Thread: GL. Clears once for each new script context.
  void clearForGeneration(uint64_t generation);
  void clearGLSide();
  void disposeGarbage();
  static uint64_t scriptGeneration();
  // Thread: GL. Copies the first count buffers of the sync list to the
  // render side.
  void copySyncList(int32_t syncCount);
  void copyFrameSyncedBuffers();

  JMWebGLPlus& m_webGLPlus;
  int32_t m_threadMode;
  std::vector<uint32_t> m_objectIds;
  std::vector<int32_t> m_locationIds;
  std::unique_ptr<JMRegister> m_register;
  // Outlive the command target, which points at both.
  std::unique_ptr<JMImageManager> m_imageManager;
  std::unique_ptr<JMMorixBridge> m_bridge;
  std::unique_ptr<JMZeloGL> m_zeloGL;
  std::unique_ptr<JMPerfHUDCommands> m_perfCommands;
  std::unique_ptr<JMPerfDataRender> m_perfRender;
  // Written by the script thread before the state goes up, read by the GL
  // thread after it saw it: ordered by the wait object's lock.
  uint64_t m_handedGeneration = 0;
  uint64_t m_clearedGeneration = 0;
  std::mutex m_garbageMutex;
  std::vector<std::unique_ptr<JMGpuProgramTemplate>> m_garbage;
};

// Thread: main, before the engine starts. Installs the GL render object as
// the one the runtime object makes, and the script classes of this layer.
void installMorixRender();

} // namespace zelo
