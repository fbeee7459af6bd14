#pragma once
// The few settings the host needs before the engine starts, read once from
// "config.ini" in the bundle: orientation mask, notifications, thread mode,
// game id and the network-check flag. Thread: main.
#include <cstdint>
#include <string>

namespace zelo {

class morixConfig {
public:
  // Reads "<bundleDir>/config.ini" at once; a thread mode of 1 or 2 (the
  // command line's) is the one in force whatever the file says.
  explicit morixConfig(const std::string& bundleDir, int threadMode = 0);

  // False when the file cannot be read: every default stays, nothing logged.
  bool readIni(const std::string& path);

  std::string m_sAppVersion;
  std::string m_sAppLocalVersion;
  std::string m_sGameID;
  bool m_bCheckNetwork = true;
  bool m_bNotification = false;
  int m_nOrientationType = 30;
  // "MemoryBudgetMB": the memory budget in megabytes; 0 when not set.
  int64_t m_nMemoryBudgetMB = 0;
  // "DownloadFirstByteTimeout": seconds a request may wait for its answer to
  // begin; -1 when not set.
  int m_nFirstByteTimeout = -1;
  bool m_bIniRead = false;

private:
  // The mode in force, as the file or the command line named it.
  void logThreadMode();
  bool m_bModeAsked = false;  // by the file or the command line
  bool m_bModeNamed = false;  // as 1 or 2
};

} // namespace zelo
