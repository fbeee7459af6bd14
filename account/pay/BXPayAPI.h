#pragma once
// The payment requests: web-pay and app-pay orders, debits of platform
// coins, vouchers and star coins, coin top-ups and a few queries. Orders and
// debits leave a missing value's key out; queries send it as an empty text.
// The order requests report the text "11" when the server says the order
// needs no payment. Orders, debits and top-ups are refused with "未登录"
// (a debit with the code "3") without being sent while no player is
// logged in. Thread: main; callbacks run on the main queue.
#include "AlipayInfo.h"
#include "BXPayOrder.h"
#include "DiscountPayWay.h"
#include "GetMyDiscountResult.h"
#include "GetMyPtbResult.h"
#include "HelpQQAndTel.h"
#include "NetWorkManager.h"
#include "NotifyServer.h"
#include "OrderRecords.h"
#include "PtbPay.h"
#include "QZVFormNetTool.h"
#include "ShareVale.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace zelo {

class BXPayAPI {
public:
  using Message = std::function<void(const JMJson& message)>;
  using MessageAndCode = std::function<void(const JMJson& message, const JMJson& code)>;
  template <typename Model> using Success = std::function<void(const Model& model)>;

  BXPayAPI(NetWorkManager& encoded, QZVFormNetTool& plain, ShareVale& session);

  void doBuyPtbByAlipayWithMoney(const JMOptText& money, Success<AlipayInfo> success, Message failed);
  void doBuyPtbByWxWithMoney(const JMOptText& money, Success<NotifyServer> success, Message failed);
  void doH5PayWithMoney(const BXPayOrder& order, Success<NotifyServer> success, Message failed);
  // path: "Alipayapp/apppayios" or "Alipayappother/apppayios".
  void doAlipayAppPayWithMoney(const BXPayOrder& order, const std::string& path, Success<AlipayInfo> success,
                               Message failed);
  // path: "wxh5/h5pay" or "Wxh5other/h5pay".
  void doWxPayWithMoney(const BXPayOrder& order, const std::string& path, Success<NotifyServer> success,
                        Message failed);
  void doPtbPayWithMoney(const BXPayOrder& order, Success<PtbPay> success, MessageAndCode failed);
  void doDjqPayWithMoney(const BXPayOrder& order, Success<DiscountPayWay> success, MessageAndCode failed);
  void doStarsPayWithMoney(const BXPayOrder& order, Success<DiscountPayWay> success, MessageAndCode failed);

  void GetMyPtbMoneyWithsuccess(Success<GetMyPtbResult> success, Message failed);
  void GetMyDiscountMoneyWithsuccess(Success<GetMyDiscountResult> success, Message failed);
  void GetServiceQQAndPhonesuccess(Success<HelpQQAndTel> success, Message failed);
  void payRecordsWithStatus(const JMOptText& status, const JMOptText& page, Success<OrderRecords> success,
                            Message failed);
  // success gets the reply's "data" as it stands.
  void getGameDetailInfosuccess(Success<JMJson> success, Message failed);
  // success gets the "d" of the first "data" element whose "z" reads 2; with
  // no such element neither callback runs.
  void GetPayWayssuccess(Success<JMJson> success, Message failed);
  // Offered but empty: they call neither callback.
  void getGiffCodeForInfoid(const JMOptText& infoId, Success<JMJson> success, Message failed);
  void GetGamePresentHtmlsuccess(Success<JMJson> success, Message failed);

private:
  using Pairs = std::initializer_list<std::pair<const char*, JMOptText>>;
  static JMJson orderParams(Pairs pairs);
  static JMJson queryParams(Pairs pairs);
  void putOrderBody(JMJson& params, const BXPayOrder& order);
  void postDebit(const std::string& path, const JMJson& params, std::function<void(const JMJson&)> succeeded,
                 MessageAndCode failed);
  void postQuery(const std::string& path, const JMJson& params, const char* statusKey, const char* messageKey,
                 std::function<void(const JMJson&)> succeeded, Message failed);

  NetWorkManager& m_encoded;
  QZVFormNetTool& m_plain;
  ShareVale& m_session;
};

} // namespace zelo
