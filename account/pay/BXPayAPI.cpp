/*
 * Builds the parameters of payment requests, sends them and sorts each reply into a success model
 * or a failure message. Web and app orders share putOrderBody, the three debits go through
 * postDebit and the queries through postQuery, while the two top-ups build and send their own.
 * Identity values are read from the session at the moment of the call, so a later logout does not
 * alter a request already built. The short keys change meaning from one request to the next, so a
 * key list cannot be carried over from one to another.
 */
#include "BXPayAPI.h"

#include "JMHttpParams.h"
#include "JMLooseRead.h"

namespace zelo {

namespace {

// JMPayCentre::debitFailed compares this text with its own kServerError to recognise a debit whose
// answer was lost. The two must stay equal, or a debit the server may have taken would be handled
// as a refusal and the order reopened.
const char* const kPayServerError = "服务器错误";
const char* const kUnreachable = "无法连接服务器";
const char* const kNotLoggedIn = "未登录";

// Goes through the loose integer reader, while textStatusIsOne compares the raw value, so orders
// and queries differ in what they accept as success.
long long payStatus(const JMJson& reply, const char* key) { return JMLooseRead::integer(JMLooseRead::field(reply, key)); }

JMJson payField(const JMJson& reply, const char* key) { return JMLooseRead::field(reply, key); }

// Only the text "1" passes; a number does not.
bool textStatusIsOne(const JMJson& reply, const char* key) { return payField(reply, key) == JMJson("1"); }

// The "b" read here is also the key that holds the reason when such an order fails, so it is a
// plain message only once the status was checked.
NotifyServer notifyFrom(const JMJson& reply) {
  NotifyServer notify;
  notify.url = payField(reply, "c");
  notify.messge = payField(reply, "b");
  return notify;
}

// "11": the order needs no payment; the pay centre shows it as paid.
void refuseOrder(const JMJson& reply, const char* statusKey, const char* messageKey, const BXPayAPI::Message& failed) {
  // Message has no code argument, so the code travels as the text: status 11 gives "11" whatever
  // the reply's message says, while status 2 gives the text under messageKey.
  // JMPayCentre::orderRefused tests for exactly "11" to treat the order as free.
  if (payStatus(reply, statusKey) == 11) return failed("11");
  failed(payField(reply, messageKey));
}

} // namespace

// Only references are kept, so the two network objects and the session must outlive this object.
BXPayAPI::BXPayAPI(NetWorkManager& encoded, QZVFormNetTool& plain, ShareVale& session)
    : m_encoded(encoded), m_plain(plain), m_session(session) {}

JMJson BXPayAPI::orderParams(Pairs pairs) {
  JMJson params = JMJson::object();
  for (const auto& [key, text] : pairs) JMHttpParams::setObjectForOPField(params, key, text);
  return params;
}

JMJson BXPayAPI::queryParams(Pairs pairs) {
  JMJson params = JMJson::object();
  for (const auto& [key, text] : pairs) JMHttpParams::setObjectForField(params, key, text);
  return params;
}

// The keys "p" to "n" of a web-pay order, in the server's order.
void BXPayAPI::putOrderBody(JMJson& params, const BXPayOrder& order) {
  // In this body "c" is the user name, "f" the game id and "j" the app id; in the debits "c" is
  // the advertising id, "f" the user name and "j" the game id.
  JMJson body = orderParams({{"p", order.money},
                             {"xx", order.discount},
                             {"b", order.realMoney},
                             {"cid", order.cid},
                             {"c", m_session.userName()},
                             {"d", order.roleId},
                             {"e", order.serverId},
                             {"f", m_session.gameID()},
                             {"x", order.orderNumber},
                             {"y", order.productDesc},
                             {"j", m_session.appID()},
                             {"k", m_session.chanelid()},
                             {"tr", m_session.subUserName()},
                             {"h", m_session.advertisingId()},
                             {"l", order.productName},
                             {"n", order.cpExtend}});
  // The body has no "z", so the payment type the caller put into params before this call survives
  // the merge.
  for (auto& [key, entry] : body.items()) params[key] = entry;
  params["os"] = "ios";
}

void BXPayAPI::doBuyPtbByAlipayWithMoney(const JMOptText& money, Success<AlipayInfo> success, Message failed) {
  // This refusal runs failed before the method returns, so a caller must have its own state ready
  // before it calls. JMPayCentre counts a request as in flight first for that reason.
  if (!m_session.loggedIn()) return failed(kNotLoggedIn);
  // Here "b" is the amount to top up and "j" the game id, not the app id as in a web order.
  JMJson params = orderParams({{"z", "zfb"}, {"b", money}, {"c", m_session.userName()}, {"os", "ios"},
                               {"h", m_session.advertisingId()}, {"j", m_session.gameID()}, {"k", m_session.chanelid()}});
  m_encoded.PostForObject("Alipay/alipay", params,
       [success, failed](const JMJson& reply) {
         // A top-up gives status 11 no special meaning: every status but 1 fails with the server's
         // own text.
         if (payStatus(reply, "z") != 1) return failed(payField(reply, "b"));
         success(AlipayInfo::responseWithDic(reply));
       },
       [failed] { failed(kPayServerError); });
}

void BXPayAPI::doBuyPtbByWxWithMoney(const JMOptText& money, Success<NotifyServer> success, Message failed) {
  if (!m_session.loggedIn()) return failed(kNotLoggedIn);
  JMJson params = orderParams({{"z", "wx"}, {"b", money}, {"c", m_session.userName()}, {"os", "ios"},
                               {"h", m_session.advertisingId()}, {"j", m_session.gameID()}, {"k", m_session.chanelid()}});
  m_encoded.PostForObject("Wxh5ptb/wxpay", params,
       [success, failed](const JMJson& reply) {
         if (payStatus(reply, "z") != 1) return failed(payField(reply, "b"));
         success(notifyFrom(reply));
       },
       [failed] { failed(kPayServerError); });
}

void BXPayAPI::doH5PayWithMoney(const BXPayOrder& order, Success<NotifyServer> success, Message failed) {
  if (!m_session.loggedIn()) return failed(kNotLoggedIn);
  // The payment type comes from the order here, "wx" or "zfb" from JMPayCentre; the two methods
  // below fix it themselves and ignore order.payType.
  JMJson params = orderParams({{"z", order.payType}});
  putOrderBody(params, order);
  m_encoded.PostForObject("H5pay/pay", params,
       [success, failed](const JMJson& reply) {
         if (payStatus(reply, "z") != 1) return refuseOrder(reply, "z", "b", failed);
         success(notifyFrom(reply));
       },
       [failed] { failed(kPayServerError); });
}

void BXPayAPI::doAlipayAppPayWithMoney(const BXPayOrder& order, const std::string& path, Success<AlipayInfo> success,
                                       Message failed) {
  if (!m_session.loggedIn()) return failed(kNotLoggedIn);
  JMJson params = orderParams({{"z", "zfb"}});
  putOrderBody(params, order);
  // This order goes through the plain tool rather than m_encoded. The transport's error text is
  // dropped, so the caller sees the same message as for the other orders.
  m_plain.PostWithURLString(
      path, params,
      [success, failed](const JMJson& reply) {
        if (payStatus(reply, "z") != 1) return refuseOrder(reply, "z", "b", failed);
        success(AlipayInfo::responseWithDic(reply));
      },
      [failed](const std::string&) { failed(kPayServerError); });
}

void BXPayAPI::doWxPayWithMoney(const BXPayOrder& order, const std::string& path, Success<NotifyServer> success,
                                Message failed) {
  if (!m_session.loggedIn()) return failed(kNotLoggedIn);
  JMJson params = orderParams({{"z", "wx"}});
  putOrderBody(params, order);
  m_encoded.PostForObject(path, params,
       [success, failed](const JMJson& reply) {
         // An empty reply holds neither "code" nor "msg"; without this check it would be taken for
         // a refusal that has no text to show.
         if (reply.empty()) return failed(kPayServerError);
         if (payStatus(reply, "code") != 1) return refuseOrder(reply, "code", "msg", failed);
         // This endpoint returns the page address directly under "data", so notifyFrom does not
         // fit and messge keeps its default.
         NotifyServer notify;
         notify.url = payField(reply, "data");
         success(notify);
       },
       [failed] { failed(kPayServerError); });
}

// Money moves only for the player logged in when it is sent: after a
// logout no order or debit goes out under an empty account.
void BXPayAPI::postDebit(const std::string& path, const JMJson& params, std::function<void(const JMJson&)> succeeded,
                         MessageAndCode failed) {
  // The debit methods build their parameters before this check, but nothing is sent when it
  // refuses.
  if (!m_session.loggedIn()) return failed(kNotLoggedIn, "3");
  // A refusal passes on the server's own "c" and "z", while a transport failure gives the fixed
  // text with "501". JMPayCentre needs both values of that pair to put the order in doubt and
  // check the balance instead of offering to pay again.
  m_encoded.PostForObject(path, params,
       [succeeded, failed](const JMJson& reply) {
         if (payStatus(reply, "z") != 1) return failed(payField(reply, "c"), payField(reply, "z"));
         succeeded(reply);
       },
       [failed] { failed(kPayServerError, "501"); });
}

void BXPayAPI::doPtbPayWithMoney(const BXPayOrder& order, Success<PtbPay> success, MessageAndCode failed) {
  // JMPayCentre passes "p" and "b" already converted to coins for this debit; the voucher and star
  // coin debits get the amount left after the coupon as "b".
  JMJson params = orderParams({{"z", "ptb"}, {"p", order.money}, {"xx", order.discount}, {"b", order.realMoney},
                               {"cid", order.cid}, {"c", m_session.advertisingId()}, {"d", m_session.appID()},
                               {"e", m_session.chanelid()}, {"f", m_session.userName()}, {"x", order.roleId},
                               {"y", order.cpExtend}, {"j", m_session.gameID()}, {"k", order.productName},
                               {"tr", m_session.subUserName()}, {"h", order.serverId}, {"l", order.productDesc},
                               {"os", "ios"}});
  postDebit("Ttbpaynew/ttbnew", params, [success](const JMJson& reply) { success(PtbPay::responseWithDic(reply)); },
            std::move(failed));
}

void BXPayAPI::doDjqPayWithMoney(const BXPayOrder& order, Success<DiscountPayWay> success, MessageAndCode failed) {
  JMJson params = orderParams({{"z", "djq"}, {"p", order.money}, {"b", order.realMoney}, {"cid", order.cid},
                               {"c", m_session.advertisingId()}, {"d", m_session.appID()}, {"e", m_session.chanelid()},
                               {"f", m_session.userName()}, {"x", order.roleId}, {"h", order.serverId},
                               {"j", m_session.gameID()}, {"tr", m_session.subUserName()}, {"k", order.productName},
                               {"l", order.productDesc}, {"y", order.cpExtend}, {"os", "ios"}});
  postDebit("Ttbpaynew/djqpay", params,
            [success](const JMJson& reply) { success(DiscountPayWay::responseWithDic(reply)); }, std::move(failed));
}

void BXPayAPI::doStarsPayWithMoney(const BXPayOrder& order, Success<DiscountPayWay> success, MessageAndCode failed) {
  // Same keys and values as the voucher debit; only "z" and the path tell the server which balance
  // to draw on.
  JMJson params = orderParams({{"z", "xb"}, {"p", order.money}, {"b", order.realMoney}, {"cid", order.cid},
                               {"c", m_session.advertisingId()}, {"d", m_session.appID()}, {"e", m_session.chanelid()},
                               {"f", m_session.userName()}, {"x", order.roleId}, {"h", order.serverId},
                               {"j", m_session.gameID()}, {"k", order.productName}, {"l", order.productDesc},
                               {"y", order.cpExtend}, {"tr", m_session.subUserName()}, {"os", "ios"}});
  postDebit("Ttbpaynew/starcoinpay", params,
            [success](const JMJson& reply) { success(DiscountPayWay::responseWithDic(reply)); }, std::move(failed));
}

void BXPayAPI::postQuery(const std::string& path, const JMJson& params, const char* statusKey, const char* messageKey,
                         std::function<void(const JMJson&)> succeeded, Message failed) {
  // The callback keeps statusKey and messageKey as bare pointers until the reply arrives, so they
  // must be string literals or live at least as long.
  m_encoded.POST(
      m_encoded.baseAddress() + path, params,
      [statusKey, messageKey, succeeded, failed](const std::optional<JMJson>& answer) {
        // No reply, or one that is no object, becomes an empty object and fails the status test
        // below. kUnreachable is reported only through the error callback.
        JMJson reply = answer && answer->is_object() ? *answer : JMJson::object();
        if (!textStatusIsOne(reply, statusKey)) return failed(payField(reply, messageKey));
        succeeded(reply);
      },
      [failed](const std::string&) { failed(kUnreachable); });
}

void BXPayAPI::GetMyPtbMoneyWithsuccess(Success<GetMyPtbResult> success, Message failed) {
  postQuery("Ttbpay/getTTB", queryParams({{"z", m_session.appID()}, {"b", m_session.userName()}}), "z", "c",
            [success](const JMJson& reply) { success(GetMyPtbResult::responseWithDic(reply)); }, std::move(failed));
}

void BXPayAPI::GetMyDiscountMoneyWithsuccess(Success<GetMyDiscountResult> success, Message failed) {
  postQuery("Ttbpay/getDJQ",
            queryParams({{"z", m_session.appID()}, {"b", m_session.userName()}, {"c", m_session.gameID()}}), "z", "c",
            [success](const JMJson& reply) { success(GetMyDiscountResult::responseWithDic(reply)); },
            std::move(failed));
}

void BXPayAPI::GetServiceQQAndPhonesuccess(Success<HelpQQAndTel> success, Message failed) {
  postQuery("Service/getkefu", queryParams({{"z", m_session.appID()}}), "code", "msg",
            [success](const JMJson& reply) { success(HelpQQAndTel::responseWithDic(reply)); }, std::move(failed));
}

void BXPayAPI::payRecordsWithStatus(const JMOptText& recordStatus, const JMOptText& page,
                                    Success<OrderRecords> success, Message failed) {
  // Here "z" is the user name and "b" the app id, the reverse of the balance queries.
  postQuery("pay/payRecords",
            queryParams({{"z", m_session.userName()}, {"b", m_session.appID()}, {"c", recordStatus}, {"d", page}}),
            "code", "msg", [success](const JMJson& reply) { success(OrderRecords::responseWithDic(reply)); },
            std::move(failed));
}

// The server offers no path of its own for the game details; the request
// goes to the base address followed by "d", as the client always sent it.
void BXPayAPI::getGameDetailInfosuccess(Success<JMJson> success, Message failed) {
  postQuery("d", queryParams({{"z", m_session.appID()}, {"b", m_session.gameID()}}), "code", "msg",
            [success](const JMJson& reply) { success(payField(reply, "data")); }, std::move(failed));
}

void BXPayAPI::GetPayWayssuccess(Success<JMJson> success, Message failed) {
  postQuery("pay/getPayWayios",
            queryParams({{"z", m_session.appID()}, {"b", m_session.gameID()}, {"h", m_session.advertisingId()},
                         {"os", "ios"}}),
            "code", "msg",
            [success](const JMJson& reply) {
              JMJson list = payField(reply, "data");
              if (!list.is_array()) return;
              for (const JMJson& way : list) {
                // The first match ends the search: elements with "z" 1, 2 and 2 give the "d" of
                // the second. A "data" that is no array ends above with neither callback run.
                if (payStatus(way, "z") == 2) return success(payField(way, "d"));
              }
            },
            std::move(failed));
}

void BXPayAPI::getGiffCodeForInfoid(const JMOptText&, Success<JMJson>, Message) {}

void BXPayAPI::GetGamePresentHtmlsuccess(Success<JMJson>, Message) {}

} // namespace zelo
