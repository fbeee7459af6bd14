#pragma once
// The account requests of the login flow, and the local list of accounts
// used on this device. Each request sets its short-keyed parameters in a
// fixed order from its arguments and the session (a missing value leaves its
// key out), posts them to one path over one channel and answers through the
// caller's callbacks. Reply values reach the callbacks as they came (a text
// or a number). Thread: main; callbacks run on the main queue.
#include "GetNotice.h"
#include "LoginResult.h"
#include "NetWorkManager.h"
#include "QZVFormNetTool.h"
#include "RegisterResult.h"
#include "ShareVale.h"
#include "rzResult.h"

#include <functional>
#include <vector>

namespace zelo {

class BXLoginAPI {
public:
  using Message = std::function<void(const JMJson& message)>;
  using MessageAndCode = std::function<void(const JMJson& message, const JMJson& code)>;
  template <typename Model> using Success = std::function<void(const Model& model)>;

  BXLoginAPI(NetWorkManager& encoded, QZVFormNetTool& plain, ShareVale& session);

  void doPhoneYzmLoginWithNumber(const JMOptText& phone, const JMOptText& code, Success<LoginResult> success,
                                 MessageAndCode failed);
  void doNoPwdLoginWithSuccess(Success<LoginResult> success, MessageAndCode failed);
  void getSdkCodeWithNumber(const JMOptText& phone, const JMOptText& name, const JMOptText& type,
                            Success<BXBaseResponse> success, Message failed);
  void LonginWithUsername(const JMOptText& userName, const JMOptText& passWorld, Success<LoginResult> success,
                          MessageAndCode failed);
  void registerNewWithUsername(const JMOptText& userName, const JMOptText& passWorld,
                               Success<RegisterResult> success, Message failed);
  void postRealNameToServerWithRealName(const JMOptText& realName, const JMOptText& userNumber,
                                        Success<rzResult> success, Message failed);
  void GetNoticeWithSuccess(Success<GetNotice> success, MessageAndCode failed);
  // Reports the logout and clears the local session at once, whatever the
  // server answers.
  void LonginOutSendToService();
  // role: the game's role record ("roleId", "roleName", "roleLevel",
  // "zoneId", "zoneName", "ext").
  void SetRoleInfoWithInfoDic(const JMJson& role, std::function<void()> success, Message failed);
  // stop runs with the reply's "b" when the day's play time is used up.
  void doUploadUserOlineTimeBlock(Message stop);

  // Moves (or adds) the login's user name to the end of the local account
  // list. The list keeps names only, never passwords.
  void userLoginInfoWriteToLocal(const LoginResult& login);
  std::vector<std::string> localAccounts() const;

private:
  void putDevice(JMJson& params);

  NetWorkManager& m_encoded;
  QZVFormNetTool& m_plain;
  ShareVale& m_session;
};

} // namespace zelo
