/*
 * Carries requests from the game script to the channel and the channel's results back to the
 * script. registerWith() binds script names to the methods; login, logout and payment then call
 * the channel, whose outcome comes back later as a notification to one of the cp handlers. Those
 * handlers evaluate a script text in the game or show an alert. m_state, shared by both
 * directions, decides whether a logout is passed to the game, ignored or followed by a new login.
 * The observers must be in place before the channel's login starts, so both login entry points
 * register them first.
 */
#include "JSBridge.h"

#include "JMLog.h"
#include "JMOrderId.h"

#include <cstdlib>

namespace zelo {

namespace {

using Json = JSBridge::Json;

// A missing or non-numeric error counts as 0, which the handlers take as success.
int errorOf(const Json& info) {
  if (!info.is_object() || !info.contains("error") || !info["error"].is_number()) return 0;
  return static_cast<int>(info["error"].get<double>());
}

std::string textAt(const Json& record, const char* key) {
  return record.contains(key) ? PivraRoleInfo::textOf(record[key]) : std::string();
}

// NSString/NSNumber integerValue: a number truncated, a text's leading integer.
long long integerAt(const Json& record, const char* key) {
  // An absent key or another JSON type gives 0; a text such as "12abc" gives 12 and "abc" gives 0.
  if (!record.contains(key)) return 0;
  const Json& value = record[key];
  if (value.is_number()) return static_cast<long long>(value.get<double>());
  if (value.is_string()) return std::strtoll(value.get_ref<const std::string&>().c_str(), nullptr, 10);
  return 0;
}

float floatAt(const Json& record, const char* key) {
  if (!record.contains(key)) return 0;
  const Json& value = record[key];
  if (value.is_number()) return value.get<float>();
  if (value.is_string()) return std::strtof(value.get_ref<const std::string&>().c_str(), nullptr);
  return 0;
}

// The search goes on behind the inserted text. Without that, replacing a backslash by two would
// find its own output again and never end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Fills the fields that payment and role reports share; UpdateUserInfo() adds the rest itself.
// Keys absent from the record leave empty texts.
PivraRoleInfo roleOf(const Json& record) {
  PivraRoleInfo role;
  role.serverId = textAt(record, "setServerID");
  role.serverName = textAt(record, "setServerName");
  role.gameRoleName = textAt(record, "setGameRoleName");
  role.gameRoleID = textAt(record, "setGameRoleID");
  role.gameUserBalance = textAt(record, "setGameBalance");
  role.vipLevel = textAt(record, "setVipLevel");
  return role;
}

std::optional<std::string> textArgument(const Json& value, const char* method) {
  if (value.is_string()) return value.get<std::string>();
  JM_LOG_ERROR("JSBridge::%s takes a text", method);
  return std::nullopt;
}

} // namespace

JSBridge::JSBridge(Deps deps) : m_deps(std::move(deps)), m_state(m_deps.nowMs) {}

JSBridge::~JSBridge() {
  // The observers capture this, so they are removed before the object goes away.
  for (int token : m_observers) m_deps.center.removeObserver(token);
}

void JSBridge::game(const std::string& script) {
  if (m_deps.runJS) m_deps.runJS(script);
}

// Once for the process, however often the game logs in: every further
// registration would deliver each notification once more.
void JSBridge::observeChannelOnce() {
  // SDKInit() registers here and then again through AppleLogin(); the flag turns the second call
  // into a no-op.
  std::call_once(m_observed, [this] {
    JMNotificationCenter& center = m_deps.center;
    m_observers.push_back(center.addObserver(JMChannelAggregator::kRechargeResult,
                                             [this](const Json& info) { cpRechargeResult(info); }));
    m_observers.push_back(
        center.addObserver(JMChannelAggregator::kLoginResult, [this](const Json& info) { cpLoginResult(info); }));
    m_observers.push_back(
        center.addObserver(JMChannelAggregator::kLogoutResult, [this](const Json& info) { cpLogoutResult(info); }));
  });
}

void JSBridge::SDKInit() {
  observeChannelOnce();
  // From here a channel logout is reported to the game, until an account switch through reLogin()
  // changes that.
  m_state.sdkInit();
  JM_LOG_INFO("打开登陆界面");
  game("RechargeManager.ins.setMyChannel('100007')");
  AppleLogin();
}

void JSBridge::AppleLogin() {
  JM_LOG_INFO("AppleLogin");
  observeChannelOnce();
  // The result covers only the start of the login; the account itself arrives through
  // cpLoginResult().
  int result = m_deps.channel.login();
  Datasdk* statistics = &m_deps.statistics;
  m_deps.main.post([statistics] { statistics->LoginStartPost(); });
  if (result != 0) JM_LOG_INFO("登陆失败%d", result);
  else JM_LOG_INFO("登陆成功---");
  JM_LOG_INFO("step3");
}

// The game's logout ends the channel's login as well, so the account's
// screens (its helper button, user centre and panels) go with it and send
// nothing more under that account; the channel's notification of it is
// this logout's, not another one to tell the game of.
void JSBridge::Logout() {
  // The game is told first and the expectation is set before the channel is asked, so that a
  // notification sent from within logout() already finds the flag and is not passed to the game a
  // second time.
  tellGameLoggedOut();
  m_state.expectOwnLogout();
  m_deps.channel.logout();
}

// Used by the game's own logout and by one that came from the channel. Both mark the channel as
// logged out, so a later ReLogin() opens the login at once.
void JSBridge::tellGameLoggedOut() {
  JM_LOG_INFO("点击渠道注销账号");
  m_state.logout();
  game("RechargeManager.ins.UserLogout()");
}

void JSBridge::ReLogin() {
  JM_LOG_INFO("点击进行账号切换");
  if (m_state.reLogin()) {
    AppleLogin();
    return;
  }
  // The login does not open here: the channel's logout notification reaches cpLogoutResult(),
  // which gets LoginAgain from the state and calls AppleLogin().
  m_deps.channel.logout();
}

// The session id is a credential: only the outcome is logged.
void JSBridge::cpLoginResult(const Json& info) {
  int error = errorOf(info);
  JM_LOG_INFO("cp登录成功通知{error = %d}", error);
  if (error != 0) {
    JM_LOG_INFO("返回数据不对%d", error);
    return;
  }
  std::string channelType = std::to_string(m_deps.channel.channelType());
  std::string userId = m_deps.channel.userId();
  std::string nick = m_deps.channel.userNick();
  JM_LOG_INFO("channel type %s", channelType.c_str());
  std::string shortName = m_deps.channel.configValue("channelshortname").value_or("tarvolo");
  // The game's user id has the channel's short name in front: "abc" and user 42 give "abc_42". The
  // statistics below get the bare id.
  std::string gameUserId = shortName + "_" + userId;
  Json user = {{"UserID", gameUserId}, {"UserName", nick}};
  // The 7 is appended as text, not added: channel type 12 reaches the game as '127'.
  game("RechargeManager.ins.ChannelType('" + channelType + "7')");
  // The replace handler keeps dump() from throwing on a nick that is not valid UTF-8. The indented
  // dump contains line breaks and quotes, which JSONString() escapes so that they fit a
  // single-quoted literal.
  game("RechargeManager.ins.Login('" + JSONString(user.dump(2, ' ', false, Json::error_handler_t::replace)) + "')");
  m_deps.statistics.LoginFinishPost(userId, nick);
}

void JSBridge::cpLogoutResult(const Json& info) {
  JM_LOG_INFO("注销%s", "cpLogoutResult:");
  // logoutResult() has released its lock when it returns, so the branches may call the state
  // again, as tellGameLoggedOut() does.
  switch (m_state.logoutResult(errorOf(info))) {
  case JSBridgeLoginState::LogoutAction::Ignore: return;
  case JSBridgeLoginState::LogoutAction::Failed: JM_LOG_INFO("注销失败"); return;
  case JSBridgeLoginState::LogoutAction::TellGame:
    JM_LOG_INFO("logout2");
    JM_LOG_INFO("注销成功======");
    tellGameLoggedOut();
    return;
  case JSBridgeLoginState::LogoutAction::LoginAgain:
    JM_LOG_INFO("logout2");
    JM_LOG_INFO("注销成功======");
    // The logout was the first half of an account switch: the game hears nothing of it and the
    // login opens again.
    AppleLogin();
    return;
  }
}

Json JSBridge::recordOf(const Json& argument) {
  // Parsing runs with exceptions off: malformed text gives a discarded value, which is neither
  // object nor array. That, like an argument that is no text, ends in the empty object, and the
  // callers then read defaults for each key.
  Json parsed = argument.is_string() ? Json::parse(argument.get<std::string>(), nullptr, false) : Json();
  if (parsed.is_object()) {
    JM_LOG_INFO("Dersialized JSON Dictionary");
    return parsed;
  }
  if (parsed.is_array()) JM_LOG_INFO("Dersialized JSON Array");
  else JM_LOG_INFO("An error happened while deserializing the JSON data.");
  return Json::object();
}

void JSBridge::Recharge(const Json& order) {
  JM_LOG_INFO("请求充值=====");
  // One id is made per call and goes to both the channel's order and the statistics, so the two
  // can be matched.
  std::string gameOrderId = newOrderId();
  Json record = recordOf(order);
  PivraRoleInfo role = roleOf(record);
  PivraProductInfo product;
  product.goodsID = textAt(record, "setGoodsID");
  product.productName = textAt(record, "setGoodsName");
  product.productOrderID = gameOrderId;
  // A negative count is raised to 0 before the cast; -3 would otherwise wrap to a huge unsigned
  // number.
  product.count = static_cast<uint64_t>(std::max(0ll, integerAt(record, "setCount")));
  product.amount = textAt(record, "setAmount");
  product.extrasParams = textAt(record, "setExtrasParams");
  m_deps.channel.pay(product, role);
  Datasdk* statistics = &m_deps.statistics;
  float amount = floatAt(record, "setAmount");
  // The order's values are copied into the closure, since the posted work may run after this
  // method has returned and its locals are gone.
  m_deps.main.post([statistics, gameOrderId, product, amount] {
    statistics->PayPostWithOrderID(gameOrderId, product.goodsID, product.productName, 1, amount);
  });
}

void JSBridge::UpdateUserInfo(const Json& argument) {
  JM_LOG_INFO("UserInfo");
  Json record = recordOf(argument);
  PivraRoleInfo role = roleOf(record);
  role.gameUserLevel = textAt(record, "setGameUserLevel");
  role.partyName = textAt(record, "setPartyName");
  role.roleCreatTime = textAt(record, "setRoleCreateTime");
  role.fightPower = "0";
  Json createRole = record.contains("createRole") ? record["createRole"] : Json();
  // Only the number 1 or the boolean true means a new role; the text "1" does not, and neither
  // does a missing key.
  bool created = (createRole.is_number() && createRole.get<double>() == 1) ||
                 (createRole.is_boolean() && createRole.get<bool>());
  std::string createText = PivraRoleInfo::textOf(createRole);
  JM_LOG_INFO(created ? "创建角色-----%s" : "登陆角色-----%s", createText.c_str());
  std::string initAndUp = textAt(record, "initAndUp");
  JM_LOG_INFO(initAndUp == "Up" ? "角色升级-----%s" : "角色初始化-----%s", initAndUp.c_str());
  m_deps.channel.updateRoleInfo(role, created);
  Datasdk* statistics = &m_deps.statistics;
  // The same created flag that went to the channel picks the statistics state, "create" or "set".
  m_deps.main.post([statistics, role, created] {
    statistics->SetdataPostWithState(created ? "create" : "set", role.gameRoleID, role.gameRoleName, role.serverId,
                                     role.serverName, role.gameUserLevel, role.vipLevel);
  });
}

void JSBridge::cpRechargeResult(const Json& info) {
  int error = errorOf(info);
  JM_LOG_INFO("充值结果{error = %d}", error);
  // Only these two codes and 0 raise an alert; other errors are just logged.
  if (error == -401 || error == -400) {
    JM_LOG_INFO("充值失败数据");
    ShowAlerView("充值失败");
  } else if (error == 0) {
    JM_LOG_INFO("充值成功数据");
    ShowAlerView("充值成功");
  }
}

void JSBridge::ShowAlerView(const std::string& text) {
  // The callback is copied so that the posted work does not depend on this object.
  auto showAlert = m_deps.showAlert;
  m_deps.main.post([showAlert, text] {
    if (showAlert) showAlert(text);
  });
}

void JSBridge::requestAnonymousSetting() {
  if (m_deps.settingsHost.empty()) {
    JM_LOG_INFO("请求失败");
    return;
  }
  JMHttpRequest request;
  request.url = m_deps.settingsHost + "anonymous.json";
  request.post = false;
  JMAccountHttp* http = &m_deps.http;
  // Both closures hold this, so the bridge has to outlive the posted work and the reply.
  m_deps.main.post([this, http, request] {
    http->send(request, [this](JMHttpReply reply) {
      if (!reply.answered || reply.status != 200 || reply.body.empty()) {
        JM_LOG_INFO("请求失败");
        return;
      }
      JM_LOG_INFO("%s", reply.body.c_str());
      Json document = Json::parse(reply.body, nullptr, false);
      // A body that does not parse is no object either, so it leaves the stored setting as it was.
      if (!document.is_object() || !document.contains("anonymous")) return;
      if (PivraRoleInfo::textOf(document["anonymous"]) != "true") return;
      // Only the store is locked: the reply may write while another thread reads through
      // sightseerSetting(). A missing "sightseer" clears the earlier value.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_sightseerSetting = document.contains("sightseer") ? PivraRoleInfo::textOf(document["sightseer"]) : "";
    });
  });
}

std::string JSBridge::sightseerSetting() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sightseerSetting;
}

