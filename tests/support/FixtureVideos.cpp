/*
 * Makes small test videos by piping drawn pictures into the ffmpeg command line, edits bytes of
 * finished files in place, and turns decoded output back into QImages for comparison. MakeAvi and
 * ExpectedFrame both draw through FixtureFrame, so the picture fed to the encoder and the one a
 * test expects come from the same code. The header patchers share PatchVideoHeader, which finds
 * the chunk again on each call, so a file must be made before it is patched. FfmpegBgrFrames
 * decodes through RunTool and PackedBitmapToImage, and its result can serve as the reference for
 * CompareFrames. Calls share no state except the files on disk.
 */
#include "support/FixtureVideos.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mobirel::testing {
namespace {

// Milliseconds for a whole ffmpeg run: once the program has started, later waits get what is left
// of this, not a fresh minute.
constexpr int kFfmpegTimeLimitMs = 60000;

bool IsDropped(const FixtureRecipe& recipe, int k) {
  return std::find(recipe.dropFrames.begin(), recipe.dropFrames.end(), k) !=
         recipe.dropFrames.end();
}

// Builds a select filter that rejects the listed pictures: dropFrames {2, 4} gives
// select='not(eq(n\,2)+eq(n\,4))', where n counts input pictures from 0. The sum is nonzero on a
// listed picture, so not() yields 0 and the picture is left out. The list must not be empty, which
// is why FfmpegArguments uses the null filter in that case.
QString SelectKeptFrames(const FixtureRecipe& recipe) {
  QStringList terms;
  for (int k : recipe.dropFrames)
    terms << QStringLiteral("eq(n\\,%1)").arg(k);
  return QStringLiteral("select='not(%1)'").arg(terms.join(QLatin1Char('+')));
}

// The pixel format is fixed per encoder so that results don't hang on ffmpeg's own choice; bgr0
// lets ffv1 store RGB without a lossy trip through YUV. An encoder not named here gets no
// -pix_fmt, and ffmpeg then picks a format.
QStringList CodecArguments(const FixtureRecipe& recipe) {
  QStringList args{QStringLiteral("-c:v"), recipe.codec};
  if (recipe.codec == QLatin1String("rawvideo"))
    args << QStringLiteral("-pix_fmt") << QStringLiteral("bgr24");
  else if (recipe.codec == QLatin1String("mjpeg"))
    args << QStringLiteral("-pix_fmt") << QStringLiteral("yuvj420p") << QStringLiteral("-q:v")
         << QStringLiteral("2");
  else if (recipe.codec == QLatin1String("mpeg4"))
    args << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-q:v")
         << QStringLiteral("2") << QStringLiteral("-bf") << QString::number(recipe.bframes ? 2 : 0);
  else if (recipe.codec == QLatin1String("ffv1"))
    args << QStringLiteral("-pix_fmt") << QStringLiteral("bgr0");
  return args;
}

// The order of arguments matters: ffmpeg applies options to the next file named, so input options
// stand before their -i and encoder options just before the output path.
QStringList FfmpegArguments(const FixtureRecipe& recipe, const QString& path) {
  // The cast avoids integer division: 6 frames at 25 per second give "0.240", where 6 / 25 would
  // give 0 and no audio.
  const QString seconds = QString::number(double(recipe.frames) / recipe.fps, 'f', 3);
  const QStringList audioInput{QStringLiteral("-f"), QStringLiteral("lavfi"),
                               QStringLiteral("-t"), seconds,
                               QStringLiteral("-i"), QStringLiteral("anullsrc=r=8000:cl=mono")};
  const QStringList audioCodec{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
  // Standard input carries the pictures, so -nostdin keeps ffmpeg from reading it as keyboard
  // commands; -y replaces an existing file without asking.
  QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                   QStringLiteral("-y")};
  if (recipe.audioOnly)
    return args + audioInput + audioCodec + QStringList{path};

  args << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt")
       << QStringLiteral("bgr24") << QStringLiteral("-s")
       << QStringLiteral("%1x%2").arg(recipe.width).arg(recipe.height)
       << QStringLiteral("-framerate") << QString::number(recipe.fps) << QStringLiteral("-i")
       << QStringLiteral("pipe:0");
  // The silence is the second input whatever its place in the output, hence the stream name 1:a
  // below.
  if (recipe.audioFirst)
    args << audioInput;

  // With no drops and one stream the graph is [0:v]null[v0]. With picture 2 dropped and two
  // streams it is [0:v]select='not(eq(n\,2))',split[v0][w];[w]negate[v1].
  QString graph = QStringLiteral("[0:v]");
  graph += recipe.dropFrames.empty() ? QStringLiteral("null") : SelectKeptFrames(recipe);
  if (recipe.twoVideoStreams)
    graph += QStringLiteral(",split[v0][w];[w]negate[v1]");
  else
    graph += QStringLiteral("[v0]");
  args << QStringLiteral("-filter_complex") << graph;
  // Output streams are numbered in the order of the -map options, so mapping the audio here,
  // before [v0], is what makes it stream 0.
  if (recipe.audioFirst)
    args << QStringLiteral("-map") << QStringLiteral("1:a");
  args << QStringLiteral("-map") << QStringLiteral("[v0]");
  if (recipe.twoVideoStreams)
    args << QStringLiteral("-map") << QStringLiteral("[v1]");
  // Passthrough keeps the timestamps of the remaining pictures. A constant-rate output would fill
  // the hole with a repeated picture, and no empty chunk would be written.
  if (!recipe.dropFrames.empty())
    args << QStringLiteral("-fps_mode") << QStringLiteral("passthrough");
  args << CodecArguments(recipe);
  if (recipe.audioFirst)
    args << audioCodec;
  return args << path;
}

// Copies the picture row by row because QImage pads scan lines to 4 bytes while rawvideo expects
// none: a picture 5 pixels wide has 15 bytes of data in a 16-byte line. A custom painter must
// return pictures of the recipe's size, since rows are read by the recipe's width and height.
QByteArray RawBgrFrame(const FixtureRecipe& recipe, int k) {
  const QImage image = FixtureFrame(recipe, k).convertToFormat(QImage::Format_BGR888);
  QByteArray raw;
  const qsizetype rowBytes = qsizetype(recipe.width) * 3;
  raw.reserve(rowBytes * recipe.height);
  for (int y = 0; y < recipe.height; ++y)
    raw.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
  return raw;
}

// Offset of the first 'strh' chunk whose stream type is 'vids', or -1.
qint64 FindVideoStreamHeader(const QByteArray& head) {
  for (qsizetype at = head.indexOf("strh"); at >= 0; at = head.indexOf("strh", at + 4)) {
    // The 64 bytes are the 8-byte chunk header and 56 bytes of data, enough for the rectangle
    // PatchFrameRect writes at offset 48. The stream type is the first field of the data, hence at
    // + 8.
    if (at + 64 <= head.size() && head.mid(at + 8, 4) == "vids")
      return at;
  }
  return -1;
}

// Writes bytes at an offset relative to the first video 'strh' chunk (after its 8-byte
// chunk header), or relative to the 'strf' chunk after it when inFormat is set.
bool PatchVideoHeader(const QString& path, bool inFormat, qint64 offset, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite))
    return false;
  // The headers are searched in the first mebibyte only, which spares reading the picture data.
  const QByteArray head = file.read(1 << 20);
  qint64 at = FindVideoStreamHeader(head);
  if (at < 0)
    return false;
  if (inFormat) {
    const quint32 strhSize = qFromLittleEndian<quint32>(head.constData() + at + 4);
    // RIFF pads a chunk of odd size with one byte that its size field does not count: a size of 56
    // moves on by 64, a size of 57 by 66.
    at += 8 + strhSize + (strhSize & 1);
    if (at + 8 + 40 > head.size() || head.mid(at, 4) != "strf")
      return false;
  }
  // Nothing moves in the file: the bytes replace others within the chunk, whose extent was checked
  // above, so sizes and index offsets stay valid.
  return file.seek(at + 8 + offset) && file.write(bytes) == bytes.size();
}

