#pragma once
// One message of the message centre ("id" is kept as msgId). Thread: any.
#include "JMAccountJson.h"

#include <string>
#include <vector>

namespace zelo {

struct BXUserMsgModel {
  JMJson msgId;
  std::string status; // read when true as a boolean
  std::string title;
  std::string content;
  std::string addtime;
  std::string url;

  bool isRead() const;
  static BXUserMsgModel fromDic(const JMJson& dic);
  // The models of an array; anything else gives none.
  static std::vector<BXUserMsgModel> listFrom(const JMJson& array);
};

} // namespace zelo
