/*
 * Asks the account server once about one order and turns the reply into a bool. A failed request
 * is only logged and answered isn't called, so a caller must not wait for an answer to each send.
 */
#include "JMPayStatusQuery.h"

#include "JMHttpParams.h"
#include "JMLog.h"
#include "JMLooseRead.h"

namespace zelo {

void JMPayStatusQuery::send(NetWorkManager& encoded, ShareVale& session, const std::string& orderNumber,
                            std::function<void(bool paid)> answered) {
  JMJson params = JMJson::object();
  JMHttpParams::setObjectForField(params, "z", session.userName());
  JMHttpParams::setObjectForField(params, "x", orderNumber);
  encoded.POST(
      encoded.baseAddress() + "Pay/getUserSuccess", params,
      [answered](const std::optional<JMJson>& reply) {
        // The optional is tested first because an empty one must not be dereferenced; it counts as
        // not paid.
        answered(reply && JMLooseRead::field(*reply, "z") == JMJson("1"));
      },
      [](const std::string& error) { JM_LOG_ERROR("error = %s", error.c_str()); });
}

} // namespace zelo