QByteArray LittleEndian32(std::uint32_t value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

}  // namespace

QImage FixtureFrame(const FixtureRecipe& recipe, int k) {
  if (recipe.frame)
    return recipe.frame(k).convertToFormat(QImage::Format_RGB888);
  // The built-in pattern: red grows from left to right and green from top to bottom, so a flipped,
  // shifted or channel-swapped picture differs from the right one.
  QImage image(recipe.width, recipe.height, QImage::Format_RGB888);
  for (int y = 0; y < recipe.height; ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < recipe.width; ++x) {
      // Scaled so that the last column reaches 255: at width 64, x = 32 gives 32 * 255 / 63 = 129.
      // The max keeps a picture one pixel wide from dividing by zero.
      row[3 * x] = uchar(x * 255 / std::max(1, recipe.width - 1));
      row[3 * x + 1] = uchar(y * 255 / std::max(1, recipe.height - 1));
      row[3 * x + 2] = 64;
    }
  }
  // For 64x48 the side is 16, so left runs modulo 48 and top modulo 32: picture 3 has its square
  // at (21, 15), picture 7 at (1, 3). Positions come round again after 96 pictures at that size.
  // The max in each modulus covers a square as large as the picture.
  const int side = std::max(4, std::min(recipe.width, recipe.height) / 3);
  const int left = (k * 7) % std::max(1, recipe.width - side);
  const int top = (k * 5) % std::max(1, recipe.height - side);
  // The side is at least 4, so in a smaller picture the square must be clipped to stay inside the
  // scan lines.
  for (int y = top; y < std::min(recipe.height, top + side); ++y) {
    uchar* row = image.scanLine(y);
    for (int x = left; x < std::min(recipe.width, left + side); ++x) {
      row[3 * x] = 255;
      row[3 * x + 1] = 0;
      row[3 * x + 2] = 255;
    }
  }
  return image;
}

