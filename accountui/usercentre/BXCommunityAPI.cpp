/*
 * Builds the parameters of each community request from the arguments and the current session, then
 * sends them. Most requests go through one shared step that checks the login and uses the plain
 * channel; claiming a gift uses the encoded channel and repeats that check itself. The session is
 * read at call time, so a change of account affects the next request. The network tools and the
 * session are held by reference and must outlive this object.
 */
#include "BXCommunityAPI.h"

#include "JMHttpParams.h"

namespace zelo {

BXCommunityAPI::BXCommunityAPI(QZVFormNetTool& plain, NetWorkManager& encoded, ShareVale& session)
    : m_plain(plain), m_encoded(encoded), m_session(session) {}

void BXCommunityAPI::put(JMJson& params, const char* key, const JMOptText& value) {
  JMHttpParams::setObjectForOPField(params, key, value);
}

// After a logout nothing goes out under the account that left.
void BXCommunityAPI::post(const char* path, const JMJson& params, Reply reply, Failed failed) {
  // Here the failure callback runs at once, before this method returns, so a caller must have its
  // own state ready before asking. The transport's error text is dropped below: callers learn only
  // that the request failed.
  if (!m_session.loggedIn()) return failed();
  m_plain.PostWithURLString(path, params, [reply](const JMJson& answer) { reply(answer); },
                            [failed](const std::string&) { failed(); });
}

void BXCommunityAPI::putUserGameChannel(JMJson& params) {
  put(params, "username", m_session.userName());
  put(params, "gid", m_session.gameID());
  put(params, "cpsId", m_session.chanelid());
}

void BXCommunityAPI::putAppGameUserChannel(JMJson& params) {
  put(params, "appid", m_session.appID());
  put(params, "gid", m_session.gameID());
  put(params, "username", m_session.userName());
  put(params, "cpsId", m_session.chanelid());
}

std::string BXCommunityAPI::baseAddress() { return m_session.serverAddress().value_or(""); }

void BXCommunityAPI::welfare(Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  putUserGameChannel(params);
  // Added after the shared group, so "appid" comes last here, whereas putAppGameUserChannel puts
  // it first.
  put(params, "appid", m_session.appID());
  post("Sdkdetail/fuli", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::gifts(long long type, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  put(params, "appid", m_session.appID());
  put(params, "gid", m_session.gameID());
  put(params, "username", m_session.userName());
  // The type goes out as a number under "lx". This request carries no "cpsId".
  params["lx"] = type;
  post("Sdkdetail/card", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::claimGift(const JMJson& giftId, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  if (!giftId.is_null()) params["cardid"] = giftId;
  put(params, "username", m_session.userName());
  // This request does not pass through post, so without this line a claim could go out after a
  // logout.
  if (!m_session.loggedIn()) return failed();
  // One claim of a gift until it is answered, whichever screen asks again.
  m_encoded.PostClaim("Card/receive|" + m_session.userName().value_or("") + "|" + giftId.dump(), "Card/receive", params,
                      std::move(reply), std::move(failed));
}

void BXCommunityAPI::activities(long long page, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  putUserGameChannel(params);
  put(params, "appid", m_session.appID());
  params["type"] = "ios";
  params["pagecode"] = page;
  post("Sdkdetail/gameActivity", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::servers(long long page, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  // Only the game and the page are sent, yet post still demands a logged-in player.
  put(params, "gid", m_session.gameID());
  params["pagecode"] = page;
  post("Server/lists2", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::guides(long long page, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  putUserGameChannel(params);
  // Set before "appid", the reverse of the activities request; keep each request's own order when
  // editing.
  params["type"] = "ios";
  put(params, "appid", m_session.appID());
  params["pagecode"] = page;
  post("Sdkdetail/gonglue", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::comments(long long order, long long page, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  putAppGameUserChannel(params);
  params["px"] = order;
  params["pagecode"] = page;
  post("Sdkcomments/get", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::replies(const JMJson& commentId, long long page, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  putAppGameUserChannel(params);
  // A null id leaves the key out instead of sending a JSON null; the request itself still goes
  // out.
  if (!commentId.is_null()) params["comments_id"] = commentId;
  params["pagecode"] = page;
  post("Sdkcomments/listscomments", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::commit(const std::string& content, const JMJson& parentId, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  put(params, "gid", m_session.gameID());
  put(params, "username", m_session.userName());
  put(params, "appid", m_session.appID());
  params["content"] = content;
  // The presence of "pid" is what makes this a reply; a new comment is sent without the key.
  if (!parentId.is_null()) params["pid"] = parentId;
  put(params, "cpsId", m_session.chanelid());
  post("Sdkcomments/commit", params, std::move(reply), std::move(failed));
}

void BXCommunityAPI::like(const JMJson& commentId, Reply reply, Failed failed) {
  JMJson params = JMJson::object();
  put(params, "username", m_session.userName());
  put(params, "appid", m_session.appID());
  if (!commentId.is_null()) params["comments_id"] = commentId;
  post("Sdkcomments/good", params, std::move(reply), std::move(failed));
}

} // namespace zelo
