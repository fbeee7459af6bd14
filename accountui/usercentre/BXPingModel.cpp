/*
 * Turns one JSON comment into a typed record and works out the height its thread header needs.
 * Reading goes through the loose readers, and the height is measured on first demand and then kept
 * in the record.
 */
#include "BXPingModel.h"

#include "JMLooseRead.h"
#include "URLEncode.h"

namespace zelo {

namespace {

long long integer(const JMJson& dic, const char* key) { return JMLooseRead::integer(JMLooseRead::field(dic, key)); }

} // namespace

std::shared_ptr<BXPingModel> BXPingModel::modelWithDic(const JMJson& dic) {
  auto model = std::make_shared<BXPingModel>();
  model->full_name = JMLooseRead::fieldText(dic, "full_name");
  model->content = JMLooseRead::fieldText(dic, "content");
  model->createtime = JMLooseRead::fieldText(dic, "createtime");
  model->avatar = JMLooseRead::fieldText(dic, "avatar");
  model->good = JMLooseRead::count(JMLooseRead::field(dic, "good"));
  model->isgood = integer(dic, "isgood");
  model->level = integer(dic, "level");
  model->goldcoin = JMLooseRead::fieldText(dic, "goldcoin");
  model->Id = JMLooseRead::field(dic, "id");
  model->vippic = JMLooseRead::fieldText(dic, "vippic");
  JMJson paypic = JMLooseRead::field(dic, "paypic");
  // Anything but an object, such as a text or null, leaves the empty object set by default, so
  // paypic is an object for every reader.
  if (paypic.is_object()) model->paypic = paypic;
  model->plpic = JMLooseRead::fieldText(dic, "plpic");
  model->number_reply = JMLooseRead::count(JMLooseRead::field(dic, "number_reply"));
  return model;
}

double BXPingModel::headH(double screenWidth) {
  // 0 marks a height not yet measured; the 147.5 keeps a measured one above it. The first caller's
  // width decides for good: at 375 the text is measured at 343, and a text 32 high gives 179.5.
  if (m_headH == 0) m_headH = URLEncode::getHeightWithText(content, static_cast<float>(screenWidth - 32), 13) + 147.5;
  return m_headH;
}

} // namespace zelo
