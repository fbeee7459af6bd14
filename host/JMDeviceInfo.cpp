/*
 * Answers device queries from the kernel's /proc files and uname, and packs some of the answers
 * into a JSON text. The device id is the one answer kept on disk: it is read back from the cache
 * root and generated only when no valid copy is there. The route table alone decides the network
 * state, so nothing is sent to test the connection.
 */
#include "JMDeviceInfo.h"

#include "JMKeptFile.h"
#include "JMLog.h"
#include "JMProcMemory.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace zelo {

namespace {

std::string jsonEscape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string readFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Checks only the shape: 36 characters, dashes at 8, 13, 18 and 23, hex digits elsewhere. The
// empty line from a file that cannot be read fails on the length.
bool looksLikeUuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

} // namespace

namespace JMDeviceInfo {

int64_t totalMemKB() { return procTotalMemKB(); }
int64_t usedMemKB() { return procUsedMemKB(); }
int64_t availableMemKB() { return procAvailableMemKB(); }

bool hasRoute(const std::string& routeFile) {
  std::ifstream in(routeFile);
  std::string line;
  std::getline(in, line); // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface;
    // The first field is the interface name. One row not on lo is enough; a file that cannot be
    // opened gives no rows and so false.
    if (fields >> iface && iface != "lo") return true;
  }
  return false;
}

int checkNetworkState() {
  if (hasRoute()) {
    JM_LOG_INFO(">>>>>>>checkNetworkState 有网络");
    return 5;
  }
  JM_LOG_INFO(">>>>>>>checkNetworkState 没有网络");
  return 0;
}

std::string vendorUUID(const std::string& cacheRoot) {
  JMKeptFile file(cacheRoot + "/device-uuid", "The device id file");
  std::string kept;
  if (file.read(kept) == JMKeptFile::Read::Whole) {
    // The file is written with a newline after the id, which would make 37 characters and fail the
    // check.
    kept = kept.substr(0, kept.find('\n'));
    if (looksLikeUuid(kept)) return kept;
  }
  std::string fresh = readFirstLine("/proc/sys/kernel/random/uuid");
  // The fallback is returned without being written, so a later call tries for a real id again.
  if (!looksLikeUuid(fresh)) return "00000000-0000-0000-0000-000000000000";
  // A failed write still returns the new id, but a later call can then give a different one.
  if (!file.write(fresh + "\n"))
    JM_LOG_WARN("JMDeviceInfo::vendorUUID cannot keep the id under %s: %s", cacheRoot.c_str(), file.error().c_str());
  return fresh;
}

std::string deviceInfoJson(const std::string& guid, int width, int height, float scale) {
  struct utsname names {};
  bool haveNames = uname(&names) == 0;
  std::string machine = haveNames ? names.machine : "unknow";
  std::string release = haveNames ? names.release : "unknow";
  std::string host = haveNames ? names.nodename : "unknow";
  char resolution[32];
  snprintf(resolution, sizeof resolution, "%d*%d", width, height);
  char retina[32];
  // A scale of 2 is written as the string "2.000000".
  snprintf(retina, sizeof retina, "%f", scale);
  std::ostringstream json;
  json << "{\n  \"guid\" : \"" << jsonEscape(guid) << "\",\n"
       << "  \"os\" : \"ios\",\n"
       << "  \"resolution\" : \"" << resolution << "\",\n"
       << "  \"phonename\" : \"" << jsonEscape(host) << "\",\n"
       << "  \"devicename\" : \"" << jsonEscape(machine) << "\",\n"
       << "  \"osversion\" : \"" << jsonEscape(release) << "\",\n"
       << "  \"phonemodel\" : \"linux\",\n"
       << "  \"localmodel\" : \"linux\",\n"
       << "  \"retinavalue\" : \"" << retina << "\",\n"
       << "  \"imei\" : \"imeixxx\",\n"
       << "  \"imsi\" : \"imsixxx\"\n}";
  return json.str();
}

} // namespace JMDeviceInfo

} // namespace zelo
