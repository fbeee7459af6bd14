#pragma once
// The web pages' bundle settings added to the test bundle's "BX.plist": the
// task-page key and the hosts that may be opened outside the program.
#include "AccountHarness.h"

#include <string>

namespace zelo::test {

inline const char* const kTaskKey = "Tk7-q2Lm9xZa";

inline void addWebSettings(AccountHarness& harness, const std::string& linkHosts = "box.example.org, Help.Example.org") {
  std::string plist = ScratchDir::read(harness.dir().file("BX.plist"));
  plist.insert(plist.rfind("</dict>"), std::string("<key>BEXORA_TASKKEY</key><string>") + kTaskKey +
                                           "</string><key>BEXORA_LINK_HOSTS</key><string>" + linkHosts +
                                           "</string>");
  harness.dir().write("BX.plist", plist);
}

} // namespace zelo::test
