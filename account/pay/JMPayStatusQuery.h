#pragma once
// One request of the status poll: "Pay/getUserSuccess" on the encoded
// channel with the user name and the order's number; the text "1" under "z"
// means paid. Thread: main.
#include "NetWorkManager.h"
#include "ShareVale.h"

#include <functional>
#include <string>

namespace zelo {

class JMPayStatusQuery {
public:
  static void send(NetWorkManager& encoded, ShareVale& session, const std::string& orderNumber,
                   std::function<void(bool paid)> answered);
};

} // namespace zelo
