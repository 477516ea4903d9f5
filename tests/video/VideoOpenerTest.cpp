// Which reader takes a file: the opening for the pictures and the description must make
// the same choice, by the file's content and never by its name.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "support/FixtureVideos.h"
#include "video/FfmpegAviLibrary.h"
#include "video/VideoOpener.h"

namespace mobirel::video {
namespace {

// Writes `content` to folder/name; the path, or empty when it cannot be written.
QString Written(const QString& folder, const char* name, const QByteArray& content) {
  const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
    return {};
  return path;
}

// A video made by ffmpeg as `madeAs` (its extension chooses the container), then renamed.
QString Renamed(const QString& folder, const char* madeAs, const char* name) {
  const std::optional<QString> made = mobirel::testing::MakePatternAvi(
      folder, QString::fromLatin1(madeAs), QSize(64, 48), 3, {"-c:v", "mjpeg"});
  const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
  if (!made || !QFile::rename(*made, path))
    return {};
  return path;
}

struct ReaderRow {
  const char* name;
  std::function<QString(const QString& folder)> make;
  // The container the opened file describes; empty for a file no reader opens.
  std::optional<ContainerKind> container;
  // For a file no reader opens: whether its failure was the AVI reader's.
  bool failsAsAvi = false;
};

void PrintTo(const ReaderRow& row, std::ostream* out) {
  *out << row.name;
}

class ReaderChoiceTest : public ::testing::TestWithParam<ReaderRow> {
 protected:
  QTemporaryDir dir_;
  FfmpegAviLibrary library_;
};

TEST_P(ReaderChoiceTest, IsTheSameForThePicturesAndTheDescription) {
  const ReaderRow& row = GetParam();
  ASSERT_TRUE(dir_.isValid());
  const QString path = row.make(dir_.path());
  ASSERT_FALSE(path.isEmpty()) << "the fixture could not be made";

  SequenceOpening opening = OpenPictureSequence(library_, path, {});
  const std::optional<VideoDescription> description = DescribeVideo(library_, path);
  if (!row.container) {
    const auto* failure = std::get_if<SequenceFailure>(&opening);
    ASSERT_NE(failure, nullptr) << "a reader opened it";
    EXPECT_EQ(failure->kind, OpeningFailureKind::FileError);
    EXPECT_EQ(failure->avi, row.failsAsAvi);
    EXPECT_FALSE(description);
    return;
  }
  const auto* sequence = std::get_if<std::unique_ptr<PictureSequence>>(&opening);
  ASSERT_NE(sequence, nullptr) << "no reader opened it";
  EXPECT_EQ((*sequence)->Description().container, *row.container);
  ASSERT_TRUE(description);
  EXPECT_EQ(description->container, *row.container);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReaderChoiceTest,
    ::testing::Values(
        ReaderRow{"AviNamedMp4",
                  [](const QString& f) { return Renamed(f, "made.avi", "clip.mp4"); },
                  ContainerKind::Avi},
        ReaderRow{"Mp4NamedAvi",
                  [](const QString& f) { return Renamed(f, "made.mp4", "clip.avi"); },
                  ContainerKind::Mp4},
        ReaderRow{"MatroskaNamedAvi",
                  [](const QString& f) { return Renamed(f, "made.mkv", "clip.avi"); },
                  ContainerKind::Matroska},
        // It begins as AVI does: the AVI reader keeps it and says why, FFmpeg never sees it.
        ReaderRow{"AviHeaderAloneNamedMp4",
                  [](const QString& f) {
                    return Written(f, "cut.mp4", QByteArray("RIFF\x24\0\0\0AVI LIST", 16));
                  },
                  std::nullopt, true},
        ReaderRow{"RiffWaveNamedAvi",
                  [](const QString& f) {
                    return Written(f, "sound.avi", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
                  },
                  std::nullopt, false},
        ReaderRow{"TextNamedMkv",
                  [](const QString& f) {
                    return Written(f, "notes.mkv", "Mesures du 3 mars : chute libre.\n");
                  },
                  std::nullopt, false}),
    [](const ::testing::TestParamInfo<ReaderRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
