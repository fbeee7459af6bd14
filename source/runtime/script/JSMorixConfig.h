#pragma once
// The script object "morixConfig": device facts and the engine-wide
// settings a game may change. One instance per script context; every
// setting it writes is process-wide and survives reloads. Thread: script.
#include "JMKeptFile.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelo {

class JMFileLockTurn;

class JSMorixConfig : public JsObjBase {
public:
  static constexpr const char* kRuntimeVersion = "ios-morix6-release-2.10.0";
  static constexpr const char* kOS = "Morix-ios";

  static JSMorixConfig* getInstance();
  static void defineJSClass();
  ~JSMorixConfig() override;

  int32_t threadMode();
  int32_t glCaps();
  std::string paramExt();
  bool getUrlIgnoreCase();
  void setUrlIgnoreCase(bool value);
  bool getLocalizable();
  void setLocalizable(bool value);
  bool getUseAndroidSystemFont();
  void setUseAndroidSystemFont(bool value);
  std::string getStoragePath();
  // Runs function with the storage folder's file lock held; answers its
  // result. Without wait, a lock another process holds is not waited for.
  JSValueRef withStorageLock(JSValueRef function, bool wait);
  // The function the script's end runs for changes another process's lock
  // kept back: with true under the storage lock; with false when the lock
  // could not be had within the stop's bound, to keep them beside the store
  // (it answers whether it did). Anything but a function clears it.
  void setStorageLastSave(JSValueRef function);
  // The names of the storage folder's files that begin with prefix, sorted.
  JSValueRef storageFilesNamed(const char* prefix);
  // Removes a file of the storage folder by its plain name.
  bool removeStorageFile(const char* name);
  // Renames a store file of the storage folder that cannot be read aside,
  // so that no write replaces it; name is a file name in that folder.
  // False when it is not one or could not be moved.
  bool keepStorageAside(const char* name);
  // A store file of the storage folder, kept as every file of saved state
  // is (JMKeptFile): its text; null when it is not there or could not be
  // read and is now kept aside; false when it could be neither read nor
  // moved, so that it stays and no write replaces it.
  JSValueRef readStorageFile(const char* name);
  // False when the file could not be written; what it held stays whole.
  // The room file roomName (kept by keepStorageRoom) is given up for the
  // write when the disk is full, and kept again after it.
  bool writeStorageFile(const char* name, JSValueRef text, const char* roomName);
  // Keeps the disk space a write of a store file of bytes needs in the file
  // roomName of the storage folder, so that no full disk refuses that write
  // later: what setItem accepts is kept. False when the disk cannot give it.
  bool keepStorageRoom(const char* roomName, double bytes);
  // Thread: script, as its context ends (the program's stop, a reload).
  static void runStorageLastSave();
  float getTotalMem();
  int32_t getUsedMem();
  int32_t getAvalidMem();
  float getScreenInch();
  void setTouchMoveRange(float) {}
  void setScreenOrientation(int32_t code);
  void setScreenScale(float w, float h, float x, float y);
  float getScreenScaleW();
  float getScreenScaleH();
  int32_t getNetworkType();
  std::string getRuntimeVersion() { return kRuntimeVersion; }
  // The download members below reach the download layer once it has
  // started; before that they change nothing.
  void setDownloadTryNum(int32_t first, int32_t second);
  void setDownloadPathReplace(const char* path, const char* with);
  void setDownloadTail(int32_t mode, const char* text);
  void setDownloadNoResponseTimeout(int32_t ms);
  void setDownloadReplaceExt(const char*, const char*) {}
  void setDownloadIgnoreCRLR(bool) {}
  void addChkIgnoreChksumExt(const char*) {}
  void clearChkIgnoreChksumExt() {}
  void setDownloadUnmask(const char* ext, uint32_t mask, int32_t length);
  void resetDownloadUnmask();
  void setDownloadVersionString(const char* text);
  std::string getOS() { return kOS; }
  std::string getAppVersion();
  std::string getAppLocalVersion();
  std::string getBrowserInfo() { return kOS; }
  std::string getGuid();
  std::string getDeviceInfo();
  bool getIsPlug() { return true; }
  void setLimitFPS(int32_t fps);
  void setMouseFrame(double ms);
  void setSlowFrame(bool slow);
  // Null or undefined change nothing.
  void setCurlProxy(JSValueRef value);
  void setWebsocketProxy(JSValueRef value);
  void setTouchMode(bool queue);
  bool getTouchMode();
  void setDebugLevel(int32_t level);
  void setImageReleaseSpaceTime(int32_t ms);
  void enableMemorySurvey(bool enable);
  void showInternalPerfBar(int32_t show, float scale);
  void useChoreographer(int32_t value);
  void test_sleep(int32_t ms);
  void setDownloadConnTimeout(int32_t seconds);
  void setDownloadOptTimeout(int32_t seconds);
  void printAllMemorySurvey(const char* directory);
  void enableEncodeURI(bool enable);
  int32_t getJSDebugMode();
  void setJSDebugMode(int32_t mode);
  int32_t getJSDebugPort();
  void setJSDebugPort(int32_t port);
  void setSoundGarbageCollectionTime(int32_t ms);

private:
  JSMorixConfig();
  void storageLastSave();
  std::optional<JMKeptFile> storageFile(const char* name, const char* roomName = nullptr, double bytes = 0);

  std::string m_guid;
  std::string m_deviceInfo;
  std::string m_appVersion;
  std::string m_appLocalVersion;
  float m_screenScale[4] = {1, 1, 0, 0};
  bool m_storageLocked = false;
  // The storage folder's lock, taken in turns with other processes.
  std::unique_ptr<JMFileLockTurn> m_storageTurn;
  JSValueSlot m_storageLastSave;
  std::string m_storageLastSaveDir;
};

// Settings of this object that live beside the system-config record.
struct JMScriptSettings {
  static std::string downloadVersionKey();
  static std::string websocketProxy();
  static std::string curlProxy();
  static bool urlIgnoreCase();
  // The four floats "setScreenScale" set: x scale, y scale, x and y offset.
  static void screenScale(float out[4]);
};

} // namespace zelo
