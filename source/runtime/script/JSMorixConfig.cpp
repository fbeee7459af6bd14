/*
 * Gives games the global object morixConfig, through which they read device facts, change engine
 * settings and reach the files of the storage folder. Many calls pass straight on to the host
 * functions, the system-config record, the download hooks or the render. A few settings stay here
 * in one process-wide record, which other code reads through JMScriptSettings. Storage calls that
 * take a file name check it in storageFile, and script runs its merges inside withStorageLock.
 * Changes which that lock held back get a last try in runStorageLastSave as the context ends.
 */
#include "JSMorixConfig.h"

#include "IHostFunctions.h"
#include "JMAssetPath.h"
#include "JMDownloadConfigHooks.h"
#include "JMEngineEnv.h"
#include "JMFileLock.h"
#include "JMFileLockTurn.h"
#include "JMGLCommandCodes.h"
#include "JMIGLRender.h"
#include "JMKeptFile.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMMorix.h"
#include "JMPerfHUD.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"
#include "JSCClass.h"
#include "JSInput.h"
#include "JSTlsData.h"
#include "perfBarData.h"
#include "JSValueConvert.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zelo {

namespace {

// Set by the first getInstance and cleared by the destructor, after which the next getInstance
// makes a new object with default members. It has no lock, so it must stay with the script thread.
JSMorixConfig* instance = nullptr;

// The mutex guards the three strings and the four floats, none of which can be read in one step;
// urlIgnoreCase is atomic, so its readers take no lock.
struct Settings {
  std::mutex mutex;
  std::string downloadVersionKey;
  std::string websocketProxy;
  std::string curlProxy;
  float screenScale[4] = {1, 1, 0, 0};
  std::atomic<bool> urlIgnoreCase{false};
};

// Built at the first call, once even if several threads arrive together, and kept until the
// process exits.
Settings& settings() {
  static Settings s;
  return s;
}

// Script receives these figures as 32-bit integers. A plain cast of 3000000000 could come out as
// -1294967296; clamped, it answers 2147483647.
int32_t clampTo32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

constexpr int kMorixConfigSurveySize = 128;
// A store's merge takes milliseconds; a wait past this means another
// process is busy with it, and the game's thread should not wait on.
constexpr int kStorageLockWaitMs = 250;
// The last try as the script ends waits longer, though well within the
// grace a step of the program's stop is given.
constexpr int kStorageLastWaitMs = 400;
// The room kept beside a store grows in these steps; no store file is
// larger than the most (5 Mi characters of three bytes each, and quoting).
constexpr size_t kStorageRoomBlock = 16 * 1024;
// A double because the sizes compared with it come from script as doubles. Past this bound
// storageFile plans no room.
constexpr double kStorageMostBytes = 64.0 * 1024 * 1024;

// Calls one hook of the download layer. Both checks are needed: the table may not be installed
// yet, and a single entry in it may be empty. In either case the value is dropped, not stored for
// later.
template <typename Member, typename... Args>
void forwardToDownloads(Member member, Args... args) {
  auto hooks = JMDownloadConfigHooks::installed();
  if (hooks && (*hooks).*member) ((*hooks).*member)(args...);
}

} // namespace

// Answers a copy made under the lock, since a reference would let the setter change the string
// while another thread reads it. The text is empty or already ends in "=".
std::string JMScriptSettings::downloadVersionKey() {
  std::lock_guard<std::mutex> lock(settings().mutex);
  return settings().downloadVersionKey;
}
std::string JMScriptSettings::websocketProxy() {
  std::lock_guard<std::mutex> lock(settings().mutex);
  return settings().websocketProxy;
}
std::string JMScriptSettings::curlProxy() {
  std::lock_guard<std::mutex> lock(settings().mutex);
  return settings().curlProxy;
}
bool JMScriptSettings::urlIgnoreCase() { return settings().urlIgnoreCase; }
// All four floats are copied under one lock, so a reader does not get half of an old scale and
// half of a new one. The caller's array must have room for four.
void JMScriptSettings::screenScale(float out[4]) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  std::copy(settings().screenScale, settings().screenScale + 4, out);
}

JSMorixConfig* JSMorixConfig::getInstance() {
  if (!instance) instance = new JSMorixConfig();
  return instance;
}

