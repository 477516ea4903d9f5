/*
 * Gets test clips from the make-phone-clip script, reads picture times and decoded pictures of a
 * video through ffprobe and ffmpeg, and measures a disc's motion in them. Decoded pictures pass
 * through a folder: FfmpegBmpPictures must fill it before FfmpegBmpPicture can load them one by
 * one, which avoids holding a whole clip in memory. DiscCentre turns a picture into a position,
 * and QuadraticFit fits a parabola to such values over time. The external programs all run through
 * RunTool, so each has a time limit.
 */
#include "support/PhoneClips.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>

#include "support/FixtureVideos.h"

namespace mobirel::testing {
namespace {

// Each command of the script has two minutes; the slowest clip takes seconds.
constexpr int kScriptTimeLimitMs = 300000;
constexpr int kToolTimeLimitMs = 120000;

}  // namespace

// The script answers in two ways: it prints the clip's path on standard output and writes the
// numbers of the fall to a file named after the kind, with the ending .fall, in the same folder.
// Both must be there for a clip to be returned.
std::optional<PhoneClip> MakePhoneClip(const QString& folder, const QString& kind) {
  const QString script =
      QDir(QStringLiteral(MOBIREL_TEST_SUPPORT_DIR)).filePath(QStringLiteral("make-phone-clip"));
  const ToolRun run = RunTool(script, {kind, folder}, kScriptTimeLimitMs);
  if (!run.finished || run.exitCode != 0) {
    std::fprintf(stderr, "make-phone-clip %s failed: %s\n", qPrintable(kind),
                 run.complaint.constData());
    return std::nullopt;
  }
  PhoneClip clip;
  clip.path = QString::fromLocal8Bit(run.output).trimmed();
  QFile fall(QDir(folder).filePath(kind + QStringLiteral(".fall")));
  if (!fall.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make-phone-clip %s wrote no fall\n", qPrintable(kind));
    return std::nullopt;
  }
  // Collapsing line breaks and repeated spaces first makes the split give one entry per number. An
  // empty file yields a single empty entry and fails the count below.
  const QStringList numbers =
      QString::fromLatin1(fall.readAll()).simplified().split(QLatin1Char(' '));
  if (numbers.size() != 5 || !QFile::exists(clip.path)) {
    std::fprintf(stderr, "make-phone-clip %s wrote an unreadable fall\n", qPrintable(kind));
    return std::nullopt;
  }
  // The numbers are taken in file order, so the script and the members of fall must agree on it.
  clip.fall = {numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(),
               numbers[3].toDouble(), numbers[4].toDouble()};
  return clip;
}

// Asks for one line per picture holding the bare time in seconds; p=0 leaves out the section name
// that would otherwise come first.
std::optional<std::vector<double>> FfprobePictureTimes(const QString& path, QString& complaint) {
  const ToolRun run =
      RunTool(QStringLiteral("ffprobe"),
              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
               QStringLiteral("v:0"), QStringLiteral("-show_entries"),
               QStringLiteral("frame=best_effort_timestamp_time"), QStringLiteral("-of"),
               QStringLiteral("csv=p=0"), path},
              kToolTimeLimitMs);
  if (!run.finished || run.exitCode != 0) {
    complaint = QStringLiteral("ffprobe failed: ") + QString::fromLocal8Bit(run.complaint);
    return std::nullopt;
  }
  std::vector<double> times;
  for (const QString& line : QString::fromLatin1(run.output).split(QLatin1Char('\n'))) {
    // Side data sections may leave empty fields after the value.
    const QString value = line.section(QLatin1Char(','), 0, 0).trimmed();
    // The output ends in a newline, so the last piece of the split is empty and is no picture.
    if (value.isEmpty())
      continue;
    bool ok = false;
    times.push_back(value.toDouble(&ok));
    // A picture without a timestamp is printed as N/A, which fails the conversion; the whole list
    // is then given up, since a gap would shift later times against their pictures.
    if (!ok) {
      complaint = QStringLiteral("ffprobe gave the time '%1'").arg(value);
      return std::nullopt;
    }
  }
  return times;
}

// The output options strip the section wrapper and the key, leaving the value alone on its line.
// An empty result can mean that ffprobe failed or that it printed nothing for the entry.
QString FfprobeStreamEntry(const QString& path, const QString& entry) {
  const ToolRun run = RunTool(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
       QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=") + entry,
       QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path},
      kToolTimeLimitMs);
  if (!run.finished || run.exitCode != 0)
    return {};
  return QString::fromLatin1(run.output).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Returns how many pictures were written, numbered from 1.bmp. The folder must hold no numbered
