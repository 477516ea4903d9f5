#include "cli/BatchRun.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <variant>

#include "cli/CommandLine.h"
#include "cli/FrameShower.h"
#include "cli/OutputChoice.h"
#include "cli/PictureOutput.h"
#include "cli/StreamInfoJson.h"
#include "cli/SummaryJson.h"
#include "cli/TimedShower.h"
#include "cli/WorkbookOutput.h"
#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "core/MemoryScreen.h"
#include "core/PackedScreen.h"
#include "export/CsvWriter.h"
#include "export/Kinematics.h"
#include "export/MotionFit.h"
#include "picking/ColourPicker.h"
#include "tracking/Analysis.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/TrajectoryOverlay.h"
#include "video/FfmpegTimedVideo.h"
#include "video/FrameTiming.h"
#include "video/ImportMessages.h"
#include "video/VideoOpening.h"

namespace mobirel::cli {
namespace {

// The frames one analysis goes through: first..last, none when `any` is false (an empty
// stream, or one that starts past the 16-bit frame count).
struct AnalysedFrames {
  std::int32_t first = 0;
  std::int32_t last = -1;
  bool any = false;
};

class Run {
 public:
  Run(const Invocation& invocation, BatchEnvironment& environment)
      : invocation_(invocation), env_(environment) {}

  int Info();
  int Analyse();

 private:
  // The video when it is one with its own picture times (not AVI), read from its content;
  // null when it cannot be read so or is AVI.
  [[nodiscard]] std::unique_ptr<video::FfmpegTimedVideo> OpenTimed(
      std::optional<video::PixelSize> box) const;
  int WriteInfo(const StreamFacts& facts);
  int TimedInfo(video::FfmpegTimedVideo& video);
  int AnalyseTimed(video::FfmpegTimedVideo& video, const OutputChoice& output);
  [[nodiscard]] std::variant<ReferenceColour, QString> TakeTimedReference(PackedScreen& screen,
                                                                          TimedShower& shower,
                                                                          std::int32_t first);
  [[nodiscard]] tracking::AnalysisOutcome TrackTimed(PackedScreen& screen, TimedShower& shower,
                                                     const ReferenceColour& reference,
                                                     const AnalysedFrames& frames);
  [[nodiscard]] FrameTiming TimedTiming(const video::VideoFacts& facts,
                                        std::vector<double> times) const;
  [[nodiscard]] video::VideoOpening Open(video::OpeningDepth depth);
  int Fail(const QString& message);
  int FileError() { return Fail(video::FileErrorMessage(path())); }
  int UsageFailure(const std::string& message);
  // Why an output or picture name cannot be used; empty when both can.
  [[nodiscard]] std::optional<std::string> RefusedFileNames(const OutputChoice& output) const;
  // The frames to analyse; warns when the stream runs past the 16-bit frame count.
  [[nodiscard]] AnalysedFrames FramesToAnalyse(const video::OpenedVideo& video);
  [[nodiscard]] std::optional<std::string> RefusedFirstFrame(const video::OpenedVideo& video,
                                                             const AnalysedFrames& frames) const;
  // Follows the point through the opened video and writes every result asked for.
  int Follow(video::OpenedVideo& video, const AnalysedFrames& frames, const OutputChoice& output);
  // The reference colour, shows the first frame to analyse; a failure message otherwise.
  [[nodiscard]] std::variant<ReferenceColour, QString> TakeReference(MemoryScreen& screen,
                                                                     FrameShower& shower,
                                                                     std::int32_t start,
                                                                     const AnalysedFrames& frames);
  [[nodiscard]] tracking::AnalysisOutcome Track(MemoryScreen& screen, FrameShower& shower,
                                                const ReferenceColour& reference,
                                                const AnalysedFrames& frames);
  void WarnIfFull(const tracking::AnalysisOutcome& outcome);
  [[nodiscard]] Measurement MeasurementOf(Trajectory trajectory, const FrameTiming& timing) const;
  [[nodiscard]] exporting::ExportInputs Inputs() const;
  int WriteOutputs(const Measurement& measurement, const OutputChoice& output);
  [[nodiscard]] bool WriteResults(const Measurement& measurement,
                                  const exporting::ExportInputs& inputs,
                                  const OutputChoice& output);
  [[nodiscard]] std::optional<QString> WritePicture();
  [[nodiscard]] std::optional<QString> WriteSummary(const Measurement& measurement);
  QString path() const { return QString::fromStdString(invocation_.video); }
  // The picture of the trajectory goes into a workbook and a --picture file only; it is
  // not drawn (nor the whole last frame converted) for anything else.
  bool WantsPicture(const OutputChoice& output) const {
    return output.format == OutputFormat::Xlsx || invocation_.picture.has_value();
  }

