/*
 * Turns reply rows into message models, reading the fields leniently.
 */
#include "BXUserMsgModel.h"

#include "BXSuText.h"
#include "JMLooseRead.h"

namespace zelo {

bool BXUserMsgModel::isRead() const { return JMLooseRead::boolean(JMJson(status)); }

BXUserMsgModel BXUserMsgModel::fromDic(const JMJson& dic) {
  BXUserMsgModel m;
  // Kept as raw JSON, so the id goes back to the server and is compared in the form it arrived in.
  m.msgId = JMLooseRead::field(dic, "id");
  m.status = BXSuText::of(dic, "status");
  m.title = BXSuText::of(dic, "title");
  m.content = BXSuText::of(dic, "content");
  m.addtime = BXSuText::of(dic, "addtime");
  m.url = BXSuText::of(dic, "url");
  return m;
}

std::vector<BXUserMsgModel> BXUserMsgModel::listFrom(const JMJson& array) {
  std::vector<BXUserMsgModel> out;
  if (!array.is_array()) return out;
  for (const JMJson& dic : array)
    if (dic.is_object()) out.push_back(fromDic(dic));
  return out;
}

} // namespace zelo
