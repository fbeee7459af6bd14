/*
 * Checks the survey that records objects by address with a class name and a size, and sums them up
 * per class in memoryStatis.txt. The fixture switches the shared survey on, and its helper prints
 * into a scratch directory and reads the file back, while LogCapture holds the log lines. Records
 * outlive a disable, so each test must release its own while the survey is still enabled.
 */
#include "JMMemorySurvey.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

namespace {

using zelo::JMMemorySurvey;
using zelo::test::LogCapture;
using zelo::test::ScratchDir;

// The survey is process-wide: every test enables it, releases what it made
// and disables it again.
class MemorySurvey : public testing::Test {
protected:
  void SetUp() override { survey->setEnable(true); }
  // Releasing has to come before disabling, since a disabled survey ignores it. Addresses a test
  // did not register log an error, hence the capture. One class name serves for all, because only
  // the address is matched.
  void TearDown() override {
    LogCapture quiet(0);
    for (char& object : objects) survey->releaseClass("cleanup", &object);
    survey->setEnable(false);
  }
  std::string printed() {
    survey->printAll(dir.path().c_str());
    return ScratchDir::read(dir.file("memoryStatis.txt"));
  }

  JMMemorySurvey* survey = JMMemorySurvey::GetInstance();
  // Only the addresses of these bytes matter; as array elements they have a known order.
  char objects[4] = {};
  ScratchDir dir;
};

TEST_F(MemorySurvey, WritesTheFileByteForByte) {
  survey->newClass("webSocket", 1024, &objects[0]);
  survey->newClass("morixConfig", 128, &objects[2]);
  survey->newClass("webSocket", 1024, &objects[1]);
  LogCapture capture(3);
  EXPECT_EQ(printed(),
            "count=2\t,class=webSocket\t,size=1024,countSize=2048\r\n"
            "count=1\t,class=morixConfig\t,size=128,countSize=128\r\n"
            "Dynamic Object memory around= 0.00MB\r\n");
  // One line per class plus the total. The log lines keep the '\r' of the file but not the '\n'.
  ASSERT_EQ(capture.lines().size(), 3u);
  EXPECT_EQ(capture.lines()[0], "printMemoryStatis size=2,count=2\t,class=webSocket\t,size=1024,countSize=2048\r");
  EXPECT_EQ(capture.lines()[2], "Dynamic Object memory around= 0.00MB\r");
}

// The old text is longer than the new one, so any remainder would show if the file were not
// truncated.
TEST_F(MemorySurvey, EmptySurveyWritesOnlyTheTotalAndReplacesTheFile) {
  dir.write("memoryStatis.txt", "an older, much longer summary\r\n");
  EXPECT_EQ(printed(), "Dynamic Object memory around= 0.00MB\r\n");
}

// A class is counted with the size of its lowest-addressed object: 2 * 5 = 10 for image, although
// the other object has 3 MB. The total is 10 + 1048576 bytes, or 1.00MB; adding the real sizes
// would give 4.00MB.
TEST_F(MemorySurvey, SizeOfLowestAddressedObjectAndMegabytes) {
  survey->newClass("image", 3 * 1024 * 1024, &objects[1]);
  survey->newClass("image", 5, &objects[0]);
  survey->newClass("audio", 1024 * 1024, &objects[3]);
  EXPECT_EQ(printed(),
            "count=2\t,class=image\t,size=5,countSize=10\r\n"
            "count=1\t,class=audio\t,size=1048576,countSize=1048576\r\n"
            "Dynamic Object memory around= 1.00MB\r\n");
}

TEST_F(MemorySurvey, DuplicateAndUnknownAddressesAreLogged) {
  LogCapture capture(3);
  survey->newClass("first", 1, &objects[0]);
  survey->newClass("second", 2, &objects[0]);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "JMMemorySurvey::newClass error");
  // The first 14 characters suffice to show that the duplicate was not counted.
  EXPECT_EQ(printed().substr(0, 14), "count=1\t,class");

  capture.clear();
  survey->releaseClass("other", &objects[0]); // class name is not compared
  survey->releaseClass("ghost", &objects[0]);
  ASSERT_EQ(capture.lines().size(), 1u);
  // The message shows the low 32 bits of the address as a signed number; low bits 0xFFFFFFF0 would
  // print as -16.
  int32_t low = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&objects[0])));
  EXPECT_EQ(capture.lines()[0],
            "JMMemorySurvey::releaseClass error className=ghost,p_nThis=" + std::to_string(low));
}

// While disabled, even an unknown release is silent. Only printAll reports, with two lines that
// are also raised as alerts, and it creates no file.
TEST_F(MemorySurvey, DisabledSurveyChangesNothingAndPrintsNothing) {
  survey->newClass("kept", 8, &objects[0]);
  survey->setEnable(false);
  LogCapture capture(4);
  survey->newClass("ignored", 8, &objects[1]);
  survey->releaseClass("kept", &objects[0]);
  survey->releaseClass("unknown", &objects[2]);
  EXPECT_TRUE(capture.lines().empty());

  survey->printAll(dir.path().c_str());
  EXPECT_FALSE(std::filesystem::exists(dir.file("memoryStatis.txt")));
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0], "JMMemorySurvey::printAll error enable=false.");
  EXPECT_EQ(capture.lines()[1], "You can set it by method. 'morix.config.enableMemorySurvey(true);'");
  EXPECT_EQ(capture.alerts().size(), 2u);

  survey->setEnable(true); // the record made before disabling is still there
  EXPECT_EQ(printed(),
            "count=1\t,class=kept\t,size=8,countSize=8\r\n"
            "Dynamic Object memory around= 0.00MB\r\n");
}

} // namespace
