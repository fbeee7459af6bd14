/*
 * Checks how server replies become model objects. Each responseWithDic picks its own short keys
 * out of a JSON object and mostly keeps the values in the type they came in, leaving a field null
 * when its key is missing. Flags, list fields and JMLooseRead::integer are the exceptions, since
 * they convert or filter what they are given.
 */
#include "GetNotice.h"
#include "HelpQQAndTel.h"
#include "JMLooseRead.h"
#include "LoginResult.h"
#include "OrderRecords.h"
#include "PayWay.h"
#include "RegisterResult.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(ReplyModels, ShortKeysMapToFieldsAndValuesStayAsTheyCame) {
  LoginResult login = LoginResult::responseWithDic(
      JMJson{{"z", "1"}, {"b", "ann"}, {"sid", 42}, {"x", "ok"}, {"lmit", "30"}, {"nrz", 2}});
  EXPECT_EQ(login.code, "1");
  EXPECT_EQ(login.userName, "ann");
  EXPECT_EQ(login.sid, 42) << "a number stays a number";
  EXPECT_EQ(login.mesage, "ok");
  EXPECT_TRUE(login.isck.is_null()) << "missing keys leave fields empty";
  EXPECT_FALSE(login.isMustRZ);
  // Text is true by its first meaningful character: leading blanks, a plus sign and zeros are
  // passed over, so " +07" is true because of the 7, while "-0" below has nothing left and is
  // false.
  for (const JMJson& truthy : {JMJson(1), JMJson("1"), JMJson(" +07"), JMJson("yes"), JMJson("T")}) {
    EXPECT_TRUE(LoginResult::responseWithDic(JMJson{{"frz", truthy}}).isMustRZ) << truthy.dump();
  }
  for (const JMJson& falsy : {JMJson(0), JMJson("0"), JMJson("no"), JMJson("-0"), JMJson(nullptr)}) {
    EXPECT_FALSE(LoginResult::responseWithDic(JMJson{{"frz", falsy}}).isMustRZ) << falsy.dump();
  }

  RegisterResult registered = RegisterResult::responseWithDic(JMJson{{"z", 1}, {"d", "done"}, {"e", "t"}});
  EXPECT_EQ(registered.mesage, "done");
  EXPECT_TRUE(registered.sinceTime.is_null());

  // Status and id come from the nested data object, the message from the outer one. The number 1
  // becomes the text "1" here, unlike the sid above.
  GetNotice notice = GetNotice::responseWithDic(
      JMJson{{"code", 1}, {"msg", "m"}, {"data", {{"status", 1}, {"content", "c"}, {"id", "n7"}}}});
  EXPECT_EQ(notice.status, "1") << "status is kept in its text form";
  EXPECT_EQ(notice.noticeId, "n7");
  EXPECT_EQ(notice.mesage, "m");

  HelpQQAndTel help = HelpQQAndTel::responseWithDic(JMJson{{"data", {{"b", "qq"}, {"z", "tel"}}}, {"z", 1}});
  EXPECT_EQ(help.QQ, "qq");
  EXPECT_EQ(help.TEL, "tel");
  // The outer "z" is 1, yet the code stays null, because "z" is read inside data as the telephone.
  EXPECT_TRUE(help.code.is_null());

  // The base class does not take its code from a "code" key.
  EXPECT_TRUE(BXBaseResponse::responseWithDic(JMJson{{"code", 1}, {"mesage", "x"}}).code.is_null());
}

TEST(ReplyModels, ListsAreBuiltOnlyFromLists) {
  OrderRecords records = OrderRecords::responseWithDic(
      JMJson{{"data", JMJson::array({{{"z", "o1"}, {"b", "6.00"}, {"paytype", "zfb"}, {"create_time", 5}, {"d", "d1"}},
                                     {{"z", "o2"}}})}});
  ASSERT_EQ(records.dataArray.size(), 2u);
  EXPECT_EQ(records.dataArray[0].amount, "6.00");
  EXPECT_EQ(records.dataArray[0].creatSinceTime, 5);
  EXPECT_EQ(records.dataArray[1].orderID, "o2");
  // Here data is a single object and not an array; it gives an empty list, not one record.
  EXPECT_TRUE(OrderRecords::responseWithDic(JMJson{{"data", {{"z", "o1"}}}}).dataArray.empty());

  PayWay ways = PayWay::responseWithDic(JMJson{{"code", 1}, {"data", JMJson::array({{{"z", 2}, {"b", "wx"}}})}});
  ASSERT_EQ(ways.data.size(), 1u);
  EXPECT_EQ(ways.data[0].mesage, "wx");
}

TEST(ReplyModels, IntegersAreReadLoosely) {
  // Fractions are cut toward zero, so -2.9 gives -2. Text is read up to the first character that
  // doesn't fit, so "  -2x" is -2 and "x1" is 0, and null or an array also gives 0.
  const std::pair<JMJson, long long> cases[] = {
      {JMJson(1), 1},      {JMJson(-2.9), -2}, {JMJson("11"), 11}, {JMJson("  -2x"), -2},
      {JMJson("x1"), 0},   {JMJson(nullptr), 0}, {JMJson::array(), 0}, {JMJson("99999999999999999999999"), 9223372036854775807} /* saturates */,
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(JMLooseRead::integer(value), expected) << value.dump();
}

} // namespace
} // namespace zelo
