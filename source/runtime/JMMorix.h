#pragma once
// The engine runtime object: the one object the host creates when its GL
// side is ready. It owns the script runtime, the command manager through
// which results reach the script thread in thread mode 2, the URL history
// behind "history" and the storage paths. Everything here runs on the main
// thread except historyPush and historyGo (script thread); the history has
// no lock because only the script thread uses it, except during a reload,
// when the script thread is stopped.
#include "JMThreadCmdMgr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class IMorixThreadCmdMgr;
class JMFileResManager;
class JMFileSource;
class JMScriptRuntime;
class JMWorkerThread;

class JMMorix {
public:
  static constexpr int kCmdReload = 4459;
  static constexpr int kCmdHistoryBack = 4461;
  static constexpr int kCmdClearRender = 4463;
  static constexpr int kCmdResetCmdMgr = 4464;

  // Thread: any. The runtime object, or null.
  static JMMorix* getInstance();

  // The loading layer (download threads, file resources) sits above the
  // runtime and plugs in here. Thread: main, before the engine starts.
  struct LoadingLayer {
    // Starts the download threads; answers the file-resource manager.
    std::function<std::shared_ptr<JMFileResManager>(int downloadThreadNum,
                                                    IMorixThreadCmdMgr* target)> start;
    // Stops the download threads.
    std::function<void()> stop;
  };
  static void provideLoadingLayer(LoadingLayer layer);

  // Thread: main.
  JMMorix(int downloadThreadNum, int debugMode, int debugPort);
  ~JMMorix();
  void onStart();
  void reload();
  // scriptStopped runs once no script can run any more, before the loading
  // layer and the renderer are torn down.
  void destroy(const std::function<void()>& scriptStopped = {});
  // Thread: any. onMainThreadCmd(cmd, a, b) runs later on the main thread.
  void postCmdToMainThread(int cmd, int a, int b);
  // Thread: main.
  void onMainThreadCmd(int cmd, int a, int b);

  // Thread: script.
  int getHistoryLength() const { return static_cast<int>(m_history.size()); }
  int historyIndex() const { return m_historyIndex; }
  const std::vector<std::string>& history() const { return m_history; }
  void historyPush(const char* url);
  void historyGo(int n);
  void historyBack() { historyGo(-1); }

  JMScriptRuntime* scriptRuntime() { return m_scriptRuntime.get(); }
  // Null without a loading layer.
  const std::shared_ptr<JMFileResManager>& fileResManager() const { return m_fileResManager; }
  const std::string& storagePath() const { return m_storagePath; }
  const std::string& appCachePath() const { return m_appCachePath; }
  int debugMode() const { return m_debugMode; }
  void setDebugMode(int mode) { m_debugMode = mode; }
  int debugPort() const { return m_debugPort; }
  void setDebugPort(int port) { m_debugPort = port; }

private:
  void bindScriptThread();

  std::string m_storagePath;
  std::unique_ptr<JMScriptRuntime> m_scriptRuntime;
  std::shared_ptr<JMFileResManager> m_fileResManager;
  JMFileSource* m_fileSource = nullptr;
  std::string m_startScript;
  std::string m_appCachePath;
  JMThreadCmdMgr m_cmdMgr;
  int m_debugPort = 0;
  int m_debugMode = 0;
  std::vector<std::string> m_history;
  int m_historyIndex = -1;
};

// The "image decode" worker, used by image decoding and to read fetched
// bodies as text; null outside an engine.
JMWorkerThread* imageDecodeWorker();

} // namespace zelo