// Walks back over consecutive drops: with dropFrames {2, 3}, position 3 shows picture 1. The walk
// stops at 0 even if 0 is listed.
QImage ExpectedFrame(const FixtureRecipe& recipe, int k) {
  while (k > 0 && IsDropped(recipe, k))
    --k;
  return FixtureFrame(recipe, k);
}

// Starts ffmpeg, feeds it the pictures in order and waits for its exit under one deadline. Any
// failure on the way clears fed or finished, and the single check at the end reports it.
std::optional<QString> MakeAvi(const QString& folder, const QString& name,
                               const FixtureRecipe& recipe) {
  const QString path = QDir(folder).filePath(name);
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::SeparateChannels);
  ffmpeg.setStandardOutputFile(QProcess::nullDevice());
  ffmpeg.start(QStringLiteral("ffmpeg"), FfmpegArguments(recipe, path));
  QDeadlineTimer deadline(kFfmpegTimeLimitMs);
  bool fed = ffmpeg.waitForStarted(kFfmpegTimeLimitMs);
  for (int k = 0; fed && !recipe.audioOnly && k < recipe.frames; ++k) {
    ffmpeg.write(RawBgrFrame(recipe, k));
    // Drains the pipe before the next picture is drawn, so about one picture at a time waits in
    // memory. The wait fails when ffmpeg has quit early, which ends both loops.
    while (fed && ffmpeg.bytesToWrite() > 0)
      fed = !deadline.hasExpired() &&
            ffmpeg.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())));
  }
  // End of input tells ffmpeg that no more pictures follow; without it ffmpeg would go on waiting
  // and the file would not be completed.
  ffmpeg.closeWriteChannel();
  const bool finished = ffmpeg.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())));
  if (!finished) {
    ffmpeg.kill();
    // Waits for the killed process to end before its error output is read and the QProcess is
    // destroyed.
    ffmpeg.waitForFinished(5000);
  }
  const QByteArray complaint = ffmpeg.readAllStandardError();
  if (!fed || !finished || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0 ||
      !QFile::exists(path)) {
    std::fprintf(stderr, "ffmpeg failed to make %s: %s\n", qPrintable(name), complaint.constData());
    return std::nullopt;
  }
  return path;
}

bool PatchStreamHeader(const QString& path, StreamHeaderField field, std::uint32_t value) {
  // Offsets count from the start of the chunk's data: type, handler and flags take 4 bytes each,
  // priority and language 2 each and initial frames 4, so scale begins at 20.
  qint64 offset = 20;
  switch (field) {
    case StreamHeaderField::Scale:
      offset = 20;
      break;
    case StreamHeaderField::Rate:
      offset = 24;
      break;
    case StreamHeaderField::Start:
      offset = 28;
      break;
    case StreamHeaderField::Length:
      offset = 32;
      break;
  }
  return PatchVideoHeader(path, false, offset, LittleEndian32(value));
}

