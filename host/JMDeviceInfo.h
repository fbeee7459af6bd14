#pragma once
// Device queries answered from /proc and the like; each runs on the thread
// that asks.
#include <cstdint>
#include <string>

namespace zelo {

namespace JMDeviceInfo {

int64_t totalMemKB();     // physical memory
int64_t usedMemKB();      // this process's resident size; INT64_MAX when unknown
int64_t availableMemKB(); // free memory; INT64_MAX when unknown
// 5 when a route other than loopback exists, 0 otherwise; logs the answer.
int checkNetworkState();
// Whether the route table (the format of /proc/net/route) holds a route
// other than loopback; quiet.
bool hasRoute(const std::string& routeFile = "/proc/net/route");
// A UUID kept in "<cacheRoot>/device-uuid", made on first use.
std::string vendorUUID(const std::string& cacheRoot);
// JSON with the keys a game reads: guid, os, resolution, phonename,
// devicename, osversion, phonemodel, localmodel, retinavalue, imei, imsi.
std::string deviceInfoJson(const std::string& guid, int width, int height, float scale);

} // namespace JMDeviceInfo

} // namespace zelo
