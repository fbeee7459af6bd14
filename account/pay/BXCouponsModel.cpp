/*
 * Requests the coupons usable for a price and turns the reply into text records with a label for
 * their scope. loadCoupons sends the session's identity and the price, checks the reply's code and
 * passes each element of its data array through initWithDictionary. kindText later works from the
 * stored gid alone.
 */
#include "BXCouponsModel.h"

#include "JMHttpParams.h"
#include "JMLooseRead.h"

namespace zelo {

BXCouponsModel BXCouponsModel::initWithDictionary(const JMJson& dictionary) {
  BXCouponsModel model;
  model.gamename = JMLooseRead::fieldText(dictionary, "gamename");
  model.cid = JMLooseRead::fieldText(dictionary, "cid");
  model.coupon_name = JMLooseRead::fieldText(dictionary, "coupon_name");
  model.pay_money = JMLooseRead::fieldText(dictionary, "pay_money");
  model.coupon_money = JMLooseRead::fieldText(dictionary, "coupon_money");
  model.av_time = JMLooseRead::fieldText(dictionary, "av_time");
  model.av = JMLooseRead::fieldText(dictionary, "av");
  model.gid = JMLooseRead::fieldText(dictionary, "gid");
  return model;
}

std::string BXCouponsModel::kindText() const {
  // The text is wrapped as JSON again because the loose integer reader takes a JSON value; a gid
  // that reads as 0 gives the general label.
  return JMLooseRead::integer(JMJson(gid)) != 0 ? "专用券" : "通用券";
}

void BXCouponsModel::loadCoupons(NetWorkManager& encoded, ShareVale& session, const std::string& money,
                                 std::function<void(std::vector<BXCouponsModel>)> loaded,
                                 std::function<void()> failed) {
  JMJson params = JMJson::object();
  JMHttpParams::setObjectForOPField(params, "z", session.userName());
  JMHttpParams::setObjectForOPField(params, "b", session.appID());
  JMHttpParams::setObjectForOPField(params, "e", session.gameID());
  JMHttpParams::setObjectForOPField(params, "f", session.chanelid());
  params["mm"] = money;
  encoded.POST(
      encoded.baseAddress() + "pay/getcoupons", params,
      [loaded, failed](const std::optional<JMJson>& reply) {
        if (!reply || !reply->is_object()) return failed();
        // With any other code neither callback runs, failed included.
        if (JMLooseRead::integer(JMLooseRead::field(*reply, "code")) != 1) return;
        JMJson list = JMLooseRead::field(*reply, "data");
        std::vector<BXCouponsModel> coupons;
        // A "data" that is no array still counts as an answer: loaded then gets an empty list.
        if (list.is_array()) {
          for (const JMJson& element : list) coupons.push_back(initWithDictionary(element));
        }
        loaded(std::move(coupons));
      },
      [failed](const std::string&) { failed(); });
}

} // namespace zelo