// The rectangle is four 16-bit values in the order left, top, right, bottom, filling the last 8 of
// the 56 data bytes.
bool PatchFrameRect(const QString& path, std::int16_t left, std::int16_t top, std::int16_t right,
                    std::int16_t bottom) {
  QByteArray bytes(8, '\0');
  qToLittleEndian(left, bytes.data());
  qToLittleEndian(top, bytes.data() + 2);
  qToLittleEndian(right, bytes.data() + 4);
  qToLittleEndian(bottom, bytes.data() + 6);
  return PatchVideoHeader(path, false, 48, bytes);
}

// The cast keeps the bit pattern of a negative height: -48 is stored as the bytes D0 FF FF FF.
bool PatchFormatHeight(const QString& path, std::int32_t height) {
  return PatchVideoHeader(path, true, 8, LittleEndian32(std::uint32_t(height)));
}

// The array parameter accepts literals of exactly four characters, since the fifth element is the
// terminator, which is not written. The format chunk is patched only once the stream header has
// been.
bool PatchFourcc(const QString& path, const char (&fourcc)[5]) {
  const QByteArray bytes(fourcc, 4);
  return PatchVideoHeader(path, false, 4, bytes) && PatchVideoHeader(path, true, 16, bytes);
}

// A size beyond the present end lengthens the file instead.
bool Truncate(const QString& path, qint64 bytes) {
  return QFile::resize(path, bytes);
}

bool MakeUndecodableMatroska(const QString& video, const QString& mkv) {
  const ToolRun remux = RunTool(QStringLiteral("ffmpeg"),
                                {"-nostdin", "-v", "error", "-y", "-i", video, "-c", "copy", mkv});
  if (!remux.finished || remux.exitCode != 0)
    return false;
  QFile file(mkv);
  if (!file.open(QIODevice::ReadWrite))
    return false;
  QByteArray bytes = file.readAll();
  const qsizetype codec = bytes.indexOf("V_MJPEG");
  if (codec < 0)
    return false;
  // The new name has the same 7 bytes as the old one, so the sizes Matroska stores around it
  // remain right.
  bytes.replace(codec, 7, "V_MJPEQ");
  return file.seek(0) && file.write(bytes) == bytes.size();
}

// Walks the chunks after 'movi' by their size fields rather than searching for the chunk name,
// which could also occur by chance inside picture data.
bool OverwriteFrameChunk(const QString& path, int k, char fill) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite))
    return false;
  const QByteArray bytes = file.readAll();
  const qsizetype movi = bytes.indexOf("movi");
  if (movi < 0)
    return false;
  // Stream 0's video chunks are named "00dc" (compressed) or "00db" (uncompressed).
  int seen = 0;
  for (qsizetype at = movi + 4; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
    // A nested list is entered, not skipped: 12 bytes pass its name, size and list type, and the
    // walk goes on with the chunks inside.
    if (id == "LIST") {
      at += 12;
      continue;
    }
    // The index marks the end of the picture data; its entries repeat the chunk names but hold no
    // pictures.
    if (id == "idx1")
      break;
    if (id == "00dc" || id == "00db") {
      if (seen++ == k) {
        if (at + 8 + qint64(size) > bytes.size() || !file.seek(at + 8))
          return false;
        return file.write(QByteArray(qsizetype(size), fill)) == qint64(size);
      }
    }
    // Odd sizes are followed by a pad byte: a chunk of 101 bytes moves on by 8 + 101 + 1 = 110.
    at += 8 + qint64(size) + (size & 1);
  }
  return false;
}

QImage PackedBitmapToImage(std::span<const std::uint8_t> bitmap) {
  if (bitmap.size() < 40)
    return {};
  const auto field32 = [&](std::size_t at) {
    return qFromLittleEndian<qint32>(bitmap.data() + at);
  };
  const qint32 width = field32(4);
  const qint32 height = field32(8);
  const quint16 bitCount = qFromLittleEndian<quint16>(bitmap.data() + 14);
  // The bounds come before any arithmetic on the values: they keep the stride and the total size
  // small, and keep abs away from the most negative 32-bit number, whose negation overflows.
  if (field32(0) != 40 || bitCount != 24 || width <= 0 || height == 0 || width > 1 << 15 ||
      height > 1 << 15 || height < -(1 << 15))
    return {};
  const int rows = std::abs(height);
  // Rounds the row up to a multiple of 4: width 5 gives (15 + 3) & ~3 = 16, width 64 stays at 192.
  const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  if (bitmap.size() < 40 + stride * std::size_t(rows))
    return {};
  QImage image(width, rows, QImage::Format_RGB888);
  for (int y = 0; y < rows; ++y) {
    // A positive height means the bottom row is stored first, so with 48 rows y = 0 reads stored
    // row 47.
    const std::uint8_t* source =
        bitmap.data() + 40 + stride * std::size_t(height > 0 ? rows - 1 - y : y);
    uchar* row = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      // The bitmap stores blue first, Format_RGB888 red first, so the outer two bytes change
      // places.
      row[3 * x] = source[3 * x + 2];
      row[3 * x + 1] = source[3 * x + 1];
      row[3 * x + 2] = source[3 * x];
    }
  }
  return image;
}

