/*
 * Runs the make-readout-clip script through RunTool and turns its two products, a clip and a JSON
 * sidecar, into one ReadoutClip. The tool's output names the clip, and the sidecar is looked for
 * beside it under the same base name. Each failure on the way prints a line on stderr and gives
 * nullopt, so a returned clip has at least one picture, and its stored height and scale are above
 * zero.
 */
#include "support/ReadoutClips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "support/FixtureVideos.h"

namespace mobirel::testing {
namespace {

// Each command of the script has two minutes; a clip takes seconds.
constexpr int kScriptTimeLimitMs = 300000;

// A missing or non-numeric entry reads as 0, so an absent size becomes 0 x 0 rather than an error.
FrameSize SizeOf(const QJsonValue& value) {
  return {value[QStringLiteral("width")].toInt(), value[QStringLiteral("height")].toInt()};
}

}  // namespace

std::optional<ReadoutClip> MakeReadoutClip(const QString& folder, const QString& kind,
                                           double readoutMs) {
  const QString script =
      QDir(QStringLiteral(MOBIREL_TEST_SUPPORT_DIR)).filePath(QStringLiteral("make-readout-clip"));
  // Seventeen significant digits carry any double through text unchanged, so the argument names
  // exactly the readout asked for.
  const ToolRun run =
      RunTool(script, {kind, QString::number(readoutMs, 'g', 17), folder}, kScriptTimeLimitMs);
  if (!run.finished || run.exitCode != 0) {
    std::fprintf(stderr, "make-readout-clip %s failed: %s\n", qPrintable(kind),
                 run.complaint.constData());
    return std::nullopt;
  }
  ReadoutClip clip;
  clip.path = QString::fromLocal8Bit(run.output).trimmed();
  const QFileInfo info(clip.path);
  // completeBaseName drops only the last suffix: fall.a.mp4 is paired with fall.a.json.
  QFile sidecar(info.dir().filePath(info.completeBaseName() + QStringLiteral(".json")));
  if (!info.exists() || !sidecar.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make-readout-clip %s wrote no clip or no sidecar\n", qPrintable(kind));
    return std::nullopt;
  }
  const QJsonObject drawn = QJsonDocument::fromJson(sidecar.readAll()).object();
  clip.readoutMs = drawn[QStringLiteral("readoutMs")].toDouble();
  clip.stored = SizeOf(drawn[QStringLiteral("stored")]);
  clip.rotation = drawn[QStringLiteral("rotation")].toInt();
  clip.upright = SizeOf(drawn[QStringLiteral("upright")]);
  clip.pixelsPerMetre = drawn[QStringLiteral("pixelsPerMetre")].toDouble();
  clip.g = drawn[QStringLiteral("g")].toDouble();
  for (const QJsonValue& picture : drawn[QStringLiteral("pictures")].toArray()) {
    clip.pictures.push_back(
        {picture[QStringLiteral("time")].toDouble(), picture[QStringLiteral("x")].toDouble(),
         picture[QStringLiteral("y")].toDouble(), picture[QStringLiteral("row")].toDouble(),
         picture[QStringLiteral("seen")].toDouble()});
  }
  // Text that is not JSON gives an empty object and absent keys read as 0, so an unusable sidecar
  // first shows here.
  if (clip.pictures.empty() || clip.stored.height <= 0 || clip.pixelsPerMetre <= 0) {
    std::fprintf(stderr, "make-readout-clip %s wrote an unreadable sidecar\n", qPrintable(kind));
    return std::nullopt;
  }
  return clip;
}

}  // namespace mobirel::testing