// Enters the object in the memory survey under a fixed size. The class name must match the one the
// destructor passes, or the two calls would not pair up.
JSMorixConfig::JSMorixConfig() {
  JMMemorySurvey::GetInstance()->newClass("morixConfig", kMorixConfigSurveySize, this);
}

JSMorixConfig::~JSMorixConfig() {
  JMMemorySurvey::GetInstance()->releaseClass("morixConfig", this);
  // Compared first, so that deleting some other instance would not clear the pointer to the
  // current one.
  if (instance == this) instance = nullptr;
}

// Script finds members by these strings, not by the C++ names, so changing a string breaks every
// game that uses it, odd spellings included.
void JSMorixConfig::defineJSClass() {
  using C = JSMorixConfig;
  auto& c = JSCClass<C>::getInstance();
  c.addProperty("threadMode", &C::threadMode);
  c.addProperty("glCaps", &C::glCaps);
  c.addProperty("paramExt", &C::paramExt);
  c.addProperty("urlIgnoreCase", &C::getUrlIgnoreCase, &C::setUrlIgnoreCase);
  c.addProperty("localizable", &C::getLocalizable, &C::setLocalizable);
  c.addProperty("useAndroidSystemFont", &C::getUseAndroidSystemFont, &C::setUseAndroidSystemFont);
  c.addMethod("getStoragePath", &C::getStoragePath);
  c.addMethod("withStorageLock", &C::withStorageLock);
  c.addMethod("setStorageLastSave", &C::setStorageLastSave);
  c.addMethod("keepStorageAside", &C::keepStorageAside);
  c.addMethod("readStorageFile", &C::readStorageFile);
  c.addMethod("writeStorageFile", &C::writeStorageFile);
  c.addMethod("keepStorageRoom", &C::keepStorageRoom);
  c.addMethod("storageFilesNamed", &C::storageFilesNamed);
  c.addMethod("removeStorageFile", &C::removeStorageFile);
  c.addMethod("getTotalMem", &C::getTotalMem);
  c.addMethod("getUsedMem", &C::getUsedMem);
  c.addMethod("getAvalidMem", &C::getAvalidMem);
  c.addMethod("getScreenInch", &C::getScreenInch);
  c.addMethod("setTouchMoveRange", &C::setTouchMoveRange);
  c.addMethod("setScreenOrientation", &C::setScreenOrientation);
  c.addMethod("setScreenScale", &C::setScreenScale);
  c.addMethod("getScreenScaleW", &C::getScreenScaleW);
  c.addMethod("getScreenScaleH", &C::getScreenScaleH);
  // The same two functions also back the urlIgnoreCase property above, so both forms read and
  // write one value.
  c.addMethod("setUrlIgnoreCase", &C::setUrlIgnoreCase);
  c.addMethod("getUrlIgnoreCase", &C::getUrlIgnoreCase);
  c.addMethod("getNetworkType", &C::getNetworkType);
  c.addMethod("getRuntimeVersion", &C::getRuntimeVersion);
  c.addMethod("setDownloadTryNum", &C::setDownloadTryNum);
  c.addMethod("setDownloadPathReplace", &C::setDownloadPathReplace);
  c.addMethod("setDownloadTail", &C::setDownloadTail);
  c.addMethod("setDownloadNoResponseTimeout", &C::setDownloadNoResponseTimeout);
  c.addMethod("setDownloadReplaceExt", &C::setDownloadReplaceExt);
  c.addMethod("setDownloadIgnoreCRLR", &C::setDownloadIgnoreCRLR);
  c.addMethod("addChkIgnoreChksumExt", &C::addChkIgnoreChksumExt);
  c.addMethod("clearChkIgnoreChksumExt", &C::clearChkIgnoreChksumExt);
  c.addMethod("setDownloadUnmask", &C::setDownloadUnmask);
  c.addMethod("resetDownloadUnmask", &C::resetDownloadUnmask);
  c.addMethod("setDownloadVersionString", &C::setDownloadVersionString);
  c.addMethod("getOS", &C::getOS);
  c.addMethod("getAppVersion", &C::getAppVersion);
  c.addMethod("getAppLocalVersion", &C::getAppLocalVersion);
  c.addMethod("getBrowserInfo", &C::getBrowserInfo);
  c.addMethod("getGuid", &C::getGuid);
  c.addMethod("getDeviceInfo", &C::getDeviceInfo);
  c.addMethod("getIsPlug", &C::getIsPlug);
  c.addMethod("setLimitFPS", &C::setLimitFPS);
  c.addMethod("setMouseFrame", &C::setMouseFrame);
  c.addMethod("setSlowFrame", &C::setSlowFrame);
  c.addMethod("setCurlProxy", &C::setCurlProxy);
  c.addMethod("setWebsocketProxy", &C::setWebsocketProxy);
  c.addMethod("setTouchMode", &C::setTouchMode);
  c.addMethod("getTouchMode", &C::getTouchMode);
  c.addMethod("setDebugLevel", &C::setDebugLevel);
  c.addMethod("setImageReleaseSpaceTime", &C::setImageReleaseSpaceTime);
  c.addMethod("enableMemorySurvey", &C::enableMemorySurvey);
  c.addMethod("showInternalPerfBar", &C::showInternalPerfBar);
  c.addMethod("useChoreographer", &C::useChoreographer);
  c.addMethod("test_sleep", &C::test_sleep);
  c.addMethod("setDownloadConnTimeout", &C::setDownloadConnTimeout);
  c.addMethod("setDownloadOptTimeout", &C::setDownloadOptTimeout);
  c.addMethod("printAllMemorySurvey", &C::printAllMemorySurvey);
  c.addMethod("enableEncodeURI", &C::enableEncodeURI);
  c.addProperty("JSDebugMode", &C::getJSDebugMode, &C::setJSDebugMode);
  c.addProperty("JSDebugPort", &C::getJSDebugPort, &C::setJSDebugPort);
  c.addMethod("setSoundGarbageCollectionTime", &C::setSoundGarbageCollectionTime);
  // Calls getInstance, so the object is created here if nothing asked for it earlier.
  c.exportAsGlobalObject("morixConfig", getInstance());
}