double MeanAbsDiff(const QImage& a, const QImage& b) {
  // Real differences cannot exceed 255, so this value fails any sensible tolerance; it also covers
  // null pictures.
  if (a.size() != b.size() || a.isNull())
    return 1e9;
  const QImage left = a.convertToFormat(QImage::Format_RGB888);
  const QImage right = b.convertToFormat(QImage::Format_RGB888);
  double total = 0;
  for (int y = 0; y < left.height(); ++y) {
    const uchar* p = left.constScanLine(y);
    const uchar* q = right.constScanLine(y);
    for (int i = 0; i < left.width() * 3; ++i)
      total += std::abs(int(p[i]) - int(q[i]));
  }
  return total / (double(left.width()) * left.height() * 3);
}

QImage DiscPicture(QSize size, QColor background, QColor disc, QPointF centre, double radius) {
  QImage picture(size, QImage::Format_RGB888);
  picture.fill(background);
  QPainter painter(&picture);
  // Without antialiasing each pixel has either the disc's colour or the background's, and without
  // a pen no outline widens the disc.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(disc);
  painter.drawEllipse(centre, radius, radius);
  return picture;
}

// Callers must look at both finished and exitCode: a program that did not start or was killed
// leaves exitCode at -1, while one that ended by itself with an error has finished set and a
// nonzero code.
ToolRun RunTool(const QString& program, const QStringList& arguments, int timeLimitMs) {
  ToolRun run;
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  // A program that tries to read input meets its end at once instead of waiting until the time
  // limit.
  process.setStandardInputFile(QProcess::nullDevice());
  const QDeadlineTimer deadline(timeLimitMs);
  process.start(program, arguments);
  if (!process.waitForStarted(timeLimitMs)) {
    run.complaint = program.toLocal8Bit() + " did not start";
    return run;
  }
  // Qt collects both output channels during this wait, so a program that prints a lot does not
  // block on a full pipe.
  if (!process.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) {
    process.kill();
    process.waitForFinished(5000);
    run.complaint = process.readAllStandardError() + "\n" + program.toLocal8Bit() +
                    " did not finish within " + QByteArray::number(timeLimitMs) + " ms";
    return run;
  }
  run.finished = process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.output = process.readAllStandardOutput();
  run.complaint = process.readAllStandardError();
  if (!run.finished)
    run.complaint += "\n" + program.toLocal8Bit() + " crashed";
  return run;
}

std::optional<QString> MakePatternAvi(const QString& folder, const QString& name, QSize size,
                                      int frames, const QStringList& encoder) {
  const QString path = QDir(folder).filePath(name);
  // Drawn in RGB: in its own YUV 4:2:0 the pattern rounds odd sizes down.
  QStringList args = QStringLiteral("-nostdin -v error -y -f lavfi -i").split(QLatin1Char(' ')) +
                     QStringList{QStringLiteral("testsrc2=size=%1x%2:rate=25,format=rgb24")
                                     .arg(size.width())
                                     .arg(size.height()),
                                 QStringLiteral("-frames:v"), QString::number(frames)};
  args << encoder << path;
  const ToolRun run = RunTool(QStringLiteral("ffmpeg"), args, kFfmpegTimeLimitMs);
  if (!run.finished || run.exitCode != 0 || !QFile::exists(path)) {
    std::fprintf(stderr, "ffmpeg failed to make %s: %s\n", qPrintable(name),
                 run.complaint.constData());
    return std::nullopt;
  }
  return path;
}

