/*
 * Keeps the player's login record and turns orientation switches into masks. The orientation
 * functions are static and touch no stored state; their bits are 2 and 4 for portrait, 8 and 16
 * for landscape.
 */
#include "PivraChannelCooperater.h"

namespace zelo {

namespace {

// Only the string "1" counts as on; a number 1 does not.
bool switchOn(const PivraChannelCooperater::Info& configuration, const char* key) {
  return configuration.is_object() && configuration.contains(key) && configuration[key] == "1";
}

bool switchOff(const PivraChannelCooperater::Info& configuration, const char* key) {
  return configuration.is_object() && configuration.contains(key) && configuration[key] == "0";
}

} // namespace

void PivraChannelCooperater::loginStateChange(const PivraChanneLoginNotifyInfo& payload) {
  if (payload.state != 1 && payload.state != 2) return;
  // The fields are stored before the post, so a listener that reads them sees the new state.
  isLogin = payload.state != 2;
  userNick = payload.userNick;
  userId = payload.uid;
  sessionId = payload.sessionId;
  m_center.post(payload.getNotifyName(), payload.getNotifyDic());
}

void PivraChannelCooperater::updateLoginInfo(const PivraChanneLoginNotifyInfo& payload) {
  userId = payload.uid;
  userNick = payload.userNick;
  sessionId = payload.sessionId;
  isLogin = payload.state == 1;
}

unsigned PivraChannelCooperater::intValueToInterfaceOrientationMask(const Info& configuration) {
  const std::pair<const char*, unsigned> switches[] = {
      {"orientationPotrait", 2}, {"orientationPotraitDown", 4}, {"orientationHomeLeft", 16}, {"orientationHomeRight", 8}};
  bool allOff = true;
  unsigned mask = 0;
  for (const auto& [key, bit] : switches) {
    allOff = allOff && switchOff(configuration, key);
    if (switchOn(configuration, key)) mask += bit;
  }
  // With all four keys present and "0", every orientation is allowed: 2+4+8+16 = 30. A missing key
  // prevents that, so an empty configuration gives 0.
  return allOff ? 30 : mask;
}

int PivraChannelCooperater::countOfUIinterfaceOrientationMask(unsigned mask) {
  int count = 0;
  for (unsigned bit : {2u, 4u, 8u, 16u}) count += (mask & bit) != 0;
  return count;
}

int PivraChannelCooperater::interfaceOrientationMaskToInterfaceOrientation(unsigned mask) {
  // Landscape wins in a mixed mask: 30 gives 3, while 6 gives 1.
  if (mask & (8 | 16)) return 3;
  if (mask & 2) return 1;
  if (mask & 4) return 2;
  return 3;
}

} // namespace zelo
