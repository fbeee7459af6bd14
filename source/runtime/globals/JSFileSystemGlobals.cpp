/*
 * Gives scripts synchronous file access. A call passes its path to allowed, works on the checked
 * path that comes back, and turns failure into false, null, an empty string or, for a file status,
 * a raised error. One static table pairs script names with functions; the name list and the
 * registration both read it, so its row order is the registration order. The std::filesystem calls
 * take an error_code, so a file error comes back as a value and not as a C++ exception.
 */
#include "JSFileSystemGlobals.h"

#include "JMBuffer.h"
#include "JMFileUtil.h"
#include "JMFsSandbox.h"
#include "JMLog.h"
#include "JSCGlobal.h"
#include "JSFileSystemValues.h"
#include "JSMemoryFunctions.h"
#include "JSOwnProperty.h"
#include "JSThrow.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <sys/stat.h>

namespace zelo {

namespace fs = std::filesystem;
using Access = JMFsSandbox::Access;
using LastLink = JMFsSandbox::LastLink;

namespace {

std::optional<fs::path> allowed(const char* function, const char* path, Access access,
                                LastLink last = LastLink::Follow) {
  std::string who = std::string("JSFileSystemGlobals::") + function;
  return JMFsSandbox::check(who.c_str(), path, access, last);
}

JSValueRef jsNull() { return JSValueMakeNull(currentJSContext()); }

// The last element "." (or a trailing '/') or ".." names the folder before it.
std::string withoutDotElements(std::string path) {
  // Each round that does not return shortens the path, so the loop ends. "/a/b/./" loses its
  // slash, then its ".", and gives "/a/b"; "/.." gives "/"; a bare ".." gives an empty string.
  for (;;) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last != "." && last != "..") return path;
    if (slash == std::string::npos) return std::string();
    path.erase(slash == 0 ? 1 : slash);
  }
}

bool makeDirectories(const fs::path& path) {
  std::error_code error;
  // A folder that already exists answers false, because nothing was made.
  if (fs::is_directory(path, error)) return false;
  fs::path parent = path.parent_path();
  // Missing parents are made first, from the top down; parent != path stops the recursion at the
  // root. Parents already made stay when a later step fails.
  if (!parent.empty() && parent != path && !fs::exists(parent, error) && !makeDirectories(parent)) return false;
  if (fs::create_directory(path, error)) return true;
  return false;
}

bool removeTree(const char* function, const char* path) {
  // Keep makes a link at the end of the path the thing removed, not the folder it points to.
  auto target = allowed(function, path, Access::Write, LastLink::Keep);
  if (!target || JMFsSandbox::isRoot(*target)) return false;
  std::error_code error;
  fs::remove_all(*target, error);
  // Success is judged by what is left, so a path that was missing from the start answers true.
  // symlink_status does not follow links, so a dangling link that remains still counts as present.
  return !fs::exists(fs::symlink_status(*target, error));
}

bool writeText(const char* path, JSValueRef text) {
  JSGlobalContextRef ctx = currentJSContext();
  size_t length = 0;
  const char* bytes = jsValueToCStr(ctx, text, &length);
  return bytes && writeFileFromData(path, bytes, length);
}

} // namespace

std::string jsReadFileSync(const char* path, const char*) {
  auto file = allowed("readFileSync", path, Access::Read);
  return file ? readFileToString(file->c_str()) : std::string();
}

void jsWriteStrFileSync(const char* path, JSValueRef text) {
  auto file = allowed("writeStrFileSync", path, Access::Write);
  // A path of one character writes nothing. Its length is measured after the sandbox has accepted
  // it.
  if (file && std::string(path).size() >= 2) writeText(file->c_str(), text);
}

bool jsFsExists(const char* path) {
  auto file = allowed("fs_exists", path, Access::Read);
  std::error_code error;
  return file && fs::exists(fs::status(*file, error));
}

bool jsFsMkdir(const char* path) {
  // Tested before withoutDotElements, whose std::string parameter cannot be built from null.
  if (!path || !*path) return false;
  std::string folder = withoutDotElements(path);
  auto target = allowed("fs_mkdir", folder.c_str(), Access::Write);
  return target && makeDirectories(*target);
}

bool jsFsRm(const char* path) {
  auto target = allowed("fs_rm", path, Access::Write, LastLink::Keep);
  if (!target || JMFsSandbox::isRoot(*target)) return false;
  std::error_code error;
  // Takes a file, a link or an empty folder. A missing path answers false here, but true in
  // removeTree.
  return fs::remove(*target, error);
}

bool jsFsRmDir(const char* path, JSValueRef, JSValueRef, JSValueRef) { return removeTree("fs_rmDir", path); }

bool jsFsRmDirSync(const char* path) { return removeTree("fs_rmDirSync", path); }

JSValueRef jsFsReaddirSync(const char* path) {
  auto folder = allowed("fs_readdirSync", path, Access::Read);
  std::error_code error;
  if (!folder || !fs::is_directory(*folder, error)) return jsNull();
  std::vector<std::string> names;
  // An error while listing also ends this loop, so the check after it is what keeps a partial list
  // from being returned.
  for (fs::directory_iterator entry(*folder, error), end; !error && entry != end; entry.increment(error))
    names.push_back(entry->path().filename().string());
  if (error) return jsNull();
  return makeJSStringArray(names);
}