std::optional<std::vector<QImage>> FfmpegBgrFrames(const QString& path, QSize size,
                                                   QString& complaint) {
  // Each picture comes out as one bitmap file on standard output; bicubic is the command
  // line's default scaler, named so that the reference stays put should that change.
  QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                   QStringLiteral("-i"), path};
  args << QStringLiteral(
              "-map 0:v:0 -fps_mode passthrough -sws_flags bicubic -pix_fmt bgr24 -c:v bmp "
              "-f image2pipe pipe:1")
              .split(QLatin1Char(' '));
  const ToolRun run = RunTool(QStringLiteral("ffmpeg"), args, kFfmpegTimeLimitMs);
  if (!run.finished || run.exitCode != 0) {
    complaint = QStringLiteral("ffmpeg could not decode the file: ") +
                QString::fromLocal8Bit(run.complaint);
    return std::nullopt;
  }
  std::vector<QImage> pictures;
  const QByteArray& bytes = run.output;
  constexpr qsizetype kFileHeader = 14;
  // The bitmaps follow one another with nothing between, so the size field of each file header, at
  // byte 2, gives the start of the next. A 64x48 picture takes 14 + 40 + 192 * 48 = 9270 bytes.
  for (qsizetype at = 0; at < bytes.size();) {
    if (bytes.size() - at < kFileHeader || bytes.mid(at, 2) != "BM") {
      complaint = QStringLiteral("ffmpeg's output is not a sequence of bitmaps");
      return std::nullopt;
    }
    const quint32 fileSize = qFromLittleEndian<quint32>(bytes.constData() + at + 2);
    // The size includes the file header; a value no larger than that would make the subtraction
    // below wrap around or the loop stand still.
    if (fileSize <= kFileHeader || fileSize > quint64(bytes.size() - at)) {
      complaint = QStringLiteral("ffmpeg's bitmap %1 is cut short").arg(pictures.size());
      return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData() + at);
    QImage picture = PackedBitmapToImage(
        std::span<const std::uint8_t>(data + kFileHeader, fileSize - kFileHeader));
    // A bitmap that PackedBitmapToImage rejects comes back null, with size 0x0, and is reported
    // here as well.
    if (picture.size() != size) {
      complaint = QStringLiteral("ffmpeg's picture %1 is %2x%3, not %4x%5")
                      .arg(pictures.size())
                      .arg(picture.width())
                      .arg(picture.height())
                      .arg(size.width())
                      .arg(size.height());
      return std::nullopt;
    }
    pictures.push_back(std::move(picture));
    at += qsizetype(fileSize);
  }
  return pictures;
}

QImage ScreenPixelsToImage(std::span<const std::uint32_t> pixels, QSize size) {
  if (size.isEmpty() || pixels.size() != std::size_t(size.width()) * std::size_t(size.height()))
    return {};
  QImage image(size, QImage::Format_RGB888);
  for (int y = 0; y < size.height(); ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < size.width(); ++x) {
      // Red is in the lowest byte: 0x00402010 becomes red 0x10, green 0x20, blue 0x40.
      const std::uint32_t pixel =
          pixels[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)];
      row[3 * x] = uchar(pixel & 0xFF);
      row[3 * x + 1] = uchar((pixel >> 8) & 0xFF);
      row[3 * x + 2] = uchar((pixel >> 16) & 0xFF);
    }
  }
  return image;
}

FrameAgreement CompareFrames(const std::vector<QImage>& reference,
                             const std::function<QImage(int)>& delivered, double tolerance) {
  FrameAgreement agreement;
  for (int k = 0; k < int(reference.size()); ++k) {
    const QImage picture = delivered(k);
    const double difference = MeanAbsDiff(picture, reference[std::size_t(k)]);
    // At tolerance 0 only the delivered picture is converted, so the reference must already be
    // Format_RGB888, as FfmpegBgrFrames returns it. A missing picture, given as a null image,
    // counts as differing from a real one.
    const bool differs =
        tolerance > 0 ? difference > tolerance
                      : picture.convertToFormat(QImage::Format_RGB888) != reference[std::size_t(k)];
    ++agreement.compared;
    // The counter rises only for differing pictures, and its old value of 0 marks the first: if
    // pictures 2 and 5 differ, differing ends at 2 and firstDiffering stays 2.
    if (differs && agreement.differing++ == 0) {
      agreement.firstDiffering = k;
      agreement.firstDifference = difference;
    }
  }
  return agreement;
}

}  // namespace mobirel::testing
