/*
 * Checks the requests BXSuCentreAPI builds, by sending them to a test server and reading back what
 * it recorded, and then the value classes behind the user centre: phone mask, home card,
 * sub-account name and code countdown. The request tests wait on a flag set by the reply or
 * failure handler before they look at the server's log. The value classes need neither server nor
 * clock, as the countdown is ticked by hand.
 */
#include "AccountHarness.h"
#include "BXPhoneMask.h"
#include "BXSuCentreAPI.h"
#include "BXSuCodeCountDown.h"
#include "BXSuHomeCard.h"
#include "BXSuSubNameModel.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

// One request of the table. The lambda fixes the call's own arguments, so calls with different
// parameters all fit one signature that takes just the api and the two handlers.
struct Sent {
  std::function<void(BXSuCentreAPI&, BXSuCentreAPI::Reply, BXSuCentreAPI::Unreachable)> send;
  const char* path;
  const char* channel;
  JMJson params; // in the order they must go
};

TEST(BXSuCentreAPI, EveryRequestSendsItsKeysInOrderFromTheSession) {
  AccountHarness harness;
  // A listening server has a port above 0; stopping here spares the table a run against nothing.
  ASSERT_GT(harness.server().port(), 0);
  harness.session().setUserName("ann");
  BXSuCentreAPI api(&harness.platform());
  // The session's values turn up under different keys: the user name is username or z, g7 is gid
  // or c. Types matter as well, since 17 and "17" are unequal in JSON: a claimed coupon's cid goes
  // as a number, page codes and the message id as strings.
  const std::vector<Sent> table = {
      {[](auto& a, auto r, auto f) { a.home(r, f); }, "sdkhome/index", "encoded",
       {{"username", "ann"}, {"appid", "a5"}, {"gid", "g7"}, {"cpsId", "c9"}}},
      {[](auto& a, auto r, auto f) { a.bindPhone("13912345678", "4321", r, f); }, "Sdkhome/bdtel", "encoded",
       {{"username", "ann"}, {"tel", "13912345678"}, {"newcode", "4321"}, {"cpsId", "c9"}, {"appid", "a5"}}},
      {[](auto& a, auto r, auto f) { a.unbindPhone("99", r, f); }, "Sdkhome/jiebang", "encoded",
       {{"code", "99"}, {"username", "ann"}, {"cpsId", "c9"}, {"appid", "a5"}}},
      {[](auto& a, auto r, auto f) { a.subAccounts(r, f); }, "Sdkhome/myxiaohao", "encoded",
       {{"username", "ann"}, {"gid", "g7"}, {"cpsId", "c9"}, {"appid", "a5"}}},
      {[](auto& a, auto r, auto f) { a.addSubAccount("小号一", r, f); }, "login/addxiaohao", "encoded",
       {{"z", "ann"}, {"c", "g7"}, {"e", "c9"}, {"f", "a5"}, {"x", "小号一"}}},
      {[](auto& a, auto r, auto f) { a.renameSubAccount("ann-2", "新名", r, f); }, "Sdkhome/editxiaohao", "encoded",
       {{"username", "ann"}, {"gid", "g7"}, {"appid", "a5"}, {"xiaohao", "ann-2"}, {"nickname", "新名"}}},
      {[](auto& a, auto r, auto f) { a.claimCoupon(17, r, f); }, "Sdkdetail/getcoupon", "encoded",
       {{"cid", 17}, {"username", "ann"}}},
      {[](auto& a, auto r, auto f) { a.claimAllCoupons(r, f); }, "Sdkdetail/getcouponall", "encoded",
       {{"gid", "g7"}, {"username", "ann"}}},
      {[](auto& a, auto r, auto f) { a.messages(2, r, f); }, "Mynews/listnews", "plain",
       {{"username", "ann"}, {"channel", "c9"}, {"pagecode", "2"}}},
      {[](auto& a, auto r, auto f) { a.readMessage(5, r, f); }, "Mynews/news", "plain",
       {{"id", "5"}, {"username", "ann"}}},
      {[](auto& a, auto r, auto f) { a.coupons(r, f); }, "Sdkdetail/couponlists", "plain",
       {{"username", "ann"}, {"type", "ios"}, {"cpsId", "c9"}, {"gid", "g7"}}},
      {[](auto& a, auto r, auto f) { a.myCoupons("0", 1, r, f); }, "Sdkhome/mycoupon", "plain",
       {{"username", "ann"}, {"gid", "g7"}, {"cpsId", "c9"}, {"appid", "a5"}, {"status", "0"}, {"pagecode", "1"}}},
      {[](auto& a, auto r, auto f) { a.ledger("Sdkhome/paydjqlog", 2, 3, r, f); }, "Sdkhome/paydjqlog", "plain",
       {{"username", "ann"}, {"appid", "a5"}, {"type", "ios"}, {"screen", "2"}, {"pagecode", "3"}}},
      {[](auto& a, auto r, auto f) { a.bookings("Sdkhome/mybookinglist", 1, r, f); }, "Sdkhome/mybookinglist",
       "plain", {{"username", "ann"}, {"type", "ios"}, {"cpsId", "c9"}, {"pagecode", "1"}}},
  };
  for (const Sent& row : table) {
    bool done = false;
    // Either handler ends the wait, because the table is about what was sent and not about how it
    // was answered.
    row.send(api, [&](const JMJson&) { done = true; }, [&] { done = true; });
    ASSERT_TRUE(harness.waitFor(done)) << row.path;
    JMJson sent = harness.server().lastRequest(row.path);
    EXPECT_EQ(sent["channel"], row.channel) << row.path;
    // Arrays compare position by position, so the list of keys catches a changed order; the params
    // comparison then catches a wrong value.
    JMJson keys = JMJson::array();
    for (auto& [key, value] : row.params.items()) keys.push_back(key);
    EXPECT_EQ(sent["keys"], keys) << row.path;
    EXPECT_EQ(sent["params"], row.params) << row.path;
  }
}