JSValueRef jsFsLstatSync(const char* path) {
  // A refused path answers as a missing one does; the refusal is logged.
  auto target = allowed("fs_lstatSync", path, Access::Read);
  if (!target) return jsNull();
  struct stat info;
  if (stat(target->c_str(), &info) != 0) {
    // errno is read straight after stat, before another call can change it.
    if (errno == ENOENT || errno == ENOTDIR) return jsNull();
    __JsThrow::GetInstance().raise("lstatSync error!");
    return nullptr;
  }
  bool isDirectory = S_ISDIR(info.st_mode);
  // Pipes, sockets and devices are neither folder nor regular file, and raise as a failed stat
  // does.
  if (!isDirectory && !S_ISREG(info.st_mode)) {
    __JsThrow::GetInstance().raise("lstatSync error!");
    return nullptr;
  }
  JSGlobalContextRef ctx = currentJSContext();
  JSObjectRef status = JSObjectMake(ctx, nullptr, nullptr);
  // For the fields below: st_mtime counts whole seconds and a Date takes milliseconds, so 5
  // becomes 5000. A folder reports size 0.
  auto set = [&](const char* name, JSValueRef value) {
    setOwnProperty(ctx, status, name, value);
  };
  set("isDirectory", JSValueMakeBoolean(ctx, isDirectory));
  set("isFile", JSValueMakeBoolean(ctx, !isDirectory));
  set("size", JSValueMakeNumber(ctx, isDirectory ? 0.0 : static_cast<double>(info.st_size)));
  set("mtime", makeJSDate(static_cast<int64_t>(info.st_mtime) * 1000));
  return status;
}

bool jsFsWriteFileSync(const char* path, JSValueRef data) {
  auto file = allowed("fs_writeFileSync", path, Access::Write);
  if (!file || std::string(path).size() < 2) return false;
  JSGlobalContextRef ctx = currentJSContext();
  void* bytes = nullptr;
  size_t length = 0;
  // An empty ArrayBuffer answers false and leaves the file as it was, while an empty string goes
  // on to writeText like other strings.
  if (getJSArrayBufferData(ctx, data, &bytes, &length))
    return length >= 1 && writeFileFromData(file->c_str(), bytes, length);
  // Other values are refused, not converted to text.
  if (!isJSString(ctx, data)) return false;
  return writeText(file->c_str(), data);
}

JSValueRef jsFsReadFileSync(const char* path) {
  auto file = allowed("fs_readFileSync", path, Access::Read);
  JMBuffer bytes;
  if (!file || !readFileToBuffer(file->c_str(), bytes, false)) return jsNull();
  // The script's buffer takes the block itself, charged while it holds it.
  size_t length = static_cast<size_t>(bytes.length());
  // An empty file gives an empty buffer, which the script can tell from the null of a failed read.
  // It needs no reservation.
  if (length == 0) return createJSArrayBuffer(nullptr, 0);
  if (!JSMemoryFunctions::reserve(currentJSContext(), length)) {
    JM_LOG_ERROR("fs_readFileSync %s of %zu bytes does not fit the memory budget", path, length);
    return jsNull();
  }
  // The block is marked once its bytes are reserved and before takeShared hands it over. length
  // was read earlier because bytes gives the block up here.
  bytes.setCharged();
  return createJSArrayBufferSharing(bytes.takeShared(), length);
}

namespace {

using Registration = void (*)(JSCGlobal&, const char* name);

// Wraps functions of different signatures in one plain function type, so a single table can hold
// them all.
template <auto Function>
void addAs(JSCGlobal& global, const char* name) {
  global.addFunction(name, Function);
}

const std::vector<std::pair<std::string, Registration>>& registrations() {
  static const std::vector<std::pair<std::string, Registration>> table = {
      {"readFileSync", &addAs<&jsReadFileSync>},
      {"writeStrFileSync", &addAs<&jsWriteStrFileSync>},
      {"fs_exists", &addAs<&jsFsExists>},
      {"fs_mkdir", &addAs<&jsFsMkdir>},
      {"fs_rm", &addAs<&jsFsRm>},
      {"fs_rmDir", &addAs<&jsFsRmDir>},
      {"fs_rmDirSync", &addAs<&jsFsRmDirSync>},
      {"fs_readdirSync", &addAs<&jsFsReaddirSync>},
      {"fs_lstatSync", &addAs<&jsFsLstatSync>},
      {"fs_writeFileSync", &addAs<&jsFsWriteFileSync>},
      {"fs_readFileSync", &addAs<&jsFsReadFileSync>},
  };
  return table;
}

} // namespace

const std::vector<std::string>& fileSystemGlobalNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& entry : registrations()) all.push_back(entry.first);
    return all;
  }();
  return names;
}

bool registerFileSystemGlobal(const std::string& name) {
  for (const auto& entry : registrations())
    if (entry.first == name) {
      // The name points into the static table, so it stays valid after this call.
      entry.second(JSCGlobal::getInstance(), entry.first.c_str());
      return true;
    }
  return false;
}

void registerFileSystemGlobals() {
  for (const auto& entry : registrations()) entry.second(JSCGlobal::getInstance(), entry.first.c_str());
}

} // namespace zelo