  const Invocation& invocation_;
  BatchEnvironment& env_;
  // The picture of the last analysed frame with the trajectory, for the workbook.
  QByteArray trajectoryPng_;
};

// The reference colour the colour picker leaves after sampling the pixel at (x, y) of
// `screen`: the fractions as it writes them, blue with its single-precision rounding.
template <typename HeldScreen>
ReferenceColour PickAt(HeldScreen& screen, std::int32_t x, std::int32_t y) {
  picking::ColourPicker picker;
  picker.Open();
  screen.SetCursor(x, y);
  picker.Tick(screen, QLocale::c());
  return picker.Reference();
}

// The reference colour the picker leaves over a pixel of the given bytes.
ReferenceColour PickBytes(const ColourBytes& bytes) {
  MemoryScreen swatch(1, 1,
                      static_cast<PixelValue>(bytes.blue) << 16 |
                          static_cast<PixelValue>(bytes.green) << 8 |
                          static_cast<PixelValue>(bytes.red));
  return PickAt(swatch, 0, 0);
}

bool SameFile(const QString& a, const QString& b) {
  return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

video::VideoOpening Run::Open(video::OpeningDepth depth) {
  return video::OpenVideo(env_.library, invocation_.video, depth);
}

int Run::Fail(const QString& message) {
  env_.err << "mobirel-analyse : " << message.toStdString() << "\n";
  return kExitFailure;
}

int Run::UsageFailure(const std::string& message) {
  env_.err << "mobirel-analyse : " << message << "\n\n" << UsageText();
  return kExitUsage;
}

int Run::Info() {
  const video::VideoOpening opening = Open(video::OpeningDepth::StreamFacts);
  const auto* video = std::get_if<video::OpenedVideo>(&opening);
  if (video == nullptr) {
    // A cheap picture is enough to learn every picture's time.
    if (std::unique_ptr<video::FfmpegTimedVideo> timed = OpenTimed(video::PixelSize{16, 16}))
      return TimedInfo(*timed);
    return FileError();
  }
  const video::FrameRect& rect = video->info.rcFrame;
  StreamFacts facts;
  facts.start = video->start;
  facts.length = video->length;
  facts.scale = video->info.dwScale;
  facts.rate = video->info.dwRate;
  facts.frameRate = video->timing.frameRate;
  facts.forced = video->timing.frameRateForced;
  facts.width = static_cast<std::int32_t>(rect.right) - rect.left;
  facts.height = static_cast<std::int32_t>(rect.bottom) - rect.top;
  facts.codec = video->info.codec;
  if (video->info.dwRate != 0)
    facts.duration = double(video->length) * video->info.dwScale / video->info.dwRate;
  return WriteInfo(facts);
}

int Run::WriteInfo(const StreamFacts& facts) {
  env_.out << StreamInfoJson(facts) << "\n";
  env_.out.flush();
  return env_.out ? kExitSuccess
                  : Fail(QStringLiteral("impossible d'écrire sur la sortie standard."));
}

std::optional<std::string> Run::RefusedFileNames(const OutputChoice& output) const {
  if (output.path && SameFile(QString::fromStdString(*output.path), path()) &&
      QFileInfo::exists(path()))
    return "Le fichier de sortie est la vidéo elle-même : choisissez un autre nom.";
  if (!invocation_.picture)
    return std::nullopt;
  if (std::optional<UsageError> refused = CheckPictureName(*invocation_.picture))
    return std::move(refused->message);
  if (QFileInfo::exists(path()) && SameFile(QString::fromStdString(*invocation_.picture), path()))
    return "Le fichier d'image est la vidéo elle-même : choisissez un autre nom.";
  return std::nullopt;
}

// Positions past the 16-bit frame count cannot be numbered; they are left out, as the
// import leaves them out.
AnalysedFrames Run::FramesToAnalyse(const video::OpenedVideo& video) {
  if (video.positions.cut)
    env_.err << "mobirel-analyse : La vidéo dépasse 32767 images : la suite n'est pas analysée.\n";
  AnalysedFrames frames;
  frames.last = video.positions.end - 1;
  frames.first = invocation_.firstFrame.value_or(video.start);
  frames.any = video.length > 0 && video.start <= frames.last;
  return frames;
}

std::optional<std::string> Run::RefusedFirstFrame(const video::OpenedVideo& video,
                                                  const AnalysedFrames& frames) const {
  if (!frames.any || (frames.first >= video.start && frames.first <= frames.last))
    return std::nullopt;
  return "L'image " + std::to_string(frames.first) +
         " n'est pas dans la vidéo, dont les images vont de " + std::to_string(video.start) +
         " à " + std::to_string(frames.last) + ".";
}

bool Run::WriteResults(const Measurement& measurement, const exporting::ExportInputs& inputs,
                       const OutputChoice& output) {
  if (output.format == OutputFormat::Xlsx)
    return WriteWorkbookFile(measurement, inputs, *output.path, trajectoryPng_);
  const exporting::Kinematics kinematics = exporting::ComputeKinematics(measurement, inputs);
  if (!output.path) {
    const bool written = exporting::WriteCsv(env_.out, kinematics);
    env_.out.flush();
    return written && env_.out;
  }
  // Written in full first, then put in place in one step: a failure leaves no half file.
  std::ostringstream text;
  if (!exporting::WriteCsv(text, kinematics))
    return false;
  QSaveFile file(QString::fromStdString(*output.path));
  const std::string bytes = text.str();
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size()) &&
         file.commit();
}

int Run::Analyse() {
  const auto chosen = ChooseOutput(invocation_.output);
  if (const auto* error = std::get_if<UsageError>(&chosen))
    return UsageFailure(error->message);
  const OutputChoice output = std::get<OutputChoice>(chosen);
  if (const std::optional<std::string> refused = RefusedFileNames(output))
    return UsageFailure(*refused);

  video::VideoOpening opening = Open(video::OpeningDepth::PictureFormat);
  auto* video = std::get_if<video::OpenedVideo>(&opening);
  if (video == nullptr) {
    if (std::unique_ptr<video::FfmpegTimedVideo> timed = OpenTimed(invocation_.fit))
      return AnalyseTimed(*timed, output);
    return FileError();
  }
  const AnalysedFrames frames = FramesToAnalyse(*video);
  if (const std::optional<std::string> refused = RefusedFirstFrame(*video, frames))
    return UsageFailure(*refused);
  if (!video::OpenFrames(*video))
    return Fail(video::kNoDecoderMessage);
  return Follow(*video, frames, output);
}

int Run::Follow(video::OpenedVideo& video, const AnalysedFrames& frames,
                const OutputChoice& output) {
  MemoryScreen screen;
  FrameShower shower(*video.frames, screen, video.requested->biWidth, video.requested->biHeight);
  const auto taken = TakeReference(screen, shower, video.start, frames);
  if (const auto* failure = std::get_if<QString>(&taken))
    return Fail(*failure);
  const ReferenceColour& reference = std::get<ReferenceColour>(taken);
  if (frames.any)
    if (const auto refused = PointsOffThePicture(invocation_, {screen.Width(), screen.Height()}))
      return UsageFailure(refused->message);

  tracking::AnalysisOutcome outcome = Track(screen, shower, reference, frames);
  WarnIfFull(outcome);
  // An empty table would only hide the mistake: nothing is written.
  if (frames.any && tracking::FoundNothing(outcome.trajectory, frames.first, frames.last))
    return Fail(tracking::kNothingFoundMessage);
  if (frames.any && WantsPicture(output))
    trajectoryPng_ = TrajectoryPng(screen, outcome.trajectory, tracking::ReferencePixel(reference));
  return WriteOutputs(MeasurementOf(std::move(outcome.trajectory), video.timing), output);
}

std::variant<ReferenceColour, QString> Run::TakeReference(MemoryScreen& screen, FrameShower& shower,
                                                          std::int32_t start,
                                                          const AnalysedFrames& frames) {
  ReferenceColour reference;
  if (invocation_.colour)
    reference = PickBytes(*invocation_.colour);
  if (!frames.any) {
    if (invocation_.colourAt)
      return QStringLiteral("La vidéo ne contient aucune image où prendre la couleur.");
    return reference;
  }
  if (!shower.ShowFirst(start, frames.first, frames.last))
    return video::kNoDecoderMessage;
  if (invocation_.colourAt)
    reference = PickAt(screen, invocation_.colourAt->x, invocation_.colourAt->y);
  return reference;
}

tracking::AnalysisOutcome Run::Track(MemoryScreen& screen, FrameShower& shower,
                                     const ReferenceColour& reference,
                                     const AnalysedFrames& frames) {
  if (!frames.any)
    return {};
  tracking::AnalysisHooks hooks;
  hooks.showFrame = [&shower](int n) {
    shower.Show(n);
    return true;
  };
  hooks.pump = [] { return true; };
  if (env_.progress)
    hooks.frameStarted = [this, frames](int n) { env_.progress(n, frames.first, frames.last); };
  PixelPoint centre = invocation_.start;
  return tracking::RunAnalysis(screen, centre, reference, static_cast<std::int16_t>(frames.first),
                               static_cast<std::int16_t>(frames.last), hooks);
}

void Run::WarnIfFull(const tracking::AnalysisOutcome& outcome) {
  if (outcome.end == tracking::AnalysisEnd::Full)
    env_.err << "mobirel-analyse : " << tracking::CapacityMessage(outcome.lastFrame).toStdString()
             << "\n";
}

std::unique_ptr<video::FfmpegTimedVideo> Run::OpenTimed(std::optional<video::PixelSize> box) const {
  video::TimedVideoOptions options;
  options.fitBox = box;
  // The tracker reads a few rows around the point of each picture.
  options.rowsOnRequest = true;
  std::unique_ptr<video::FfmpegTimedVideo> timed;
  const std::string encoded = QFile::encodeName(path()).toStdString();
  if (video::FfmpegTimedVideo::Open(video::VideoSource{encoded, nullptr}, options, timed) != 0 ||
      timed->Facts().container == "avi")
    return nullptr;
  return timed;
}

// The container's family as a user names it.
std::string ContainerName(const std::string& demuxer) {
  if (demuxer.find("matroska") != std::string::npos)
    return "Matroska";
  return "MP4";
}

int Run::TimedInfo(video::FfmpegTimedVideo& video) {
  const video::VideoFacts& facts = video.Facts();
  std::vector<double> times;
  video::TimedPicture picture;
  video::NextPicture next = video::NextPicture::Delivered;
  while ((next = video.Next(picture)) == video::NextPicture::Delivered)
    times.push_back(picture.seconds);
  if (next == video::NextPicture::Failed)
    return Fail(video::kNoDecoderMessage);
  StreamFacts info;
  info.start = 0;
  info.length = static_cast<std::int32_t>(times.size());
  info.scale = static_cast<std::uint32_t>(facts.frameRate.denominator);
  info.rate = static_cast<std::uint32_t>(facts.frameRate.numerator);
  info.frameRate = facts.frameRate.denominator > 0
                       ? double(facts.frameRate.numerator) / facts.frameRate.denominator
                       : 0.0;
  info.forced = false;
  info.width = facts.upright.width;
  info.height = facts.upright.height;
  info.codec = facts.codec;
  info.container = ContainerName(facts.container);
  info.rotation = facts.orientation.rotation;
  info.variableRate = video::IsVariableRate(times, facts.timestampTick);
  info.duration = facts.durationSeconds;
  return WriteInfo(info);
}

int Run::AnalyseTimed(video::FfmpegTimedVideo& video, const OutputChoice& output) {
  AnalysedFrames frames;
  frames.first = invocation_.firstFrame.value_or(0);
  frames.last = video::kFramePositionLimit - 1;
  if (const std::optional<std::int64_t> count = video.Facts().pictureCount) {
    if (*count > video::kFramePositionLimit)
      env_.err
          << "mobirel-analyse : La vidéo dépasse 32767 images : la suite n'est pas analysée.\n";
    frames.last =
        static_cast<std::int32_t>(std::min<std::int64_t>(*count, video::kFramePositionLimit) - 1);
  }
  PackedScreen screen;
  TimedShower shower(video, screen);
  frames.any = shower.Show(frames.first);
  if (!frames.any && shower.Failed())
    return Fail(video::kNoDecoderMessage);
  if (!frames.any && !shower.Times().empty())
    return UsageFailure("L'image " + std::to_string(frames.first) +
                        " n'est pas dans la vidéo, dont les images vont de 0 à " +
                        std::to_string(shower.Times().size() - 1) + ".");
  const auto taken = TakeTimedReference(screen, shower, frames.first);
  if (const auto* failure = std::get_if<QString>(&taken))
    return Fail(*failure);
  const ReferenceColour& reference = std::get<ReferenceColour>(taken);
  if (frames.any)
    if (const auto refused = PointsOffThePicture(invocation_, {screen.Width(), screen.Height()}))
      return UsageFailure(refused->message);

  tracking::AnalysisOutcome outcome = TrackTimed(screen, shower, reference, frames);
  if (shower.Failed())
    return Fail(video::kNoDecoderMessage);
  WarnIfFull(outcome);
  if (frames.any && tracking::FoundNothing(outcome.trajectory, frames.first, frames.last))
    return Fail(tracking::kNothingFoundMessage);
  if (frames.any && WantsPicture(output))
    trajectoryPng_ =
        TrajectoryPng(screen.Snapshot(), outcome.trajectory, tracking::ReferencePixel(reference));
  Measurement measurement =
      MeasurementOf(std::move(outcome.trajectory), TimedTiming(video.Facts(), shower.Times()));
  if (video.PictureSize() != video.Facts().upright)
    measurement.reducedTo = video.PictureSize();
  return WriteOutputs(measurement, output);
}

std::variant<ReferenceColour, QString> Run::TakeTimedReference(PackedScreen& screen,
                                                               TimedShower& shower,
                                                               std::int32_t first) {
  ReferenceColour reference;
  if (invocation_.colour)
    reference = PickBytes(*invocation_.colour);
  if (invocation_.colourAt) {
    if (!shower.Show(first))
      return QStringLiteral("La vidéo ne contient aucune image où prendre la couleur.");
    reference = PickAt(screen, invocation_.colourAt->x, invocation_.colourAt->y);
  }
  return reference;
}

tracking::AnalysisOutcome Run::TrackTimed(PackedScreen& screen, TimedShower& shower,
                                          const ReferenceColour& reference,
                                          const AnalysedFrames& frames) {
  if (!frames.any)
    return {};
  tracking::AnalysisHooks hooks;
  hooks.showFrame = [&shower](int n) { return shower.Show(n); };
  // The count of pictures is known only at the end when the container does not say it:
  // the analysis stops there.
  hooks.pump = [&shower] { return !shower.Ended(); };
  if (env_.progress)
    hooks.frameStarted = [this, frames](int n) { env_.progress(n, frames.first, frames.last); };
  PixelPoint centre = invocation_.start;
  return tracking::RunAnalysis(screen, centre, reference, static_cast<std::int16_t>(frames.first),
                               static_cast<std::int16_t>(frames.last), hooks);
}

FrameTiming Run::TimedTiming(const video::VideoFacts& facts, std::vector<double> times) const {
  FrameTiming timing;
  timing.frameRate = facts.frameRate.denominator > 0
                         ? double(facts.frameRate.numerator) / facts.frameRate.denominator
                         : 0.0;
  timing.frameRateForced = false;
  timing.variableRate = video::IsVariableRate(times, facts.timestampTick);
  timing.positionTimes = std::move(times);
  timing.captureRate = invocation_.captureRate;
  return timing;
}

Measurement Run::MeasurementOf(Trajectory trajectory, const FrameTiming& timing) const {
  Measurement measurement;
  measurement.trajectory = std::move(trajectory);
  measurement.timing = timing;
  if (invocation_.captureRate)
    measurement.timing.captureRate = invocation_.captureRate;
  if (invocation_.scale)
    measurement.scale = ScalePoints{invocation_.scale->p1, invocation_.scale->p2};
  return measurement;
}

exporting::ExportInputs Run::Inputs() const {
  exporting::ExportInputs inputs;
  inputs.locale = QLocale::c();
  if (invocation_.scale) {
    inputs.distanceText = QString::number(invocation_.scale->distance, 'g', 17);
    inputs.confirmedDistance = invocation_.scale->distance;
  }
  return inputs;
}

int Run::WriteOutputs(const Measurement& measurement, const OutputChoice& output) {
  const exporting::ExportInputs inputs = Inputs();
  // With --summary and no file, the summary takes the table's place on standard output.
  const bool table = output.path.has_value() || !invocation_.summary;
  if (table && !WriteResults(measurement, inputs, output)) {
    if (!output.path)
      return Fail(QStringLiteral("impossible d'écrire les résultats sur la sortie standard."));
    return Fail(QStringLiteral("Impossible d'écrire le fichier de résultats :\n") +
                QString::fromStdString(*output.path));
  }
  if (const std::optional<QString> failure = WritePicture())
    return Fail(*failure);
  if (const std::optional<QString> failure = WriteSummary(measurement))
    return Fail(*failure);
  return kExitSuccess;
}

std::optional<QString> Run::WritePicture() {
  if (!invocation_.picture)
    return std::nullopt;
  if (trajectoryPng_.isEmpty())
    return QStringLiteral(
        "La vidéo ne contient aucune image : l'image de la trajectoire n'est pas écrite.");
  if (!WritePictureFile(trajectoryPng_, *invocation_.picture))
    return QStringLiteral("Impossible d'écrire l'image de la trajectoire :\n") +
           QString::fromStdString(*invocation_.picture);
  return std::nullopt;
}

std::optional<QString> Run::WriteSummary(const Measurement& measurement) {
  if (!invocation_.summary)
    return std::nullopt;
  const exporting::MotionModel model =
      exporting::FitMotion(exporting::ComputeKinematics(measurement, Inputs()));
  env_.out << SummaryJson(model, exporting::DoubtfulPoints(measurement.trajectory)) << "\n";
  env_.out.flush();
  if (!env_.out)
    return QStringLiteral("impossible d'écrire le résumé sur la sortie standard.");
  return std::nullopt;
}

}  // namespace

int RunBatch(std::span<const std::string> arguments, BatchEnvironment& environment) {
  const auto parsed = ParseArguments(arguments);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    environment.err << "mobirel-analyse : " << error->message << "\n\n" << UsageText();
    return kExitUsage;
  }
  const Invocation& invocation = std::get<Invocation>(parsed);
  switch (invocation.command) {
    case Command::Help:
      environment.out << UsageText();
      return kExitSuccess;
    case Command::Version:
      environment.out << VersionText();
      return kExitSuccess;
    case Command::Info:
      return Run(invocation, environment).Info();
    case Command::Analyse:
      return Run(invocation, environment).Analyse();
  }
  return kExitUsage;
}

}  // namespace mobirel::cli
