// The broken games of BrokenGames.h in the program's window: a script error
// reaches standard error there too, while the dialog shows it.
#include "BrokenGames.h"

namespace zelo::test {
namespace {

class BrokenGamesInAWindow : public testing::TestWithParam<BrokenGame> {};

TEST_P(BrokenGamesInAWindow, StandardErrorSaysWhatBrokeOnceAndTheExitStatusNamesIt) {
  expectBrokenGameReported(GetParam(), " --window");
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenGamesInAWindow, testing::ValuesIn(kBrokenGames), brokenGameName);

} // namespace
} // namespace zelo::test
