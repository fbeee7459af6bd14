// The community lists and the gift page fed broken and hostile replies: each
// reply is taken without a crash, and a good reply after it still shows.
#include "BXActivityVC.h"
#include "BXGiftVC.h"
#include "BXNavigationController.h"
#include "BXServerVC.h"
#include "CommunityFixture.h"

#include <cstdint>
#include <limits>

namespace zelo::test {
namespace {

// The row fields of the server openings, the activities and the gifts together, so one poisoned
// row serves all three screens. A field that is not listed here is never poisoned.
const char* const kRowKeys[] = {"servername", "day",   "hour", "status",       "flag",     "flag_color", "post_title",
                                "post_date",  "pic1",  "openurl", "id",        "name",     "code",       "card_context",
                                "end_time",   "excerpt"};

// Values of a wrong type or out of range for a field: empty containers, null, a double beyond any
// integer type, a negative number, an unsigned number too large for a signed 64-bit one, a very
// wide text and a nested array.
std::vector<JMJson> poisons() {
  return {JMJson::array(),   JMJson::object(), JMJson(nullptr),   JMJson(1e308),
          JMJson(-1),        JMJson(std::numeric_limits<std::uint64_t>::max()),
          JMJson(std::string(4096, 'W')), JMJson::array({JMJson::array({JMJson::array()})})};
}

JMJson poisonedRow(const JMJson& poison) {
  JMJson row = JMJson::object();
  for (const char* key : kRowKeys) row[key] = poison;
  return row;
}

// Page objects (and lists) with a poison in every place.
std::vector<JMJson> hostileReplies() {
  // First come replies that are neither a page object nor a list. With three shapes for each of
  // the eight poisons below, the function returns 3 + 8 * 3 = 27 replies.
  std::vector<JMJson> replies = {JMJson("oops"), JMJson(7), JMJson(nullptr)};
  for (const JMJson& poison : poisons()) {
    replies.push_back({{"lists", poison}, {"now_page", poison}, {"total_page", poison}, {"auto", poison}});
    // Here the list itself is well formed and its rows are bad: one row is the bare poison, the
    // other an object with the poison in every field. The page number has twenty digits, more than
    // 64 bits can hold.
    replies.push_back({{"lists", JMJson::array({poison, poisonedRow(poison)})},
                       {"now_page", "99999999999999999999"},
                       {"total_page", poison},
                       {"auto", poison}});
    // The same two rows as a bare array, which is the shape the gift page reads.
    replies.push_back(JMJson::array({poison, poisonedRow(poison)}));
  }
  return replies;
}

// The last body is JSON cut off in the middle of a value.
const char* const kRawBodies[] = {"not json", "<html><body>502 Bad Gateway</body></html>", "{\"lists\":[{\"servername\":"};

// Every hostile reply, then a good one: the good one's rows must show.
class HostileListsTest : public CommunityFixture {
protected:
  // The page must already be presented. Each call of refresh has to send a request to path, and
  // good must hold exactly one row, since the final check expects one.
  template <typename Refresh, typename Rows>
  void feed(const std::string& path, const Refresh& refresh, const Rows& rows, const JMJson& good) {
    size_t sent = requestCount(path);
    // An ASSERT inside a lambda leaves only the lambda, so after a missing request feed goes on
    // with the next reply. The expected count is raised on each call, whether or not the wait
    // succeeds.
    auto again = [&](const std::string& what) {
      refresh();
      ASSERT_TRUE(waitForRequests(path, ++sent)) << what;
      // The wait above ends when the request is seen; settling lets the page take the reply before
      // the next one is scripted.
      settle();
    };
    for (const JMJson& reply : hostileReplies()) {
      server().reply(path, reply);
      // Only the start of the reply names the step in a failure, since one poison alone is 4096
      // characters long.
      again(reply.dump().substr(0, 120));
    }
    for (const char* body : kRawBodies) {
      server().replyRaw(path, body);
      again(body);
    }
    server().replyEmpty(path);
    again("(empty)");
    server().reply(path, good);
    again("good");
    EXPECT_EQ(rows(), 1u) << path << ": the screen still takes a good reply";
  }
};

TEST_F(HostileListsTest, ListScreensTakeAnyReplyAndStayUsable) {
  // The single row carries both a server name and a post title, so the same page serves as the
  // good reply for both screens.
  JMJson goodPage = {{"lists", JMJson::array({{{"servername", "一区"}, {"post_title", "活动"}}})},
                     {"now_page", 1},
                     {"total_page", 1}};
  auto servers = std::make_shared<BXServerVC>();
  present(std::make_shared<BXNavigationController>(servers));
  feed("Server/lists2", [&] { servers->tableViewDidTriggerHeaderRefresh(); },
       [&] { return servers->dataSource().size(); }, goodPage);
  servers->tableView().scrollToBottom();
  settle();

  auto activities = std::make_shared<BXActivityVC>();
  present(std::make_shared<BXNavigationController>(activities));
  feed("Sdkdetail/gameActivity", [&] { activities->tableViewDidTriggerHeaderRefresh(); },
       [&] { return activities->dataSource().size(); }, goodPage);
}

TEST_F(HostileListsTest, TheGiftPageTakesAnyReplyAndStaysUsable) {
  auto gifts = std::make_shared<BXGiftVC>();
  present(gifts);
  feed("Sdkdetail/card", [&] { gifts->loadData(); }, [&] { return gifts->cells().size(); },
       JMJson::array({{{"id", 1}, {"name", "礼包"}, {"status", "0"}}}));
  // The height follows the last reply: one row of 120, with nothing left over from the hostile
  // ones.
  EXPECT_EQ(gifts->tableViewH(), 120);
}

} // namespace
} // namespace zelo::test