// One claim in flight per coupon, whichever door asks: claiming all of the
// game's coupons covers each of them, so it is not sent while a single
// claim is unanswered, nor a single one while it is; claims of two coupons
// go side by side. A claim not sent tells nothing; once the first answered
// the door is open again.
TEST(BXSuCentreAPI, AClaimCoveringACouponAlreadyInFlightIsNotSent) {
  AccountHarness harness;
  harness.session().setUserName("ann");
  BXSuCentreAPI api(&harness.platform());
  enum class Claim { Coupon11, Coupon12, All };
  // The handlers keep a reference to the caller's flag, so the flag has to live until the claim is
  // answered.
  auto send = [&api](Claim claim, bool& answered) {
    auto reply = [&answered](const JMJson&) { answered = true; };
    auto failed = [&answered] { answered = true; };
    if (claim == Claim::All) return api.claimAllCoupons(reply, failed);
    api.claimCoupon(claim == Claim::Coupon11 ? 11 : 12, reply, failed);
  };
  // Each row makes two claims back to back; sent says whether the second one may reach the server.
  const struct {
    Claim first, then;
    bool sent;
  } rows[] = {{Claim::Coupon11, Claim::All, false},     {Claim::All, Claim::Coupon11, false},
              {Claim::Coupon11, Claim::Coupon11, false}, {Claim::All, Claim::All, false},
              {Claim::Coupon11, Claim::Coupon12, true}};
  for (const auto& row : rows) {
    // The trace packs both claims into one number: with Coupon11 as 0, Coupon12 as 1 and All as 2,
    // a 2 is Coupon11 then All, and 20 is the reverse.
    SCOPED_TRACE(static_cast<int>(row.first) * 10 + static_cast<int>(row.then));
    // The delay keeps the first claim unanswered while the second is made, which is the state
    // under test.
    harness.server().replyLate("Sdkdetail/getcoupon", {{"a", 1}}, 0.3);
    harness.server().replyLate("Sdkdetail/getcouponall", {{"a", 1}}, 0.3);
    harness.server().clearLog();
    bool firstAnswered = false, thenAnswered = false;
    send(row.first, firstAnswered);
    send(row.then, thenAnswered);
    // Only the first claim is sure to be answered; settle() then gives the second, if it was sent,
    // time to finish before the counts are taken.
    ASSERT_TRUE(harness.waitFor(firstAnswered));
    ASSERT_TRUE(harness.settle());
    size_t claims = 0;
    // The path for one coupon is also the beginning of the path for all, so this search counts
    // both kinds; each match adds 1.
    for (const JMJson& entry : harness.server().log())
      claims += entry["path"].get<std::string>().find("Sdkdetail/getcoupon") != std::string::npos;
    EXPECT_EQ(claims, row.sent ? 2u : 1u);
    EXPECT_EQ(thenAnswered, row.sent);
    bool again = false;
    // Repeats the second claim now that the first is answered, so it has to get through in every
    // row. Waiting for it also leaves nothing in flight for the next row, which uses the same api.
    send(row.then, again);
    EXPECT_TRUE(harness.waitFor(again));
  }
}

TEST(BXSuCentreAPI, AMissingSessionValueLeavesItsKeyOutAndAClosedPortIsUnreachable) {
  AccountHarness closed(false);
  BXSuCentreAPI api(&closed.platform());
  bool unreachable = false;
  api.home([](const JMJson&) {}, [&] { unreachable = true; });
  ASSERT_TRUE(closed.waitFor(unreachable));

  // Without a logged-in account nothing is sent: the request fails at once.
  AccountHarness harness;
  BXSuCentreAPI open(&harness.platform());
  bool failed = false;
  open.home([](const JMJson&) {}, [&] { failed = true; });
  // There is no wait before this check, so the failure handler must run inside home() itself,
  // before it returns.
  EXPECT_TRUE(failed);
  EXPECT_TRUE(harness.server().lastRequest("sdkhome/index").is_null()) << "no user name yet";
}