// bitmaps from an earlier run: if 3 pictures are written over an old 5, the count is 5.
std::optional<int> FfmpegBmpPictures(const QString& path, const QString& filters,
                                     const QString& folder, QString& complaint) {
  QStringList args{QStringLiteral("-nostdin"),
                   QStringLiteral("-v"),
                   QStringLiteral("error"),
                   QStringLiteral("-i"),
                   path,
                   QStringLiteral("-map"),
                   QStringLiteral("0:v:0"),
                   QStringLiteral("-fps_mode"),
                   QStringLiteral("passthrough"),
                   QStringLiteral("-sws_flags"),
                   QStringLiteral("bicubic")};
  if (!filters.isEmpty())
    args << QStringLiteral("-vf") << filters;
  args << QStringLiteral("-pix_fmt") << QStringLiteral("bgr24") << QStringLiteral("-f")
       << QStringLiteral("image2") << QDir(folder).filePath(QStringLiteral("%d.bmp"));
  const ToolRun run = RunTool(QStringLiteral("ffmpeg"), args, kToolTimeLimitMs);
  if (!run.finished || run.exitCode != 0) {
    complaint = QStringLiteral("ffmpeg could not decode the file: ") +
                QString::fromLocal8Bit(run.complaint);
    return std::nullopt;
  }
  int count = 0;
  // Counts up to the first missing number, relying on ffmpeg to number its files without gaps.
  while (QFile::exists(QDir(folder).filePath(QStringLiteral("%1.bmp").arg(count + 1))))
    ++count;
  return count;
}

// Here k counts from 0 and the files from 1, so picture 0 is 1.bmp. A null image means the file is
// missing or unreadable.
QImage FfmpegBmpPicture(const QString& folder, int k) {
  QImage picture;
  if (!picture.load(QDir(folder).filePath(QStringLiteral("%1.bmp").arg(k + 1)), "BMP"))
    return {};
  return picture.convertToFormat(QImage::Format_RGB888);
}

// Finds the centre as the mean of pixel positions weighted by how far each pixel's green has moved
// from the background to the disc. The two colours must therefore differ in green; otherwise there
// is no result.
std::optional<QPointF> DiscCentre(const QImage& picture, QColor disc, QColor background) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB888);
  const double span = background.green() - disc.green();
  if (span == 0)
    return std::nullopt;
  double total = 0, sumX = 0, sumY = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      // With background green 200 and disc green 40, a pixel of 120 has a share of 80 / 160 = 0.5.
      // For a disc lighter than the background both differences change sign, and the share stays
      // positive.
      const double share = (background.green() - row[3 * x + 1]) / span;
      // Below a tenth is the coder's noise on the background.
      if (share < 0.1)
        continue;
      // Coding can push a pixel past the disc's own colour; the cap keeps it from counting as more
      // than one whole pixel.
      const double weight = std::min(share, 1.0);
      total += weight;
      // Positions are pixel centres, matching the coordinates DiscPicture draws in: columns 10 and
      // 11 at equal weight average to 11.0, the edge between them.
      sumX += weight * (x + 0.5);
      sumY += weight * (y + 0.5);
    }
  }
  if (total == 0)
    return std::nullopt;
  return QPointF(sumX / total, sumY / total);
}

// Returns the least-squares coefficients in the order constant, linear, quadratic. Times 0, 1, 2
// with values 1, 2, 5 give 1, 0, 1, that is 1 + t * t.
std::optional<std::vector<double>> QuadraticFit(const std::vector<double>& times,
                                                const std::vector<double>& values) {
  if (times.size() != values.size() || times.size() < 3)
    return std::nullopt;
  // Normal equations of the three coefficients, solved by Cramer's rule.
  double s[5] = {0, 0, 0, 0, 0}, r[3] = {0, 0, 0};
  for (std::size_t k = 0; k < times.size(); ++k) {
    double power = 1;
    // s[p] gathers the sum of t to the power p, and r[p] the same sum weighted by the values. For
    // the example above, s is 3, 3, 5, 9, 17 and r is 8, 12, 22.
    for (int p = 0; p < 5; ++p) {
      s[p] += power;
      if (p < 3)
        r[p] += power * values[k];
      power *= times[k];
    }
  }
  const auto det3 = [](double a, double b, double c, double d, double e, double f, double g,
                       double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  };
  const double det = det3(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]);
  // Three distinct times are needed to fix a parabola; times 1, 1, 1 make every s equal to 3 and
  // the determinant 0.
  if (det == 0)
    return std::nullopt;
  // For each coefficient, r takes the place of the matching column of the matrix; in the example
  // the three determinants are 4, 0 and 4, over det = 4.
  return std::vector<double>{det3(r[0], s[1], s[2], r[1], s[2], s[3], r[2], s[3], s[4]) / det,
                             det3(s[0], r[0], s[2], s[1], r[1], s[3], s[2], r[2], s[4]) / det,
                             det3(s[0], s[1], r[0], s[1], s[2], r[1], s[2], s[3], r[2]) / det};
}

}  // namespace mobirel::testing
