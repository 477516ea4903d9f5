#pragma once

// Test videos made at test time with the ffmpeg command line, from pictures the test can
// predict, plus helpers that alter a made file's headers the way other writers do, and
// ffmpeg's own decoding of a video, the reference the AVI layer is held to.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace mobirel::testing {

struct FixtureRecipe {
  // ffmpeg encoder name: "rawvideo" (bgr24), "mjpeg", "mpeg4", "ffv1" or any other.
  QString codec = QStringLiteral("rawvideo");
  int width = 64;
  int height = 48;
  int frames = 6;
  int fps = 25;
  // MPEG-4 only: allow two B-frames between references.
  bool bframes = false;
  // An audio stream is written before the video stream (the video becomes stream 1).
  bool audioFirst = false;
  // Only an audio stream, no video at all.
  bool audioOnly = false;
  // A second video stream follows the first; its pictures are the first's, negated.
  bool twoVideoStreams = false;
  // Positions written as zero-length chunks (repeat of the previous picture). Position 0
  // cannot be dropped, nor trailing positions (the muxer writes a gap only before a frame).
  std::vector<int> dropFrames;
  // Custom painter of source picture k; the built-in pattern when empty.
  std::function<QImage(int)> frame;
};

// Source picture k (Format_RGB888): the custom painter's, or a gradient with a magenta
// square whose position changes with k.
[[nodiscard]] QImage FixtureFrame(const FixtureRecipe& recipe, int k);

// A plain picture with one hard-edged disc of `radius` pixels centred on `centre`, the
// marker a tracking test follows; a centre on pixel corners gives a disc whose pixel
// centres average exactly to it.
[[nodiscard]] QImage DiscPicture(QSize size, QColor background, QColor disc, QPointF centre,
                                 double radius = 6.0);

// What position k of the made file must show: the source picture of k, or for a dropped
// position the last source picture written before it.
[[nodiscard]] QImage ExpectedFrame(const FixtureRecipe& recipe, int k);

// Writes folder/name and returns its path; nullopt (with ffmpeg's complaint printed on
// stderr) when ffmpeg fails or does not finish within a minute.
[[nodiscard]] std::optional<QString> MakeAvi(const QString& folder, const QString& name,
                                             const FixtureRecipe& recipe);

enum class StreamHeaderField { Scale, Rate, Start, Length };

// The following edit the first video stream's headers in place ('strh' whose type is
// 'vids' and the 'strf' after it); false when the file has none or cannot be written.
[[nodiscard]] bool PatchStreamHeader(const QString& path, StreamHeaderField field,
                                     std::uint32_t value);
[[nodiscard]] bool PatchFrameRect(const QString& path, std::int16_t left, std::int16_t top,
                                  std::int16_t right, std::int16_t bottom);
// biHeight of the stream format, whose sign gives the stored row order: ffmpeg writes raw
// frames top-down (negative); the positive value declares the same rows bottom-up.
[[nodiscard]] bool PatchFormatHeight(const QString& path, std::int32_t height);
// Both the stream header's handler and the format's compression, e.g. "XXXX".
[[nodiscard]] bool PatchFourcc(const QString& path, const char (&fourcc)[5]);
[[nodiscard]] bool Truncate(const QString& path, qint64 bytes);
// Overwrites the data of the k-th chunk of the first video stream in 'movi' (zero-length
// chunks count) with the byte fill, keeping its size; false when there is no such chunk.
// Copies the MJPEG `video` into the Matroska file `mkv` under a codec name no decoder
// knows ("V_MJPEQ"): a video every reader opens and none can decode. False when it cannot.
[[nodiscard]] bool MakeUndecodableMatroska(const QString& video, const QString& mkv);
[[nodiscard]] bool OverwriteFrameChunk(const QString& path, int k, char fill);

// A packed 24-bit bitmap (40-byte header, rows padded to 4 bytes, bottom-up when biHeight
// is positive) as a Format_RGB888 image; null image when the bytes are not such a bitmap.
[[nodiscard]] QImage PackedBitmapToImage(std::span<const std::uint8_t> bitmap);

// Mean absolute difference per channel between two pictures of the same size; a large
// value when the sizes differ.
[[nodiscard]] double MeanAbsDiff(const QImage& a, const QImage& b);

// What a helper program did: whether it ended by itself within its time limit, its exit
// code, and what it printed on each channel.
struct ToolRun {
  bool finished = false;
  int exitCode = -1;
  QByteArray output;
  QByteArray complaint;
};

// Runs `program` with `arguments`, its standard input closed, and kills it when it has
// not ended within timeLimitMs (finished then false).
[[nodiscard]] ToolRun RunTool(const QString& program, const QStringList& arguments,
                              int timeLimitMs = 60000);

// Writes folder/name with the ffmpeg command line: `frames` pictures of its moving,
// many-coloured testsrc2 pattern of `size` at 25 per second, encoded with the output
// options `encoder` (e.g. {"-c:v", "mjpeg", "-pix_fmt", "yuvj444p"}). Returns its path;
// nullopt, with ffmpeg's complaint printed on stderr, when ffmpeg fails or does not
// finish within a minute.
[[nodiscard]] std::optional<QString> MakePatternAvi(const QString& folder, const QString& name,
                                                    QSize size, int frames,
                                                    const QStringList& encoder);

// Every picture of the first video stream of `path` as ffmpeg's own command line decodes
// and converts it to bgr24 (its default bicubic scaler, no scaling), one image per decoded
// picture in display order, none repeated or left out for timestamps; Format_RGB888.
// nullopt, with the reason in `complaint`, when ffmpeg fails, does not finish within a
// minute, or delivers pictures of another size than `size`.
[[nodiscard]] std::optional<std::vector<QImage>> FfmpegBgrFrames(const QString& path, QSize size,
                                                                 QString& complaint);

// Screen pixels 0x00BBGGRR, rows from the top, as a Format_RGB888 image; null image when
// there are not width x height of them.
[[nodiscard]] QImage ScreenPixelsToImage(std::span<const std::uint32_t> pixels, QSize size);

// Where a sequence of delivered pictures first departs from the reference: the number
// of pictures that differ by more than the tolerance (mean absolute difference per
// channel; 0 asks for equal pixels), the first of them and its difference.
struct FrameAgreement {
  int compared = 0;
  int differing = 0;
  int firstDiffering = -1;
  double firstDifference = 0;
};

// Compares picture k of `delivered` with reference[k] for every k of the reference.
[[nodiscard]] FrameAgreement CompareFrames(const std::vector<QImage>& reference,
                                           const std::function<QImage(int)>& delivered,
                                           double tolerance);

}  // namespace mobirel::testing