TEST(BXPhoneMask, ShowsThreeFourAsterisksAndTheRestInTextAndLogs) {
  // The first three characters stay, the next four become asterisks, and the rest follows from the
  // eighth on. A masked number already has asterisks in those four places, hence no change.
  // Letters count like digits, and an empty input still gives the four asterisks.
  EXPECT_EQ(BXPhoneMask::mask("13912345678"), "139****5678");
  EXPECT_EQ(BXPhoneMask::mask("139****5678"), "139****5678") << "a masked number stays as it is";
  EXPECT_EQ(BXPhoneMask::mask("1391234567a"), "139****567a");
  EXPECT_EQ(BXPhoneMask::mask(""), "****");
  // The five-digit 12345 shows that shorter numbers in a log line are left alone.
  EXPECT_EQ(BXPhoneMask::maskInText(R"({"a":1,"tel":"13912345678","n":12345})"),
            R"({"a":1,"tel":"139****5678","n":12345})");
}

// The data mixes JSON numbers and strings on purpose: money 12.5 and starcoin 0 become text, while
// ismobile "1" and id_card 0 are both read as flags.
TEST(BXSuHomeCard, ReadsTheCardAndMasksTheBoundPhone) {
  JMJson c = {{"uinfo",
               {{"avatar", "https://x/a.png"},
                {"vippic", ""},
                {"nicename", ""},
                {"user_login", "ann"},
                {"money", 12.5},
                {"djq", "3"},
                {"starcoin", 0},
                {"ismobile", "1"},
                {"mobile", "13912345678"},
                {"id_card", 0},
                {"weidu", "3"}}},
              {"coupon", {{"money", "20"}, {"count", 2}}}};
  BXSuHomeCard card = BXSuHomeCard::fromData(c);
  // An empty nicename falls back to this placeholder instead of leaving the name blank.
  EXPECT_EQ(card.nick, "昵称");
  EXPECT_EQ(card.nameText, "账号：ann");
  EXPECT_EQ(card.ptb, "12.5");
  EXPECT_EQ(card.xin, "0");
  EXPECT_TRUE(card.isBang);
  EXPECT_EQ(card.mobile, "139****5678");
  EXPECT_FALSE(card.isRz);
  EXPECT_EQ(card.couponMoney, "￥20");
  EXPECT_EQ(card.couponNum, "共2张");
  EXPECT_EQ(card.unread, 3);
  // Takes one off the count; the last unread message gives an empty badge, not "0".
  EXPECT_EQ(BXSuHomeCard::badgeAfterRead("3"), "2");
  EXPECT_EQ(BXSuHomeCard::badgeAfterRead("1"), "");
}

TEST(BXSuSubNameModel, NamesOfOneToEightUtf16UnitsAreValid) {
  // Length is neither bytes nor characters: eight Chinese characters are 24 bytes of UTF-8 but
  // eight units, so they fit. The four-byte character takes two units, so after seven digits it
  // makes nine and is refused, after six it makes eight and passes.
  EXPECT_TRUE(BXSuSubNameModel::isValidName("12345678"));
  EXPECT_TRUE(BXSuSubNameModel::isValidName("八个汉字八个汉字"));
  EXPECT_FALSE(BXSuSubNameModel::isValidName("123456789"));
  EXPECT_FALSE(BXSuSubNameModel::isValidName(""));
  EXPECT_TRUE(BXSuSubNameModel::isValidName("1234567"));
  EXPECT_FALSE(BXSuSubNameModel::isValidName("1234567\xF0\x9F\x98\x80")) << "outside the BMP counts two";
  EXPECT_TRUE(BXSuSubNameModel::isValidName("123456\xF0\x9F\x98\x80"));
}

TEST(BXSuCodeCountDown, CountsThirtySecondsThenOffersANewCode) {
  std::vector<std::pair<std::string, bool>> seen;
  // The callback records each title with its enabled state; the checks look at the latest entry.
  BXSuCodeCountDown button([&](const std::string& title, bool enabled) { seen.emplace_back(title, enabled); });
  button.codeSent();
  EXPECT_EQ(seen.back(), std::make_pair(std::string("剩余30秒"), false));
  // codeSent() shows 30, and 29 ticks bring it to 1, each returning true for "still counting". The
  // thirtieth returns false and enables the button, and a tick after the end returns false again.
  for (int i = 0; i < 29; ++i) EXPECT_TRUE(button.tick());
  EXPECT_EQ(seen.back(), std::make_pair(std::string("剩余1秒"), false));
  EXPECT_FALSE(button.tick());
  EXPECT_EQ(seen.back(), std::make_pair(std::string("重新获取"), true));
  EXPECT_FALSE(button.tick());
  // A failed request restores the first title, not the one offered after a finished countdown.
  button.codeFailed();
  EXPECT_EQ(seen.back(), std::make_pair(std::string("获取验证码"), true));
}

} // namespace
} // namespace zelo