int32_t JSMorixConfig::threadMode() { return JMSystemConfig::getInstance().threadMode; }
int32_t JSMorixConfig::glCaps() {
  // The render may not exist yet or may be gone; 0 then stands for no capabilities known.
  auto render = currentRender();
  return render ? render->glCaps.load() : 0;
}
std::string JSMorixConfig::paramExt() { return JMSystemConfig::getInstance().paramText(); }
bool JSMorixConfig::getUrlIgnoreCase() { return settings().urlIgnoreCase; }
void JSMorixConfig::setUrlIgnoreCase(bool value) { settings().urlIgnoreCase = value; }
bool JSMorixConfig::getLocalizable() { return JMSystemConfig::getInstance().localizable; }
void JSMorixConfig::setLocalizable(bool value) { JMSystemConfig::getInstance().localizable = value; }
bool JSMorixConfig::getUseAndroidSystemFont() { return JMSystemConfig::getInstance().useSystemFont; }
void JSMorixConfig::setUseAndroidSystemFont(bool value) {
  JMSystemConfig::getInstance().useSystemFont = value;
}

// Empty while there is no engine object. Each storage method has to handle that: some fall back to
// the folder remembered by setStorageLastSave, while withStorageLock does not.
std::string JSMorixConfig::getStoragePath() {
  JMMorix* morix = JMMorix::getInstance();
  return morix ? morix->storagePath() : std::string();
}

// A store file of the storage folder by its plain name; none for any other
// name. As the script ends the engine may be gone: the folder is the one
// taken for the last save.
std::optional<JMKeptFile> JSMorixConfig::storageFile(const char* name, const char* roomName, double bytes) {
  // Accepts a single path component only. "a.json" passes; "", ".", ".." and "x/a.json" do not, so
  // a name from script cannot lead out of the storage folder.
  auto plain = [](const std::string& file) {
    return !file.empty() && file != "." && file != ".." && file.find('/') == std::string::npos;
  };
  std::string file = name ? name : "", room = roomName ? roomName : "";
  std::string directory = getStoragePath();
  // The live folder wins; the remembered one serves only when the engine no longer answers. With
  // neither, there is no file to hand out.
  if (directory.empty()) directory = m_storageLastSaveDir;
  if (directory.empty() || !plain(file) || (!room.empty() && !plain(room))) return std::nullopt;
  if (directory.back() != '/') directory += '/';
  // Written as a negated range so that NaN, which fails both comparisons, also ends up without
  // room. Casting NaN or a negative size to size_t below would be undefined.
  if (room.empty() || !(bytes >= 0 && bytes <= kStorageMostBytes))
    return JMKeptFile(directory + file, "localStorage: the store file");
  // Room for the write of a temporary copy, a block more than it takes.
  size_t roomBytes = (static_cast<size_t>(bytes) / kStorageRoomBlock + 2) * kStorageRoomBlock;
  // For 20000 bytes the division gives 1, plus 2 makes 3 blocks, so 49152 bytes are planned. An
  // empty store still gets 2 blocks, 32768 bytes.
  return JMKeptFile(directory + file, "localStorage: the store file", roomBytes, directory + room);
}

