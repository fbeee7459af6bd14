/*
 * Pins down the checksum, the CRC-32 of texts and the parsing of file tables, on which cached
 * files are found and compared. The table rows each parse one text into a new table and then look
 * up one id. Tables hold pairs of id and checksum in hex.
 */
#include "JMCacheChecksum.h"
#include "JMFileTable.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zelo;

namespace {

TEST(CacheChecksum, KnownValues) {
  EXPECT_EQ(calcChecksum("", 0), 0u);
  // 0x61 ^ 0x62 ^ 0x63 = 0x60.
  EXPECT_EQ(calcChecksum("abc", 3), 0x60u);
  // Two words cancel; the tail byte lands in the low byte.
  EXPECT_EQ(calcChecksum("abcdefghabcdefghZ", 17), 0x5Au);
  // One word: low half XOR high half.
  const unsigned char word[8] = {1, 2, 3, 4, 0x10, 0x20, 0x30, 0x40};
  EXPECT_EQ(calcChecksum(word, 8), 0x04030201u ^ 0x40302010u);
}

TEST(CacheChecksum, Crc32OfTexts) {
  EXPECT_EQ(crc32String(nullptr), 0u);
  EXPECT_EQ(crc32String(""), 0u);
  EXPECT_EQ(crc32String("123456789"), 0xCBF43926u);
}

struct TableCase {
  const char* text;
  int added;
  uint32_t id;
  bool listed;
  uint32_t checksum;
};

class FileTableText : public testing::TestWithParam<TableCase> {};

TEST_P(FileTableText, Parses) {
  const TableCase& c = GetParam();
  JMFileTable table;
  EXPECT_EQ(table.addFromText(c.text), c.added);
  // Starts at a value no row expects, so a lookup that fails has to set it to 0 itself.
  uint32_t checksum = 99;
  EXPECT_EQ(table.find(c.id, checksum), c.listed);
  EXPECT_EQ(checksum, c.checksum);
}

// The first entry for an id wins, but a repeated one still counts as added. An odd number of
// fields drops the whole text, and a field that is not hex reads as 0. Ids with the top bit set
// must not be taken for negative numbers.
INSTANTIATE_TEST_SUITE_P(
    Table, FileTableText,
    testing::Values(TableCase{"1 2 1 3", 2, 1, true, 2}, TableCase{"1 2 3", 0, 1, false, 0},
                    TableCase{"a1b2c3d4 ff\r\n\r\n1a2b3c4d\t 10", 2, 0x1a2b3c4d, true, 0x10},
                    TableCase{"\t7 zz", 1, 7, true, 0}, TableCase{"", 0, 0, false, 0},
                    TableCase{"ff000001 5 fe000001 6", 2, 0xfe000001, true, 6}));

} // namespace
