// The frame images of the import on a disk that fills up: the import stops at the first
// image the disk refuses, says so with the reason, and counts only the images written
// whole; and the room the images need is told the French way before any is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/RecordingDialogs.h"
#include "support/SmallDisk.h"
#include "video/FakeAviLibrary.h"
#include "video/FakeOpenFileDialog.h"
#include "video/ImportMessages.h"
#include "video/PictureGeometry.h"
#include "video/VideoImport.h"

namespace mobirel::video {
namespace {

TEST(FullDiskImport, StopsAtTheFirstImageTheDiskRefusesAndCountsOnlyWholeOnes) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString images = temp.filePath("Images");
  ASSERT_TRUE(QDir().mkpath(images));
  const QString folder = images + '/';
  mobirel::testing::SmallDisk disk;
  // Each image of 2 x 2 pixels takes a page of the tmpfs: a few fit, not forty.
  disk.tmpfsSize = "64k";
  disk.folder = images;
  const mobirel::testing::ChildOutcome outcome = mobirel::testing::RunOnSmallDisk(disk, [&] {
    testing::FakeAviLibrary library;
    library.video.length = 40;
    testing::FakeOpenFileDialog chooser;
    chooser.answer = OpenFileAnswer{temp.filePath("chute.avi"), 1, 0x1004, std::nullopt};
    RecordingDialogs dialogs;
    const ImportContext context{library, chooser, dialogs, folder, nullptr, {}, std::nullopt};
    // The free space is asked of the disk itself: the images' bytes seem to fit.
    const ImportedVideo imported = ImportVideo(context);
    QByteArray seen = QByteArray::number(imported.frameCount) + '\0';
    for (const RecordingDialogs::Shown& shown : dialogs.shown)
      seen += shown.text.toUtf8() + '\n';
    seen += '\0';
    for (const QFileInfo& file : QDir(images).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
      seen += file.fileName().toUtf8() + ' ' + QByteArray::number(file.size()) + '\n';
    return seen;
  });
  if (!outcome.skipped.isEmpty())
    GTEST_SKIP() << outcome.skipped.toStdString();
  ASSERT_TRUE(outcome.finished);
  const QList<QByteArray> fields = outcome.output.split('\0');
  ASSERT_EQ(fields.size(), 3);
  const int count = fields[0].toInt();
  ASSERT_GT(count, 0);
  ASSERT_LT(count, 40) << "the disk was not filled";
  EXPECT_EQ(QString::fromUtf8(fields[1]).toStdString(),
            (kWriteErrorMessage + '\n' + QDir::toNativeSeparators(FrameImagePath(folder, count)) +
             " : plus de place sur le disque.\n")
                .toStdString());
  // Images 0 .. count - 1, each whole; no part of image `count`, no temporary.
  QStringList expected;
  for (int n = 0; n < count; ++n)
    expected << QString::number(n) + ".bmp 70";
  QStringList listed = QString::fromUtf8(fields[2]).split('\n', Qt::SkipEmptyParts);
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed.join(' ').toStdString(), expected.join(' ').toStdString());
}

struct RoomCase {
  const char* name;
  std::uint64_t needed;
  std::uint64_t free;
  const char* message;
  friend void PrintTo(const RoomCase& c, std::ostream* out) { *out << c.name; }
};

constexpr std::uint64_t kMo = 1024 * 1024;
constexpr std::uint64_t kGo = 1024 * kMo;

class RoomMessage : public ::testing::TestWithParam<RoomCase> {};

// French figures in every locale, what is needed rounded up and what is free rounded down.
TEST_P(RoomMessage, IsWrittenTheFrenchWay) {
  EXPECT_EQ(DiskSpaceMessage(GetParam().needed, GetParam().free).toStdString(),
            std::string(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RoomMessage,
    ::testing::Values(
        // A 10 s 1080p60 phone clip into a 1600 x 1000 window: 600 images of 1600 x 900.
        RoomCase{"PhoneClipInAWindow", 600 * BmpFileBytes(PixelSize{1600, 900}),
                 1288490188 /* 1.2 Go */,
                 "Les images de cette vidéo demandent 2,5 Go ; il reste 1,2 Go sur le disque."},
        RoomCase{"Megabytes", 850 * kMo - 10, 10 * kMo + 10,
                 "Les images de cette vidéo demandent 850 Mo ; il reste 10 Mo sur le disque."},
        RoomCase{"GigabytesAgainstMegabytes", 3 * kGo + 1, 700 * kMo,
                 "Les images de cette vidéo demandent 3,1 Go ; il reste 700 Mo sur le disque."},
        RoomCase{"NothingFree", 1000, 0,
                 "Les images de cette vidéo demandent 1 Mo ; il reste 0 Mo sur le disque."}),
    [](const ::testing::TestParamInfo<RoomCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace mobirel::video