// Passes the room name as the file name too, because storageFile accepts an empty room name but
// refuses an empty file name. A bad name therefore answers false here.
bool JSMorixConfig::keepStorageRoom(const char* roomName, double bytes) {
  std::optional<JMKeptFile> file = storageFile(roomName, roomName, bytes);
  return file && file->keepRoom();
}

bool JSMorixConfig::keepStorageAside(const char* name) {
  std::optional<JMKeptFile> file = storageFile(name);
  return file && file->keepAside();
}

// A refused name or a lacking folder counts as Missing and answers null, like a file that is not
// there. Callers must tell null from false: only false means that a file exists which must not be
// replaced.
JSValueRef JSMorixConfig::readStorageFile(const char* name) {
  std::optional<JMKeptFile> file = storageFile(name);
  std::string text;
  JMKeptFile::Read read = file ? file->read(text) : JMKeptFile::Read::Missing;
  if (read == JMKeptFile::Read::Unreadable) return jsValueFromBool(false);
  if (read == JMKeptFile::Read::Missing) return JSValueMakeNull(currentJSContext());
  return makeJSString(currentJSContext(), text.data(), text.size());
}

// The length in bytes, not in characters, decides how much room goes with the file, so the text is
// converted before storageFile is asked.
bool JSMorixConfig::writeStorageFile(const char* name, JSValueRef text, const char* roomName) {
  size_t length = 0;
  const char* bytes = jsValueToCStr(currentJSContext(), text, &length);
  std::optional<JMKeptFile> file = storageFile(name, roomName, static_cast<double>(length));
  if (!file || !bytes) return false;
  // Built from pointer and length, so a zero character inside the text does not cut the store
  // short.
  if (file->write(std::string(bytes, length))) return true;
  JM_LOG_ERROR("localStorage: %s cannot be written: %s", file->path().c_str(), file->error().c_str());
  return false;
}

// Web Storage merges its store files under this lock: another process of
// the same cache folder may be writing them at the same moment. A nested
// call runs inside the lock already held. While another process holds the
// lock past a short wait (or at all, for a call that may not wait), the
// function is not run and the answer is false: a merge without the lock
// could lose that process's keys, so the caller keeps its changes and tries
// again later. Its later tries do not wait, so a lock held for long does
// not hold up the game's frames; a refused try keeps this process's turn,
// so that another process writing every frame lets it in after its current
// write rather than starving it until the script ends.
JSValueRef JSMorixConfig::withStorageLock(JSValueRef function, bool wait) {
  JSGlobalContextRef ctx = currentJSContext();
  // The function check comes before the lock, so a wrong argument costs no wait and answers
  // undefined.
  if (!JSValueIsObject(ctx, function) || !JSObjectIsFunction(ctx, JSValueToObject(ctx, function, nullptr)))
    return JSValueMakeUndefined(ctx);
  JSObjectRef callable = JSValueToObject(ctx, function, nullptr);
  // Declared at this level so that a lock taken below lives until the method returns, after the
  // script function has finished.
  std::unique_ptr<JMFileLock> lock;
  std::string directory = getStoragePath();
  // Skipped for a nested call, which would otherwise ask for the lock its own caller holds. With
  // no storage folder there is no lock file either, and the function runs at once.
  if (!m_storageLocked && !directory.empty()) {
    // The turn object is kept in the member between calls, since a refused try leaves its place in
    // it; a new one for each call would lose that place.
    if (!m_storageTurn) m_storageTurn = std::make_unique<JMFileLockTurn>(directory + "/.webstorage.lock");
    lock = m_storageTurn->take(wait ? kStorageLockWaitMs : 0);
    if (!lock) return JSValueMakeBoolean(ctx, false);
  }
  // Only the outermost call may clear the flag. If a nested one did, the next nested call in the
  // same outer function would try to take the lock again.
  bool outer = !m_storageLocked;
  m_storageLocked = true;
  JSValueRef exception = nullptr;
  JSValueRef result = JSObjectCallAsFunction(ctx, callable, nullptr, 0, nullptr, &exception);
  if (outer) m_storageLocked = false;
  // A write cut short (the program's stop cuts a script that holds it) is
  // a write that failed: its changes stay for the next try.
  if (exception || !result) {
    // This method's own answers differ by cause: null when the function ran and failed, false when
    // the lock was not had, undefined when there was no function to run.
    JM_LOG_ERROR("JSMorixConfig::withStorageLock: the locked function threw");
    return JSValueMakeNull(ctx);
  }
  return result;
}

