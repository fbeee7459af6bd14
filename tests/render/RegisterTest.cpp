/*
 * Checks JMRegister's arithmetic on numbered registers of sixteen 4-byte values. The tests fill
 * registers through put, call operate with a destination, two sources, a byte size, an operation
 * code and a value type, then check its return value or read registers back through get. Codes
 * depend on the type: 2 divides integers but multiplies floats, and 3 does the reverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "JMRegister.h"

namespace zelo {
namespace {

constexpr int32_t kFloat = 5126;
constexpr int32_t kInt = 5124;

template <typename T>
void put(JMRegister& file, int32_t index, std::vector<T> values) {
  // Padding to 16 values keeps the 64-byte copy inside the vector, provided T is 4 bytes wide.
  values.resize(16, T{});
  std::memcpy(file.registerAt(index), values.data(), 64);
}

template <typename T>
std::vector<T> get(JMRegister& file, int32_t index) {
  std::vector<T> values(16);
  std::memcpy(values.data(), file.registerAt(index), 64);
  return values;
}

struct IntCase {
  int32_t operation, a, b, expected;
};

TEST(RegisterTest, IntegerOperationsWrapAndNeverTrap) {
  const IntCase cases[] = {
      {2, 7, 2, 3},   {2, -7, 2, -3}, {2, 5, 0, 0}, {3, 6, 7, 42},
      {0, std::numeric_limits<int32_t>::max(), 1, std::numeric_limits<int32_t>::min()},
      {2, std::numeric_limits<int32_t>::min(), -1, std::numeric_limits<int32_t>::min()},
      {1, 3, 5, -2},  {5, 3, 5, 99},
  };
  JMRegister file(32);
  for (const IntCase& c : cases) {
    put<int32_t>(file, 0, {c.a});
    put<int32_t>(file, 1, {c.b});
    // The preset 99 tells a written 0, as from 5 / 0, from an untouched destination, as with code
    // 5.
    put<int32_t>(file, 2, {99});
    EXPECT_EQ(file.operate(2, 0, 1, 4, c.operation, kInt), 1);
    EXPECT_EQ(get<int32_t>(file, 2)[0], c.expected) << c.operation << " " << c.a << " " << c.b;
  }
}

TEST(RegisterTest, FloatOperationsByByteSize) {
  JMRegister file(32);
  std::vector<float> ones(16, 1.0f), twos(16, 2.0f);
  struct Case {
    int32_t byteSize;
    int32_t changed;
  } cases[] = {{64, 16}, {6, 1}, {2, 0}, {1000, 16}};
  // Only whole floats count, up to the register's end: 6 bytes change 6 / 4 = 1 float, 1000 bytes
  // change 16.
  for (const Case& c : cases) {
    put(file, 0, ones);
    put(file, 1, twos);
    put(file, 2, std::vector<float>(16, 0.0f));
    file.operate(2, 0, 1, c.byteSize, 0, kFloat);
    std::vector<float> out = get<float>(file, 2);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(out[i], i < c.changed ? 3.0f : 0.0f) << c.byteSize;
  }
  put<float>(file, 0, {6.0f, 1.0f});
  put<float>(file, 1, {7.0f, 0.0f});
  file.operate(2, 0, 1, 8, 2, kFloat);
  EXPECT_EQ(get<float>(file, 2)[0], 42.0f);
  file.operate(2, 0, 1, 8, 3, kFloat);
  EXPECT_TRUE(std::isinf(get<float>(file, 2)[1]));
}

TEST(RegisterTest, AffineMultiplyAppliesFirstThenSecondAndMayAlias) {
  JMRegister file(32);
  put<float>(file, 0, {1, 0, 0, 1, 10, 20});
  put<float>(file, 1, {2, 0, 0, 2, 0, 0});
  file.operate(2, 0, 1, 0, 7, kFloat);
  EXPECT_EQ(get<float>(file, 2), (std::vector<float>{2, 0, 0, 2, 20, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // With the sources swapped the scale comes before the translation, so the offset stays 10, 20
  // instead of doubling to 20, 40.
  file.operate(3, 1, 0, 0, 7, kFloat);
  EXPECT_EQ(get<float>(file, 3)[4], 10.0f);
  EXPECT_EQ(get<float>(file, 3)[5], 20.0f);
  // The destination is also the first source, so the product must not read values it has already
  // overwritten.
  file.operate(0, 0, 1, 0, 7, kFloat);
  EXPECT_EQ(get<float>(file, 0), get<float>(file, 2));
}

TEST(RegisterTest, IndexOutsideTheFileChangesNothing) {
  JMRegister file(32);
  put<float>(file, 31, {5.0f});
  for (int32_t bad : {32, -1, 1000}) {
    EXPECT_EQ(file.operate(31, bad, 31, 64, 0, kFloat), 0);
    EXPECT_EQ(file.operate(bad, 31, 31, 64, 0, kFloat), 0);
  }
  EXPECT_EQ(get<float>(file, 31)[0], 5.0f);
  EXPECT_EQ(file.registerAt(32), nullptr);
  // The return value reports the indexes, not the type: an unknown type still gives 1.
  EXPECT_EQ(file.operate(31, 31, 31, 4, 0, 1234), 1);
}

} // namespace
} // namespace zelo