// Names that end in a colon take an argument and the others take none; the name has to match the
// script's call exactly. The closures stored for this object's operations capture this, which is
// why it must outlive the engine.
void JSBridge::registerWith(Reflection& reflection) {
  using Result = Reflection::Result;
  // The helpers refer to the registry and to each other by reference, which is fine because they
  // are used only during this call. What is stored captures work by value.
  auto plain = [&reflection](const char* method, std::function<void()> work) {
    reflection.addClassMethod("JSBridge", method, [work](const Json&) -> Result {
      work();
      return std::nullopt;
    });
  };
  // Stores just the pointer to the line, so pass a literal or another text that lives as long as
  // the registration.
  auto logOnly = [&plain](const char* method, const char* line) {
    plain(method, [line] { JM_LOG_INFO("%s", line); });
  };
  auto withArgument = [&reflection](const char* method, std::function<Result(const Json&)> work) {
    reflection.addClassMethod("JSBridge", method, [work](const Json& args) { return work(args[0]); });
  };
  plain("SDKInit", [this] { SDKInit(); });
  plain("AppleLogin", [this] { AppleLogin(); });
  plain("Logout", [this] { Logout(); });
  plain("ReLogin", [this] { ReLogin(); });
  plain("ReChargefull", [this] { ShowAlerView("购买失败，请重新尝试购买"); });
  plain("requestAnonymousSetting", [this] { requestAnonymousSetting(); });
  withArgument("Recharge:", [this](const Json& order) -> Result {
    Recharge(order);
    return std::nullopt;
  });
  withArgument("UpdateUserInfo:", [this](const Json& role) -> Result {
    UpdateUserInfo(role);
    return std::nullopt;
  });
  withArgument("ShowAlerView:", [this](const Json& text) -> Result {
    if (auto message = textArgument(text, "ShowAlerView:")) ShowAlerView(*message);
    return std::nullopt;
  });
  // This one and MyString: hand a text back to the script; an argument that is no text is logged
  // and gives no result.
  withArgument("JSONString:", [](const Json& text) -> Result {
    if (auto value = textArgument(text, "JSONString:")) return Json(JSONString(*value));
    return std::nullopt;
  });
  withArgument("MyString:", [](const Json& text) -> Result {
    if (auto value = textArgument(text, "MyString:")) return Json(*value);
    return std::nullopt;
  });
  withArgument("Loginsuccess:", [](const Json&) -> Result {
    JM_LOG_INFO("Loginsuccess");
    return std::nullopt;
  });
  // A script can pass only JSON values, never a view: there is no launch
  // container, so the two login buttons have nowhere to show.
  withArgument("setLaunchViewDelegete:", [](const Json&) -> Result {
    JM_LOG_INFO("JSBridge::setLaunchViewDelegete: a script value is no view");
    return std::nullopt;
  });
  logOnly("showLoginBtn", "JSBridge::showLoginBtn no launch container");
  plain("getIsIpad", [] {});
  plain("isBangsScreen", [] {
    JM_LOG_INFO("in isbangsScreen");
    JM_LOG_INFO("in isbangsScreen return %f", 0.0);
  });
  reflection.addClassMethod("JSBridge", "gameRecharge:callback:", [](const Json&) -> Result { return std::nullopt; });
  logOnly("FBLogin", "in fblogin");
  logOnly("getChannelType", "请求獲取渠道類型");
  logOnly("getDeviceID", "请求獲取設備號");
  logOnly("exitCallBack", "请求exitCallBack");
  logOnly("GameExit", "请求GameExit");
  logOnly("UserRealName", "请求UserRealName");
  logOnly("Copy", "Copy");
}

std::string JSBridge::JSONString(const std::string& text) {
  std::string escaped = text;
  // The backslash must come first: later steps insert backslashes of their own, which it would
  // double. For example, it's becomes it\'s, and a line break becomes a backslash and an n.
  const std::pair<const char*, const char*> replacements[] = {
      {"\\", "\\\\"}, {"\"", "\\\""}, {"/", "\\/"}, {"\n", "\\n"}, {"\b", "\\b"},
      {"\f", "\\f"},  {"\r", "\\r"},  {"\t", "\\t"}, {"'", "\\'"}};
  for (const auto& [from, to] : replacements) replaceAll(escaped, from, to);
  return escaped;
}

} // namespace zelo