// Lists by prefix without touching the files. An empty prefix or a lacking folder gives an empty
// array, as does a folder that cannot be opened, since the error code keeps the iterator's
// constructor from throwing.
JSValueRef JSMorixConfig::storageFilesNamed(const char* prefix) {
  JSGlobalContextRef ctx = currentJSContext();
  std::string start = prefix ? prefix : "";
  std::string directory = getStoragePath();
  if (directory.empty()) directory = m_storageLastSaveDir;
  std::vector<std::string> names;
  std::error_code error;
  if (!directory.empty() && !start.empty())
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
      std::string name = entry.path().filename().string();
      // Compares only the first start.size() characters. A name shorter than the prefix never
      // matches: "ab" against "abc" compares unequal.
      if (name.compare(0, start.size(), start) == 0) names.push_back(name);
    }
  // Directory order is unspecified, so sorting gives script the same order for the same set of
  // files.
  std::sort(names.begin(), names.end());
  std::vector<JSValueRef> values;
  for (const std::string& name : names) values.push_back(makeJSString(ctx, name.data(), name.size()));
  return JSObjectMakeArray(ctx, values.size(), values.data(), nullptr);
}

// False covers a refused name, a file that was not there and a failed unlink alike; the caller
// cannot tell them apart.
bool JSMorixConfig::removeStorageFile(const char* name) {
  std::optional<JMKeptFile> file = storageFile(name);
  return file && unlink(file->path().c_str()) == 0;
}

// Needs a folder as well as a function: without a folder the last save would have no lock path to
// build, so the slot is cleared instead.
void JSMorixConfig::setStorageLastSave(JSValueRef function) {
  JSGlobalContextRef ctx = currentJSContext();
  // The engine may be going already as the script ends: the folder is taken now.
  m_storageLastSaveDir = getStoragePath();
  if (!m_storageLastSaveDir.empty() && JSValueIsObject(ctx, function) &&
      JSObjectIsFunction(ctx, JSValueToObject(ctx, function, nullptr)))
    m_storageLastSave.set(this, function);
  else
    m_storageLastSave.reset();
}

// Reads the pointer directly, since getInstance would create an object just to find that it has
// nothing to save.
void JSMorixConfig::runStorageLastSave() {
  if (instance && !instance->m_storageLastSave.isEmpty()) instance->storageLastSave();
}

// Tries to save under the lock first and falls back to keeping the changes beside the store. It
// must run while the script context still works, because both steps call into script.
void JSMorixConfig::storageLastSave() {
  std::string lockPath = m_storageLastSaveDir + "/.webstorage.lock";
  JM_LOG_WARN("localStorage: changes wait for the storage lock %s as the script ends", lockPath.c_str());
  // A lock of its own with the longer wait, not the turn that withStorageLock uses. It stays in
  // scope to the end, so if it was had, it also covers the fallback call.
  JMFileLock lock(lockPath, kStorageLastWaitMs);
  // True needs both a call that went through and a truthy answer from script, so a function that
  // returns nothing counts as not saved.
  auto lastSave = [this](bool locked) {
    JSGlobalContextRef ctx = currentJSContext();
    return m_storageLastSave.callWithValue(JSValueMakeBoolean(ctx, locked)) &&
           JSValueToBoolean(ctx, m_storageLastSave.result());
  };
  bool saved = false;
  if (lock.locked()) {
    // Marks the lock as held, so that a withStorageLock call inside the saved function runs
    // straight away and does not ask for the same file's lock.
    m_storageLocked = true;
    saved = lastSave(true);
    m_storageLocked = false;
  }
  // The function runs at most twice: with true only under the lock, then with false if that did
  // not save or the lock was not had. Changes are reported lost only when the second call fails
  // too.
  if (saved)
    JM_LOG_INFO("localStorage: the changes that waited are saved");
  else if (lastSave(false))
    JM_LOG_WARN("localStorage: this run's last changes could not be written to the store (%s); they are kept "
                "beside it and merged at its next write",
                lock.locked() ? "its write failed" : "another process held the storage lock");
  else
    JM_LOG_ERROR("localStorage: this run's last changes could be neither written nor kept beside the store "
                 "(another process held the storage lock past %d ms, or the disk refused them); they are lost",
                 kStorageLastWaitMs);
  // Both are dropped last, after script has had its tries. A later withStorageLock makes a new
  // turn for the folder of that time.
  m_storageLastSave.reset();
  m_storageTurn.reset();
}

