#pragma once
// One comment (or reply) of the comment community, as the server sent it.
// The list row and the thread header share one record, so a like made in
// either shows in both. Thread: main.
#include "JMAccountJson.h"

#include <memory>
#include <string>

namespace zelo {

class BXPingModel {
public:
  // Every property from the key of its name; Id from "id". Missing keys read
  // as empty texts, 0 or null.
  static std::shared_ptr<BXPingModel> modelWithDic(const JMJson& dic);

  // The thread header's height: the comment text at width - 32 in a
  // 13-point font, plus 147.5; computed once.
  double headH(double screenWidth);

  std::string full_name;
  std::string content;
  std::string createtime;
  std::string avatar;
  long long good = 0;
  long long isgood = 0;
  long long level = 0;
  std::string goldcoin;
  JMJson Id;
  std::string vippic;
  JMJson paypic = JMJson::object();
  std::string plpic;
  long long number_reply = 0;

private:
  double m_headH = 0;
};

} // namespace zelo
