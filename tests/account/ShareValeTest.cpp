/*
 * Checks where ShareVale gets its values and how long it keeps them. Configuration comes from
 * BX.plist and the channel folder in the bundle directory, while session values are stored as JSON
 * files in the data directory. Each test builds its own scratch directory, and a second ShareVale
 * over the same paths stands in for a restarted app.
 */
#include "ShareVale.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace zelo {
namespace {

using test::ScratchDir;

// The entries are inserted as raw XML, so callers pass complete key and string elements.
std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

void writeFile(const std::string& path, const std::string& bytes) {
  // Creates the missing folders first, because opening an output stream does not create them.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ShareVale, ChannelIdComesFromTheFirstSortedEntryOrTheAgent) {
  // A null agent leaves the key out of the plist altogether. The expected nullopt then means that
  // neither source gave an id.
  struct Case {
    const char* name;
    std::vector<std::string> files; // below BXAppInfo/Channel
    bool folder;
    const char* agent;
    std::optional<std::string> expected;
  };
  // The id is the name of an entry and not its content. The name " 10 01\n" loses its blanks and
  // newline and gives "1001", and with "m/zz" and "n" the folder "m" itself sorts first.
  const Case cases[] = {
      {"blanks and newline removed", {" 10 01\n"}, true, "99", "1001"},
      {"sorted, not listing order", {"b2", "a1", "c3"}, true, "99", "a1"},
      {"a sub-folder comes before its files", {"m/zz", "n"}, true, "99", "m"},
      {"empty folder", {}, true, "99", "99"},
      {"no folder", {}, false, "99", "99"},
      {"neither", {}, false, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    ScratchDir bundle;
    if (c.folder) std::filesystem::create_directories(bundle.file("BXAppInfo/Channel"));
    // Files are written empty because their names are all that matters.
    for (const std::string& f : c.files) writeFile(bundle.file("BXAppInfo/Channel/" + f), "");
    writeFile(bundle.file("BX.plist"),
              plist(c.agent ? std::string("<key>BEXORA_AGENT</key><string>") + c.agent + "</string>" : ""));
    ShareVale session(bundle.path(), bundle.file("data"));
    EXPECT_EQ(session.chanelid(), c.expected) << c.name;
  }
}

TEST(ShareVale, ConfigurationIsReadUntilFoundThenKept) {
  ScratchDir bundle;
  // The session is created before BX.plist exists, so a failed read must not be remembered as the
  // answer.
  ShareVale session(bundle.path(), bundle.file("data"));
  EXPECT_FALSE(session.gameID());
  writeFile(bundle.file("BX.plist"), plist("<key>BEXORA_GAMEID</key><string>77</string>"
                                           "<key>BEXORA_APPID</key><string>5</string>"));
  EXPECT_EQ(session.gameID(), "77");
  EXPECT_EQ(session.appID(), "5");
  EXPECT_FALSE(session.chanelid()) << "no channel folder, no agent: nothing, and tried again next time";
  // The new file changes the game id and adds an agent. The game id was already found and stays
  // 77, but the channel id was still missing and is now picked up as "12".
  writeFile(bundle.file("BX.plist"), plist("<key>BEXORA_GAMEID</key><string>78</string>"
                                           "<key>BEXORA_AGENT</key><string>12</string>"));
  EXPECT_EQ(session.gameID(), "77") << "kept once read";
  EXPECT_EQ(session.chanelid(), "12");
  EXPECT_EQ(session.phoneType(), "3");
  // The setters replace values in memory only: a new session reads them anew.
  session.setAppKey("k1");
  session.setPhoneType("9");
  session.setVersion("1.2");
  EXPECT_EQ(session.appKey(), "k1");
  EXPECT_EQ(session.phoneType(), "9");
  EXPECT_EQ(session.version(), "1.2");
  ShareVale fresh(bundle.path(), bundle.file("data"));
  EXPECT_EQ(fresh.phoneType(), "3");
  // The default version is not fixed here, just that the "1.2" set on the other session did not
  // carry over.
  EXPECT_NE(fresh.version(), "1.2");
}

TEST(ShareVale, SessionValuesSurviveARestartAndSecretsStayPrivate) {
  ScratchDir dir;
  {
    ShareVale session(dir.path(), dir.file("data"));
    EXPECT_EQ(session.loginStyle(), 0u);
    EXPECT_FALSE(session.isNotAutoLogin());
    EXPECT_FALSE(session.userName());
    session.setLoginStyle(1);
    session.setUserName("player");
    session.setPassWord("secret");
    session.setSid("sid-1");
    session.setLoginToken("tk-1");
    session.setIsNotAutoLogin(true);
    session.setSuGiftCount(4);
    // These two are plain fields without a setter, so they are not stored and come back empty in
    // the next session.
    session.iosWapBoxUrl = "https://box.example/";
    session.isHideSuspend = true;
  }
  ShareVale session(dir.path(), dir.file("data"));
  EXPECT_EQ(session.loginStyle(), 1u);
  EXPECT_EQ(session.userName(), "player");
  EXPECT_EQ(session.passWord(), "secret");
  EXPECT_EQ(session.sid(), "sid-1");
  EXPECT_EQ(session.loginToken(), "tk-1");
  EXPECT_TRUE(session.isNotAutoLogin());
  EXPECT_EQ(session.suGiftCount(), 4);
  EXPECT_FALSE(session.iosWapBoxUrl);
  EXPECT_FALSE(session.isHideSuspend);

  for (const char* name : {"data/secure.json", "data/defaults.json"}) {
    struct stat info {};
    ASSERT_EQ(stat(dir.file(name).c_str(), &info), 0) << name;
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
  }
  std::ifstream defaults(dir.file("data/defaults.json"));
  std::string plain((std::istreambuf_iterator<char>(defaults)), std::istreambuf_iterator<char>());
  EXPECT_EQ(plain.find("secret"), std::string::npos) << "the password lives only in the secure store";

  session.clearAfterLogout();
  // After logout the user name is an empty string, while the password, sid and token have no value
  // at all. Callers that test whether a name exists must therefore also test for empty. The login
  // style is kept.
  EXPECT_EQ(session.userName(), "");
  EXPECT_FALSE(session.passWord());
  EXPECT_FALSE(session.sid());
  EXPECT_FALSE(session.loginToken());
  EXPECT_EQ(session.loginStyle(), 1u);
}

} // namespace
} // namespace zelo