// A float holds whole numbers exactly only up to 16777216, so a larger count of KB may be rounded;
// unlike the two below, it needs no clamp.
float JSMorixConfig::getTotalMem() { return static_cast<float>(hostFunctions().totalMemKB()); }
int32_t JSMorixConfig::getUsedMem() { return clampTo32(hostFunctions().usedMemKB()); }
int32_t JSMorixConfig::getAvalidMem() { return clampTo32(hostFunctions().availableMemKB()); }
float JSMorixConfig::getScreenInch() { return hostFunctions().screenInch(); }

// Codes above 10 change nothing, neither the size nor the host. Codes 0, 6 and 8 are landscape: a
// 750 by 1334 screen becomes 1334 by 750 for code 0 and stays as it is for code 1.
void JSMorixConfig::setScreenOrientation(int32_t code) {
  if (code > 10) return;
  // Both sides are read before either is written; otherwise the new width would be mistaken for
  // the old one when the height is worked out.
  int w = screenWidth, h = screenHeight;
  int big = std::max(w, h), small = std::min(w, h);
  bool landscape = code == 0 || code == 6 || code == 8;
  // A negative code is treated as portrait, like every code that is not
  // one of the landscape ones.
  screenWidth = landscape ? big : small;
  screenHeight = landscape ? small : big;
  screenSizeChanged = true;
  hostFunctions().setScreenOrientation(code);
}

// Writes two copies: the member answers this script's getters, and the shared one serves
// JMScriptSettings. Only the shared copy needs the lock.
void JSMorixConfig::setScreenScale(float w, float h, float x, float y) {
  m_screenScale[0] = w;
  m_screenScale[1] = h;
  m_screenScale[2] = x;
  m_screenScale[3] = y;
  std::lock_guard<std::mutex> lock(settings().mutex);
  std::copy(m_screenScale, m_screenScale + 4, settings().screenScale);
}

// This instance's own scale: a new context answers 1 until its game sets
// one, while the drawing keeps the process-wide scale.
float JSMorixConfig::getScreenScaleW() { return m_screenScale[0]; }
float JSMorixConfig::getScreenScaleH() { return m_screenScale[1]; }

int32_t JSMorixConfig::getNetworkType() { return hostFunctions().networkType(); }

// Stores the key with its "=" attached, so "v" becomes "v=". Null or an empty text stores an empty
// string, with no lone "=".
void JSMorixConfig::setDownloadVersionString(const char* text) {
  std::lock_guard<std::mutex> lock(settings().mutex);
  settings().downloadVersionKey = text && *text ? std::string(text) + "=" : std::string();
}

