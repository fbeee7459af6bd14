#pragma once
// The account requests of the welfare tab, the guides tab and the comment
// community. Each sets its parameters in a fixed order from its arguments
// and the session (a missing session value leaves its key out) and hands the
// reply as it came, or a transport failure, to the caller. Thread: main;
// callbacks run on the main queue.
#include "JMAccountJson.h"
#include "JMAccountPlatform.h"
#include "NetWorkManager.h"
#include "QZVFormNetTool.h"
#include "ShareVale.h"

#include <functional>

namespace zelo {

class BXCommunityAPI {
public:
  using Reply = std::function<void(const JMJson& reply)>;
  using Failed = std::function<void()>;

  BXCommunityAPI(QZVFormNetTool& plain, NetWorkManager& encoded, ShareVale& session);
  explicit BXCommunityAPI(JMAccountPlatform& account)
      : BXCommunityAPI(account.plain(), account.encoded(), account.session()) {}

  void welfare(Reply reply, Failed failed);
  // type: the gift type, the tab tag minus 10.
  void gifts(long long type, Reply reply, Failed failed);
  // Encoded channel; the reply is an object ({} when it did not decode).
  void claimGift(const JMJson& giftId, Reply reply, Failed failed);
  void activities(long long page, Reply reply, Failed failed);
  void servers(long long page, Reply reply, Failed failed);
  void guides(long long page, Reply reply, Failed failed);
  // order: 0 by time, 1 by heat.
  void comments(long long order, long long page, Reply reply, Failed failed);
  void replies(const JMJson& commentId, long long page, Reply reply, Failed failed);
  // parentId null: a new comment; otherwise a reply to that comment.
  void commit(const std::string& content, const JMJson& parentId, Reply reply, Failed failed);
  void like(const JMJson& commentId, Reply reply, Failed failed);

  // The session's account server base address ("" when unset).
  std::string baseAddress();

private:
  void post(const char* path, const JMJson& params, Reply reply, Failed failed);
  void put(JMJson& params, const char* key, const JMOptText& value);
  // "username", "gid", "cpsId" in that order.
  void putUserGameChannel(JMJson& params);
  // "appid", "gid", "username", "cpsId" in that order.
  void putAppGameUserChannel(JMJson& params);

  QZVFormNetTool& m_plain;
  NetWorkManager& m_encoded;
  ShareVale& m_session;
};

} // namespace zelo
