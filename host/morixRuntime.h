#pragma once
// The engine facade of the Linux host: configures the engine from
// "config.ini" and the program's options, creates and starts the runtime
// object, and drives it from the host's main loop: main-thread requests,
// then one render call per refresh. Thread: main, unless a method says
// otherwise.
#include "JMBundleFileSource.h"
#include "JMInputEvents.h"
#include "JMLinuxHost.h"
#include "JMNetworkListener.h"
#include "JMScreenOrientation.h"
#include "JMTouchFilter.h"
#include "morixConfig.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace zelo {

class IAPManager;
class IEditBox;
class IWebView;
class JMMorix;
class JMStoreStandIn;
class JMMp3Player;

class morixRuntime {
public:
  struct Params {
    std::string bundleDir;
    std::string cacheDir;
    std::string startUrl;  // empty: the bundled demo
    std::string gameDir;   // a local game directory, read as assets "game/..."
    int width = 960;
    int height = 640;
    float scale = 1.0f;
    int downloadThreadNum = 3;
    int threadMode = 0;    // 0: as "config.ini" says
    // "config.ini" as the caller read it; none: read from bundleDir.
    std::shared_ptr<const morixConfig> config;
    int frameLimit = 0;    // script frames to run at the most; 0: no limit
    // The frame task may rest while the page asks for no frame; off where
    // the run counts frames (a limit, input or frames written by number).
    bool frameRest = false;
    // The GL render object, drawing with the GL context current on the
    // calling thread; otherwise the stand-in that records the words.
    bool glRender = false;
    // Points an on-screen keyboard covers at the bottom; 0: no keyboard.
    int keyboardHeight = 0;
    // Called as the engine's native parts are set up and its scripts are
    // about to start (on the main thread, in thread mode 1 too).
    std::function<void()> scriptsStarting;
  };

  morixRuntime(JMLinuxHost& host, Params params);
  ~morixRuntime();
  static morixRuntime* GetIOSMorixRuntime();

  // Creates and starts the engine once; later calls do nothing.
  void onGLReady(int width, int height, int downloadThreadNum);
  void renderFrame();
  // Thread: any. Evaluates text on the script thread.
  void runJS(const std::string& text);
  // Thread: any. False when no script thread runs.
  static bool postToScript(const std::function<void()>& task);
  void didReceiveMemoryWarning();
  void networkStateChange();
  // The window was minimised (background) or brought back (foreground): in
  // thread mode 1 the script's blur or focus function runs; in mode 2 the
  // script is not told.
  void enterBackground();
  void enterForeground();
  // The window gained (true) or lost the focus.
  void setApplicationActive(bool active);
  // An audio-session interruption began (true) or ended. Linux has no audio
  // session, so only tests fire these. One that ends while the application
  // is inactive resumes the audio at the next activation.
  void handleInterruption(bool began);
  bool audioResumePending() const { return m_audioResumePending; }
  // The system took the sound output away (began) or gave it back: the
  // same as handleInterruption.
  void audioInterruption(bool began) { handleInterruption(began); }
  // A script's orientation request: the mask by the request's code, and a
  // desktop device turns at once to the orientation asked for.
  void setScreenOrientation(int code);
  // The device (the game view's aspect) turned.
  void orientChange(int deviceOrientation);
  // The application's rule for its window's orientations (the application
  // delegate's answer): the view turns at once when it stands in one the
  // rule no longer allows.
  void setWindowOrientations(int mask);
  // Called on the main thread with the engine's new width and height when
  // the view turned between portrait and landscape.
  void setViewSizeHandler(std::function<void(int width, int height)> handler) {
    m_onViewSize = std::move(handler);
  }
  const JMScreenOrientation& orientation() const { return m_orientation; }
  // mouseId: the id of the window's mouse finger among the touches, -1 for none.
  void sendTouchEvent(const JMRawTouches& touches, float ratio, int offset, int32_t mouseId = -1);
  // Goes to the script's mouse handler as (button, name, x, y, buttons);
  // a wheel's as (distance across, "wheel", x, y, distance down).
  void sendMouseEvent(const JMMouseRecord& mouse);
  // Goes to the script's key handler as ("keydown" or "keyup" <code> <key>, key code, flags).
  void sendKeyEvent(const JMKeyRecord& key);
  // scriptStopped runs once no script can run any more; the rest of the
  // teardown follows.
  void destory(const std::function<void()>& scriptStopped = {});
  // The first step of a stop: the notification schedule and the purchases'
  // changes the game handed over are written now, before the parts that may
  // be slow to stop (the script's thread, sounds, sockets).
  void keepHandedOver();
  // Thread: any. A stop is asked for: the schedule's writer starts its
  // write now rather than within its second, on its own thread, so that
  // what the game scheduled before the stop is on disk even if the frame
  // running now holds the stop until the watchdog ends it.
  void stopAsked();