void JSMorixConfig::setDownloadTryNum(int32_t first, int32_t second) {
  forwardToDownloads(&JMDownloadConfigHooks::setTryNum, first, second);
}
void JSMorixConfig::setDownloadPathReplace(const char* path, const char* with) {
  forwardToDownloads(&JMDownloadConfigHooks::setPathReplace, path, with);
}
void JSMorixConfig::setDownloadTail(int32_t mode, const char* text) {
  forwardToDownloads(&JMDownloadConfigHooks::setTail, mode, text);
}
void JSMorixConfig::setDownloadNoResponseTimeout(int32_t ms) {
  forwardToDownloads(&JMDownloadConfigHooks::setNoResponseTimeout, ms);
}
// Only the low byte of the mask goes on: 0x1A5 arrives at the hook as 0xA5.
void JSMorixConfig::setDownloadUnmask(const char* ext, uint32_t mask, int32_t length) {
  forwardToDownloads(&JMDownloadConfigHooks::setUnmask, ext, static_cast<int>(mask & 0xFF), length);
}
void JSMorixConfig::resetDownloadUnmask() { forwardToDownloads(&JMDownloadConfigHooks::resetUnmask); }
void JSMorixConfig::setDownloadConnTimeout(int32_t seconds) {
  forwardToDownloads(&JMDownloadConfigHooks::setConnTimeout, seconds);
}
void JSMorixConfig::setDownloadOptTimeout(int32_t seconds) {
  forwardToDownloads(&JMDownloadConfigHooks::setOptTimeout, seconds);
}
void JSMorixConfig::enableEncodeURI(bool enable) {
  forwardToDownloads(&JMDownloadConfigHooks::setEncodeUri, enable);
}

// These getters ask the host at each call and overwrite the member, so the member is the last
// answer and not a cache that saves the next call.
std::string JSMorixConfig::getAppVersion() { return m_appVersion = hostFunctions().appVersion(); }
std::string JSMorixConfig::getAppLocalVersion() {
  return m_appLocalVersion = hostFunctions().appLocalVersion();
}
std::string JSMorixConfig::getGuid() { return m_guid = hostFunctions().vendorUUID(); }
std::string JSMorixConfig::getDeviceInfo() { return m_deviceInfo = hostFunctions().deviceInfo(); }

// At 60 or above only the mode changes, to 1; the interval keeps its earlier value.
void JSMorixConfig::setLimitFPS(int32_t fps) {
  auto& config = JMSystemConfig::getInstance();
  if (fps >= 60) {
    config.limitMode = 1;
    return;
  }
  // In mode 0 the interval is whole milliseconds less one: 30 frames give 33 - 1 = 32, and 59 give
  // 16 - 1 = 15.
  config.limitMode = 0;
  // 0 or a negative rate has no interval to wait for: no frame waits.
  config.frameInterval = fps > 0 ? 1000 / fps - 1 : -1;
}

// Mode 2 is the one that comes with a threshold. A later setLimitFPS or setSlowFrame replaces the
// mode but leaves the threshold in the record.
void JSMorixConfig::setMouseFrame(double ms) {
  auto& config = JMSystemConfig::getInstance();
  config.limitMode = 2;
  config.mouseFrameThreshold = ms;
  config.frameInterval = 32;
}

// Slow sets the same pair as setLimitFPS(30), mode 0 and 32 ms; otherwise it is mode 1, as for 60
// and above.
void JSMorixConfig::setSlowFrame(bool slow) {
  auto& config = JMSystemConfig::getInstance();
  config.limitMode = slow ? 0 : 1;
  config.frameInterval = 32;
}

namespace {

// The text of a script value, or nothing for null and undefined.
bool textOf(JSValueRef value, std::string* text) {
  JSContextRef ctx = currentJSContext();
  // Returns before writing to text, and the proxy setters then stop, so the stored proxy keeps its
  // value. An empty string is still a value and gets through.
  if (!ctx || !value || JSValueIsNull(ctx, value) || JSValueIsUndefined(ctx, value)) return false;
  *text = jsValueToStdString(ctx, value);
  return true;
}

} // namespace

void JSMorixConfig::setCurlProxy(JSValueRef value) {
  std::string text;
  if (!textOf(value, &text)) return;
  // The log gets the masked form, since a proxy URL can carry a user name and password; the text
  // is stored and forwarded as given.
  JM_LOG_INFO("setCurlProxy %s", maskUrlCredentials(text).c_str());
  {
    // The inner block releases the mutex before the hook runs. The mutex is not recursive, so a
    // hook that called JMScriptSettings::curlProxy under it would lock up.
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().curlProxy = text;
  }
  forwardToDownloads(&JMDownloadConfigHooks::setCurlProxy, text);
}

// Unlike the curl proxy, this one is only stored: it takes effect when someone next reads
// JMScriptSettings::websocketProxy.
void JSMorixConfig::setWebsocketProxy(JSValueRef value) {
  std::string text;
  if (!textOf(value, &text)) return;
  {
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().websocketProxy = text;
  }
  JM_LOG_INFO("setWebsocketProxy:%s", maskUrlCredentials(text).c_str());
}

