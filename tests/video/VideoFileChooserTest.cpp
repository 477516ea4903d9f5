/*
 * Checks how a filter text becomes pairs, how switches and a property combine into dialog flags,
 * and what the chooser keeps from one dialog to the next. The first two are tables run against
 * free functions. For the third, the fixture gives the chooser a fake dialog that records each
 * request and returns the answer set beforehand, or a cancel when none is set. An answer changes
 * the chooser's own filter, index and flags, so the outcome of a second call depends on the first.
 */
#include "video/VideoFileChooser.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QWidget>

#include "video/FakeOpenFileDialog.h"

namespace mobirel::video {
namespace {

using testing::FakeOpenFileDialog;

struct FilterCase {
  const char* name;
  const char* filter;
  std::vector<FilterPair> pairs;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside FilterCase.
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

class ConvertFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Both separators count alike. The pieces are taken two by two as description and pattern, and a
// piece left without a partner is dropped.
TEST_P(ConvertFilterTest, SplitsAtEveryBarAndColon) {
  EXPECT_EQ(ConvertFilter(QString::fromUtf8(GetParam().filter)), GetParam().pairs);
}

// "C:\x|*.y" splits into C, \x and *.y: the first two make a pair and the real pattern is left
// over. Spaces are kept, as the one after "Videos AVI" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFilterTest,
    ::testing::Values(FilterCase{"Bar", "Videos AVI |*.avi", {{"Videos AVI ", "*.avi"}}},
                      FilterCase{"Colon", "Videos AVI :*.avi", {{"Videos AVI ", "*.avi"}}},
                      FilterCase{
                          "TrailingSeparator", "Videos AVI |*.avi|", {{"Videos AVI ", "*.avi"}}},
                      FilterCase{"TwoPairs", "A|*.a:B|*.b", {{"A", "*.a"}, {"B", "*.b"}}},
                      FilterCase{"ColonInsideIsASeparator", "C:\\x|*.y", {{"C", "\\x"}}},
                      FilterCase{"DescriptionWithoutPattern", "A|*.a|B", {{"A", "*.a"}}},
                      FilterCase{"Empty", "", {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ConvertFilterLimits, OnlyTheFirst32767CharactersCount) {
  // 32766 letters and the bar fill the 32767 characters exactly, so the pattern starts just past
  // the limit and the description has no partner.
  const QString filter = QString(32766, QLatin1Char('d')) + QStringLiteral("|*.avi");
  const std::vector<FilterPair> pairs = ConvertFilter(filter);
  ASSERT_EQ(pairs.size(), 0u) << "the pattern lies past the limit";
  // One letter fewer lets the first character of the pattern in as number 32767, which is enough
  // for a pair.
  EXPECT_EQ(ConvertFilter(QString(32765, QLatin1Char('d')) + QStringLiteral("|*")).size(), 1u);
}

struct FlagsCase {
  const char* name;
  bool fileMustExist, multiSelect, hideReadOnly, readOnly;
  std::uint32_t property;
  std::uint32_t expected;
};
void PrintTo(const FlagsCase& c, std::ostream* os) {
  *os << c.name;
}

class ComposeDialogFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(ComposeDialogFlagsTest, CombinesSwitchesAndProperty) {
  const FlagsCase& c = GetParam();
  EXPECT_EQ(
      ComposeDialogFlags(c.fileMustExist, c.multiSelect, c.hideReadOnly, c.readOnly, c.property),
      c.expected);
}

// The two switches on in Defaults give 0x1004 and the other two add 0x201, together 0x1205. In the
// last row the property passes through except for the bits 0x60: 0x8061 becomes 0x8001.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeDialogFlagsTest,
    ::testing::Values(FlagsCase{"Defaults", true, false, true, false, 0, 0x1004},
                      FlagsCase{"AllSwitches", true, true, true, true, 0, 0x1205},
                      FlagsCase{"NoSwitches", false, false, false, false, 0, 0},
                      FlagsCase{"HookAndTemplateDropped", false, false, false, false, 0x8061,
                                0x8001}),
    [](const auto& row) { return std::string(row.param.name); });

class VideoFileChooserTest : public ::testing::Test {
 protected:
  // Declared before the chooser, which is built on it: members are made in this order and
  // destroyed in reverse.
  FakeOpenFileDialog dialog_;
  VideoFileChooser chooser_{dialog_};
};

TEST_F(VideoFileChooserTest, NewChooserAsksWithItsDefaults) {
  EXPECT_EQ(chooser_.Owner(), nullptr);
  EXPECT_EQ(chooser_.Title(), QStringLiteral("Mobirel"));
  EXPECT_EQ(chooser_.FilterIndex(), 0);
  EXPECT_EQ(chooser_.Flags(), 0u);
  const OpenFileRequest request = chooser_.BuildRequest(QString());
  EXPECT_EQ(request.owner, nullptr);
  // The switches enter when the request is built; the chooser's own Flags() is still 0.
  EXPECT_EQ(request.flags, 0x1004u);
  EXPECT_EQ(request.initialDir, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  EXPECT_TRUE(request.filters.empty());
}

TEST_F(VideoFileChooserTest, ConfirmedFileComesBackWithWhatTheDialogReturned) {
  QWidget owner;
  chooser_.SetOwner(&owner);
  chooser_.SetFilter(QStringLiteral("A|*.a|Videos AVI |*.avi"));
  chooser_.SetFilterIndex(2);
  chooser_.SetTitle(QStringLiteral("Titre"));
  // The flags are the default 0x1004 with the read-only bit 0x1 added, as if the user had ticked
  // it.
  dialog_.answer = OpenFileAnswer{QStringLiteral("/v/chute.avi"), 2, 0x1005, std::nullopt};

  // Goes in as the suggested name and comes back as the chosen path.
  QString filename = QStringLiteral("start.avi");
  QString title;
  ASSERT_TRUE(chooser_.ChooseWithPreview(filename, title));

  ASSERT_EQ(dialog_.requests.size(), 1u);
  const OpenFileRequest& asked = dialog_.requests[0];
  EXPECT_EQ(asked.owner, &owner);
  EXPECT_EQ(asked.title, QStringLiteral("Titre"));
  EXPECT_EQ(asked.filterIndex, 2);
  EXPECT_EQ(asked.fileName, QStringLiteral("start.avi"));
  EXPECT_EQ(asked.filters.size(), 2u);

  EXPECT_EQ(filename, QStringLiteral("/v/chute.avi"));
  EXPECT_EQ(title, QStringLiteral("chute.avi"));
  EXPECT_EQ(chooser_.Flags(), 0x1005u);
  // The index counts from 1, so 2 is the second pair. The filter shrinks to that pair, with a NUL
  // between description and pattern.
  EXPECT_EQ(chooser_.FilterIndex(), 2);
  EXPECT_EQ(chooser_.Filter(), QStringLiteral("Videos AVI ") + QChar(0) + QStringLiteral("*.avi"));

  // A next call starts from the chosen file and keeps the read-only switch it came back with.
  (void)chooser_.ChooseWithPreview(filename, title);
  ASSERT_EQ(dialog_.requests.size(), 2u);
  // The whole path of the file is passed on here, not its folder.
  EXPECT_EQ(dialog_.requests[1].initialDir, QStringLiteral("/v/chute.avi"));
  EXPECT_EQ(dialog_.requests[1].flags & kFlagReadOnly, kFlagReadOnly);
  // The text joined by a NUL must split again into the same pair.
  EXPECT_EQ(dialog_.requests[1].filters,
            (std::vector<FilterPair>{{QStringLiteral("Videos AVI "), QStringLiteral("*.avi")}}));
}

// No answer is set, so the fake dialog cancels. The filter, flags and both texts start with other
// values so that their reset can be seen.
TEST_F(VideoFileChooserTest, CancelLeavesSingleNulTexts) {
  chooser_.SetFilter(QStringLiteral("Videos AVI |*.avi"));
  chooser_.SetFlags(0x8);
  QString filename = QStringLiteral("x");
  QString title = QStringLiteral("y");
  EXPECT_FALSE(chooser_.ChooseWithPreview(filename, title));
  // A text of length one holding the NUL character, which is not equal to an empty QString.
  const QString nul(QChar(0));
  EXPECT_EQ(filename, nul);
  EXPECT_EQ(title, nul);
  EXPECT_EQ(chooser_.Filter(), nul);
  EXPECT_EQ(chooser_.FilterIndex(), -1);
  EXPECT_EQ(chooser_.Flags(), 0u);
}

// The capture rate and readout come with the file they were typed for, and go with a
// cancel.
TEST_F(VideoFileChooserTest, RatesTypedComeWithTheFileOnly) {
  OpenFileAnswer answer{QStringLiteral("/v/chute.mp4"), 1, 0, 240.0};
  answer.readout = 16.5;
  dialog_.answer = answer;
  QString filename;
  QString title;
  ASSERT_TRUE(chooser_.ChooseWithPreview(filename, title));
  EXPECT_EQ(chooser_.CaptureRate(), 240.0);
  EXPECT_EQ(chooser_.Readout(), 16.5);
  // Without an answer the next call is a cancel, which must clear the 240 and 16.5 left by the
  // first file.
  dialog_.answer.reset();
  EXPECT_FALSE(chooser_.ChooseWithPreview(filename, title));
  EXPECT_FALSE(chooser_.CaptureRate());
  EXPECT_FALSE(chooser_.Readout());
}

}  // namespace
}  // namespace mobirel::video