  // One refresh of the host: main-thread requests, then a render call,
  // then beforeWait, then the wait for the next refresh: the display's next
  // frame when a frame waiter is set, else the rest of 16 ms; while the
  // frame task rests, until its rest ends, a wake (the bridge's) or at most
  // kIdleRefresh. Returns false once the engine is gone.
  bool refresh(const std::function<void()>& beforeWait = {});
  static constexpr std::chrono::milliseconds kIdleRefresh{250};
  // Waits for the display's next frame (a window's frame clock), or with
  // the clock at rest until the time given or a wake.
  using FrameWaiter = std::function<void(std::chrono::steady_clock::time_point)>;
  void setFrameWaiter(FrameWaiter waiter) { m_frameWaiter = std::move(waiter); }
  // Script frames run so far.
  int frames() const;
  // Script frames that have run to their end (one may be under way).
  int framesDone() const;
  JMMorix* engine() { return m_engine; }
  // The music player the engine's music bridge reaches; never null.
  JMMp3Player* mp3Player() { return m_pMp3Player.get(); }
  JMLinuxHost& host() { return m_host; }
  // The text field and the web page a window lays over the game view; null
  // without a window.
  void setEditBox(IEditBox* editBox) { m_pEditBox = editBox; }
  IEditBox* editBox() const { return m_pEditBox; }
  void setWebView(IWebView* webView) { m_pWebView = webView; }
  IWebView* webView() const { return m_pWebView; }
  float retinaValue() const { return m_params.scale; }
  int keyboardHeight() const { return m_params.keyboardHeight; }
  // Written by the text field while the keyboard moves the game view:
  // pixels added to every touch's y, and whether touches are dropped.
  void setGLViewOffset(int offset) { m_nGLViewOffset = offset; }
  int glViewOffset() const { return m_nGLViewOffset; }
  void setIgnoreCurEvent(bool ignore) { m_bIgnoreCurEvent = ignore; }
  const morixConfig& config() const { return m_config; }

private:
  void startNotifications();
  void startStore();
  // Runs an answer's script once the game's handler is set, then posts heard.
  static void answerHeard(MainThreadBridge& bridge, const std::string& script, std::function<void()> heard);
  // Thread mode 1 only, where the script runs on this thread.
  void callLifecycleHandler(int slot);
  std::chrono::steady_clock::time_point refreshDeadline(
      std::chrono::steady_clock::time_point next) const;

  JMLinuxHost& m_host;
  Params m_params;
  morixConfig m_config;
  std::unique_ptr<JMBundleFileSource> m_fileSource;
  JMTouchFilter m_touchFilter;
  JMScreenOrientation m_orientation;
  std::function<void(int, int)> m_onViewSize;
  FrameWaiter m_frameWaiter;
  std::unique_ptr<JMMp3Player> m_pMp3Player;
  JMNetworkListener m_pNetworkListener;
  std::unique_ptr<JMStoreStandIn> m_store;
  std::unique_ptr<IAPManager> m_iap;
  JMMorix* m_engine = nullptr;
  IEditBox* m_pEditBox = nullptr;
  IWebView* m_pWebView = nullptr;
  bool m_bEngineInited = false;
  bool m_leftPurchasesChecked = false;
  bool m_bIgnoreCurEvent = false;
  bool m_active = true;
  bool m_audioResumePending = false;
  int m_nGLViewOffset = 0;
};

} // namespace zelo