void JSMorixConfig::setTouchMode(bool queue) { JSInput::getInstance()->setTouchMode(queue); }
bool JSMorixConfig::getTouchMode() { return JSInput::getInstance()->getTouchMode(); }
void JSMorixConfig::setDebugLevel(int32_t level) { logLevel = level; }

void JSMorixConfig::setSoundGarbageCollectionTime(int32_t ms) {
  JMSystemConfig::getInstance().soundGarbageCollectionTime = ms;
}

// Without a script runtime nothing happens in any thread mode, even if a render exists.
void JSMorixConfig::setImageReleaseSpaceTime(int32_t ms) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  // Outside mode 2 the render is called directly; in mode 2 the value travels through the command
  // buffer instead.
  if (JMSystemConfig::getInstance().threadMode != 2) {
    if (auto render = currentRender()) render->setImageReleaseSpaceTime(ms);
    return;
  }
  // The flush comes first, so this command follows whatever the flush puts into the buffer. The
  // code and its value must stay next to each other, in this order.
  runtime->flushRootCommandEncoder();
  runtime->commandBuffer().appendInt32(glcmd::setImageReleaseSpaceTime);
  runtime->commandBuffer().appendInt32(ms);
}

void JSMorixConfig::enableMemorySurvey(bool enable) {
  JMMemorySurvey::GetInstance()->setEnable(enable);
}

// Any value above 0 adds the four bars, while 0 or a negative one removes them. A scale of exactly
// 0 is replaced by 10.
void JSMorixConfig::showInternalPerfBar(int32_t show, float scale) {
  struct Bar {
    int16_t id;
    uint32_t colour;
    const char* name;
  };
  // Adding and removing walk the same table, so the ids always agree; a new bar needs just a new
  // row.
  static const Bar kBars[] = {{3, 0x6600FF00u, "jsbar"},
                              {4, 0x66FF0000u, "renderbar"},
                              {5, 0x66003300u, "jswait"},
                              {6, 0x66330000u, "glwait"}};
  for (const Bar& bar : kBars) {
    if (show > 0)
      JMPerfHUD::AddData(std::make_unique<perfBarData>(bar.id, bar.colour, bar.name,
                                                       scale == 0 ? 10.0f : scale));
    else
      JMPerfHUD::removeData(bar.id);
  }
}

// The argument is not read: any value turns the choreographer off. The frame is posted and not run
// here, because script is still in the middle of this call.
void JSMorixConfig::useChoreographer(int32_t) {
  JMSystemConfig::getInstance().choreographer = false;
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance())
    runtime->postStamped([runtime] { runtime->runFrame(); });
}

// Blocks the calling thread, so script and its frames stand still for that long; 0 or less returns
// at once.
void JSMorixConfig::test_sleep(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A directory given by the caller is used as it is and is not created here; null or an empty one
// selects the app cache.
void JSMorixConfig::printAllMemorySurvey(const char* directory) {
  if (directory && *directory) {
    JMMemorySurvey::GetInstance()->printAll(directory);
    return;
  }
  JMMorix* morix = JMMorix::getInstance();
  std::string dir = morix ? morix->appCachePath() : engineCacheDir() + "/appCache";
  // The app cache exists only once a game opened one.
  std::error_code error;
  // With an error code a failure does not throw, and the print is tried in any case. A folder that
  // already exists is no error.
  std::filesystem::create_directories(dir, error);
  JMMemorySurvey::GetInstance()->printAll(dir.c_str());
}

// The debug mode and port live in the engine object: without one the getters answer 0 and the
// setters drop the value.
int32_t JSMorixConfig::getJSDebugMode() {
  JMMorix* morix = JMMorix::getInstance();
  return morix ? morix->debugMode() : 0;
}
void JSMorixConfig::setJSDebugMode(int32_t mode) {
  if (JMMorix* morix = JMMorix::getInstance()) morix->setDebugMode(mode);
}
int32_t JSMorixConfig::getJSDebugPort() {
  JMMorix* morix = JMMorix::getInstance();
  return morix ? morix->debugPort() : 0;
}
void JSMorixConfig::setJSDebugPort(int32_t port) {
  if (JMMorix* morix = JMMorix::getInstance()) morix->setDebugPort(port);
}

} // namespace zelo
