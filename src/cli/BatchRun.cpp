#include "cli/BatchRun.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <variant>

#include "cli/CommandLine.h"
#include "cli/CorrectionsFile.h"
#include "cli/OutputChoice.h"
#include "cli/PictureOutput.h"
#include "cli/ReadoutJson.h"
#include "cli/StreamInfoJson.h"
#include "cli/SummaryJson.h"
#include "cli/WorkbookOutput.h"
#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "core/MemoryScreen.h"
#include "core/PackedScreen.h"
#include "core/ShownPicture.h"
#include "core/WholeFile.h"
#include "export/CsvWriter.h"
#include "export/OutputFormats.h"
#include "picking/ColourPicker.h"
#include "results/Kinematics.h"
#include "results/MissingFrames.h"
#include "results/MotionFit.h"
#include "results/PointsResults.h"
#include "results/ReadoutCalibration.h"
#include "tracking/Analysis.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/MarkersAnalysis.h"
#include "tracking/MeasurementOf.h"
#include "tracking/TrajectoryOverlay.h"
#include "video/FfmpegLog.h"
#include "video/FrameTiming.h"
#include "video/ImportMessages.h"
#include "video/SequenceShower.h"
#include "video/VideoFault.h"
#include "video/VideoOpener.h"

namespace mobirel::cli {
namespace {

// The positions one analysis goes through: first..last, none when `any` is false (an
// empty video, or one that starts past the 16-bit frame count).
struct AnalysedFrames {
  // Both ends are included, so the defaults 0 and -1 describe an empty range.
  std::int32_t first = 0;
  std::int32_t last = -1;
  // Stays false until Analyse has actually shown the first position; FramesToAnalyse fills in the
  // two ends only.
  bool any = false;
};

// Writing the outputs whole: files through WriteWholeFile, standard output checked.

// `sentence` (ending with a full stop) with `reason` before its stop.
QString WithReason(const QString& sentence, const QString& reason) {
  QString text = sentence;
  if (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  return text + QStringLiteral(" : ") + reason + QLatin1Char('.');
}

QString FileName(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// The picture's message: the file and why it could not be written.
QString PictureNotWritten(const std::string& path, const QString& reason) {
  return QStringLiteral("Impossible d'écrire l'image de la trajectoire « ") + FileName(path) +
         QStringLiteral(" » : ") + reason + QLatin1Char('.');
}

// Why standard output refused what was written to it: the system's error of the failed
// write (`error`, errno just after it), when the stream failed.
OutputOutcome StandardOutputOutcome(const std::ostream& out, int error) {
  if (out)
    return {true, {}};
  return {false, FileErrorText(error)};
}

class Run {
 public:
  Run(const Invocation& invocation, BatchEnvironment& environment)
      : invocation_(invocation), env_(environment) {}

  int Info();
  int Analyse();

 private:
  [[nodiscard]] video::SequenceOpening Open(const video::SequenceOptions& options) const;
  // Says why the opening failed.
  int OpeningFailed(const video::SequenceFailure& failure);
  int WriteInfo(const StreamFacts& facts);
  int Fail(const QString& message);
  // The file could not be read as a video: the message with the reason.
  int FileError() {
    return Fail(video::FileErrorMessage(path(), video::FaultOfUnreadableVideo(path())));
  }
  // Says where a video cut short ends, when it does; its position, for the results.
  std::optional<int> TellCutShort(const video::PictureSequence& sequence);
  int UsageFailure(const std::string& message);
  // Why an output or picture name cannot be used; empty when both can.
  [[nodiscard]] std::optional<std::string> RefusedFileNames(const OutputChoice& output) const;
  // The positions to analyse; warns when the video runs past the 16-bit frame count.
  [[nodiscard]] AnalysedFrames FramesToAnalyse(const video::VideoDescription& description);
  // "L'image n n'est pas dans la vidéo..." for a video of positions first to last.
  [[nodiscard]] static std::string RefusedFirstFrame(std::int64_t n, std::int64_t first,
                                                     std::int64_t last);
  // Reads the file of --corrections, when there is one, into corrections_, for a video of
  // `pictures` pictures; the refusal otherwise.
  [[nodiscard]] std::optional<std::string> ReadCorrections(std::int64_t pictures);
  // Each marker's reference colour, with the first position shown; a failure message
  // otherwise.
  [[nodiscard]] std::variant<std::vector<ReferenceColour>, QString> TakeReferences(
      PackedScreen& screen, bool any);
  [[nodiscard]] tracking::MarkersOutcome Track(PackedScreen& screen, video::SequenceShower& shower,
                                               const std::vector<ReferenceColour>& references,
                                               const AnalysedFrames& frames);
  // Why the analysis cannot be written: a marker found on no frame; empty when each was.
  [[nodiscard]] std::optional<QString> NothingFound(const tracking::MarkersOutcome& outcome,
                                                    const AnalysedFrames& frames) const;
  void WarnIfFull(const tracking::MarkersOutcome& outcome);
  // Says on standard error, one line per point, the analysed frames it was not found on.
  void WarnOfMissingFrames(const Measurement& measurement);
  // What the command line sets around the points: the scale, the frame, the masses.
  [[nodiscard]] tracking::MeasurementSettings Settings() const;
  [[nodiscard]] results::ExportInputs Inputs() const;
  int WriteOutputs(const Measurement& measurement, const OutputChoice& output);
  // Writes the text of a results file onto a stream; false when it failed.
  using TextWriter = std::function<bool(std::ostream&)>;
  // What `write` writes, on standard output without a path, else into that file, which is
  // written whole and replaced in one step (WriteWholeFile); why not when it failed.
  [[nodiscard]] OutputOutcome WriteText(const std::optional<std::string>& path,
                                        const TextWriter& write);
  [[nodiscard]] OutputOutcome WriteResults(const Measurement& measurement,
                                           const results::ExportInputs& inputs,
                                           const OutputChoice& output);
  [[nodiscard]] std::optional<QString> WritePicture();
  [[nodiscard]] std::optional<QString> WriteSummary(const Measurement& measurement);
  // The readout that makes the tracked fall's 2a equal g, as one JSON line.
  int WriteReadoutCalibration(const Measurement& measurement);
  QString path() const { return QString::fromStdString(invocation_.video); }
  // The picture of the trajectory goes into a workbook and a --picture file only; it is
  // not drawn (nor the whole last frame converted) for anything else.
  bool WantsPicture(const OutputChoice& output) const {
    return output.format == OutputFormat::Workbook || invocation_.picture.has_value();
  }

  // Held by reference, like the environment: both must outlive the Run.
  const Invocation& invocation_;
  BatchEnvironment& env_;
  // The picture of the last analysed frame with the trajectory, for the workbook.
  QByteArray trajectoryPng_;
  // The lines of the --corrections file.
  std::vector<CorrectionLine> corrections_;
};

// The reference colour the colour picker leaves after sampling the pixel at (x, y) of
// `screen`: the fractions as it writes them, blue with its single-precision rounding.
template <typename HeldScreen>
ReferenceColour PickAt(HeldScreen& screen, std::int32_t x, std::int32_t y) {
  // The order matters: the picker is opened, the cursor is placed, and the one Tick then samples
  // the pixel under it. The C locale keeps the user's number format out of the sampling.
  picking::ColourPicker picker;
  picker.Open();
  screen.SetCursor(x, y);
  picker.Tick(screen, QLocale::c());
  return picker.Reference();
}

// The reference colour the picker leaves over a pixel of the given bytes.
ReferenceColour PickBytes(const ColourBytes& bytes) {
  // Goes through a one-pixel screen so that a colour given as bytes gets the same rounding as one
  // picked from a picture. Red 255, green 128 and blue 0 pack into 0x0080FF.
  MemoryScreen swatch(1, 1,
                      static_cast<PixelValue>(bytes.blue) << 16 |
                          static_cast<PixelValue>(bytes.green) << 8 |
                          static_cast<PixelValue>(bytes.red));
  return PickAt(swatch, 0, 0);
}

bool SameFile(const QString& a, const QString& b) {
  // Canonical paths make a relative name or a symbolic link match the file it leads to. Qt returns
  // an empty path for a file that does not exist, so two missing files compare equal: callers must
  // also check that one of them exists.
  return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

video::SequenceOpening Run::Open(const video::SequenceOptions& options) const {
  return video::OpenPictureSequence(env_.library, path(), options);
}

int Run::OpeningFailed(const video::SequenceFailure& failure) {
  if (failure.kind == video::OpeningFailureKind::NoDecoder)
    return Fail(video::NoDecoderMessage(failure.avi));
  return Fail(video::FileErrorMessage(path(), failure.fault));
}

std::optional<int> Run::TellCutShort(const video::PictureSequence& sequence) {
  const std::optional<std::int64_t> cut = sequence.CutShortAt();
  if (!cut)
    return std::nullopt;
  env_.err << "mobirel-analyse : " << video::CutShortMessage(*cut).toStdString() << "\n";
  return static_cast<int>(*cut);
}

int Run::Fail(const QString& message) {
  // Returns the exit code so that a caller can report and leave in one statement.
  env_.err << "mobirel-analyse : " << message.toStdString() << "\n";
  return kExitFailure;
}

int Run::UsageFailure(const std::string& message) {
  env_.err << UsageErrorText(message);
  return kExitUsage;
}

int Run::Info() {
  const std::optional<video::VideoDescription> described =
      video::DescribeVideo(env_.library, path());
  if (!described)
    return FileError();
  const video::VideoDescription& description = *described;
  std::vector<double> times;
  std::int64_t length = description.frameCount.value_or(0);
  if (description.ownTimes) {
    // The pictures' own times are read through the smallest pictures there are.
    video::SequenceOpening opening = Open({video::PixelSize{16, 16}, true, {}});
    if (const auto* failure = std::get_if<video::SequenceFailure>(&opening))
      return OpeningFailed(*failure);
    video::PictureSequence& sequence = *std::get<std::unique_ptr<video::PictureSequence>>(opening);
    video::SequencePicture picture;
    video::NextPicture next = video::NextPicture::Delivered;
    while ((next = sequence.Next(picture)) == video::NextPicture::Delivered)
      times.push_back(picture.seconds);
    if (sequence.CutShortAt() && times.empty())
      return Fail(video::FileErrorMessage(path(), video::VideoFault::Incomplete));
    (void)TellCutShort(sequence);
    if (next == video::NextPicture::Failed)
      return Fail(video::NoDecoderMessage(false));
    length = static_cast<std::int64_t>(times.size());
  }
  const FrameTiming timing = video::TimingOf(description, std::move(times), std::nullopt);
  StreamFacts facts;
  facts.start = description.start;
  facts.length = static_cast<std::int32_t>(length);
  facts.scale = static_cast<std::uint32_t>(description.rateDenominator);
  facts.rate = static_cast<std::uint32_t>(description.rateNumerator);
  facts.frameRate = timing.frameRate;
  facts.forced = timing.frameRateForced;
  facts.width = description.upright.width;
  facts.height = description.upright.height;
  facts.codec = description.codec;
  facts.container = video::ContainerShortName(description.container);
  facts.rotation = description.orientation.rotation;
  facts.variableRate = timing.variableRate;
  facts.duration = description.durationSeconds;
  return WriteInfo(facts);
}

int Run::WriteInfo(const StreamFacts& facts) {
  errno = 0;
  env_.out << StreamInfoJson(facts) << "\n";
  env_.out.flush();
  const OutputOutcome written = StandardOutputOutcome(env_.out, errno);
  return written ? kExitSuccess
                 : Fail(WithReason(QStringLiteral("impossible d'écrire sur la sortie standard."),
                                   written.reason));
}

std::optional<std::string> Run::RefusedFileNames(const OutputChoice& output) const {
  // The existence test is needed beside SameFile, which would also match two names that lead to no
  // file.
  if (output.path && SameFile(QString::fromStdString(*output.path), path()) &&
      QFileInfo::exists(path()))
    return "Le fichier de sortie est la vidéo elle-même : choisissez un autre nom.";
  if (output.path && invocation_.corrections &&
      QFileInfo::exists(QString::fromStdString(*invocation_.corrections)) &&
      SameFile(QString::fromStdString(*output.path),
               QString::fromStdString(*invocation_.corrections)))
    return "Le fichier de sortie est le fichier de corrections : choisissez un autre nom.";
  if (!invocation_.picture)
    return std::nullopt;
  // The name itself is checked first, then whether it would overwrite the video.
  if (std::optional<UsageError> refused = CheckPictureName(*invocation_.picture))
    return std::move(refused->message);
  if (QFileInfo::exists(path()) && SameFile(QString::fromStdString(*invocation_.picture), path()))
    return "Le fichier d'image est la vidéo elle-même : choisissez un autre nom.";
  return std::nullopt;
}

// Positions past the 16-bit frame count cannot be numbered; they are left out, as the
// import leaves them out. The count a container announces may be wrong: the analysis
// then ends where the pictures do.
AnalysedFrames Run::FramesToAnalyse(const video::VideoDescription& description) {
  if (description.cut)
    env_.err << "mobirel-analyse : La vidéo dépasse 32767 images : la suite n'est pas analysée.\n";
  AnalysedFrames frames;
  // Without a first position on the command line, the analysis begins where the video does.
  frames.first = invocation_.firstFrame.value_or(description.start);
  // The last position is included, hence the final minus one: a start of 0 and 120 expected
  // positions give 119. When no count is announced, the start cancels out and the last position is
  // kFramePositionLimit - 1, an upper bound that the end of the pictures cuts short.
  frames.last = static_cast<std::int32_t>(description.start +
                                          (description.frameCount
                                               ? video::ExpectedPositions(description)
                                               : video::kFramePositionLimit - description.start)) -
                1;
  return frames;
}

std::string Run::RefusedFirstFrame(std::int64_t n, std::int64_t first, std::int64_t last) {
  return "L'image " + std::to_string(n) + " n'est pas dans la vidéo, dont les images vont de " +
         std::to_string(first) + " à " + std::to_string(last) + ".";
}

OutputOutcome Run::WriteText(const std::optional<std::string>& path, const TextWriter& write) {
  if (!path) {
    errno = 0;
    const bool written = write(env_.out);
    env_.out.flush();
    const int error = errno;
    // A stream that failed has the system's reason; a writer that stopped by itself has none.
    if (!env_.out || written)
      return StandardOutputOutcome(env_.out, error);
    return {false, FileErrorText(0)};
  }
  // Written in full first, then put in place in one step: a failure leaves the old file.
  std::ostringstream text;
  if (!write(text))
    return {false, FileErrorText(0)};
  return OutputOutcome::Of(WriteWholeFile(FileName(*path), text.str()));
}

OutputOutcome Run::WriteResults(const Measurement& measurement, const results::ExportInputs& inputs,
                                const OutputChoice& output) {
  if (output.format == OutputFormat::Workbook)
    return WriteWorkbookFile(measurement, inputs, *output.path, trajectoryPng_,
                             invocation_.verbose);
  // Regressi shows the comment with the page: the video's own name says what was filmed.
  const QString videoName = QFileInfo(path()).fileName();
  const OutputFormat format = WrittenFormat(invocation_, output);
  return WriteText(output.path, [&](std::ostream& out) {
    return exporting::WriteTextResults(out, format, measurement, inputs, videoName);
  });
}

int Run::Analyse() {
  const auto chosen = ChooseOutput(invocation_.output);
  if (const auto* error = std::get_if<UsageError>(&chosen))
    return UsageFailure(error->message);
  const OutputChoice output = std::get<OutputChoice>(chosen);
  if (const std::optional<UsageError> refused = CheckCsvStyle(invocation_, output))
    return UsageFailure(refused->message);
  if (const std::optional<std::string> refused = RefusedFileNames(output))
    return UsageFailure(*refused);

  // The tracker reads a few rows around the point of each picture.
  video::SequenceOpening opening = Open({invocation_.fit, true, {}});
  if (const auto* failure = std::get_if<video::SequenceFailure>(&opening))
    return OpeningFailed(*failure);
  video::PictureSequence& sequence = *std::get<std::unique_ptr<video::PictureSequence>>(opening);
  const video::VideoDescription& description = sequence.Description();
  const bool avi = description.container == video::ContainerKind::Avi;
  AnalysedFrames frames = FramesToAnalyse(description);
  // The corrections file is read once the count of pictures bounds its lines.
  if (const std::optional<std::string> refused =
          ReadCorrections(std::int64_t{frames.last} - description.start + 1))
    return UsageFailure(*refused);
  // Where the positions are known before reading, a first one outside them is refused
  // before any picture is decoded.
  const bool none = description.exactCount && frames.last < description.start;
  if (description.exactCount && !none &&
      (frames.first < description.start || frames.first > frames.last))
    return UsageFailure(RefusedFirstFrame(frames.first, description.start, frames.last));

  PackedScreen screen;
  video::SequenceShower shower(sequence, screen);
  frames.any = !none && shower.Show(frames.first);
  // A file cut short before its first picture has nothing to analyse.
  if (!frames.any && sequence.CutShortAt() && shower.Times().empty())
    return Fail(video::FileErrorMessage(path(), video::VideoFault::Incomplete));
  if (!frames.any && shower.Failed())
    return Fail(video::NoDecoderMessage(avi));
  if (!frames.any && !shower.Times().empty()) {
    const std::string refused =
        RefusedFirstFrame(frames.first, description.start,
                          description.start + static_cast<std::int64_t>(shower.Times().size()) - 1);
    // Past the end of a file cut short, the file is at fault rather than the option.
    if (TellCutShort(sequence))
      return Fail(QString::fromStdString(refused));
    return UsageFailure(refused);
  }
  const auto taken = TakeReferences(screen, frames.any);
  if (const auto* failure = std::get_if<QString>(&taken))
    return Fail(*failure);
  const std::vector<ReferenceColour>& references = std::get<std::vector<ReferenceColour>>(taken);
  const std::string correctionsName = invocation_.corrections.value_or("");
  if (frames.any) {
    const FrameSize picture{screen.Width(), screen.Height()};
    if (const auto refused = PointsOffThePicture(invocation_, picture))
      return UsageFailure(refused->message);
    if (const auto refused = CorrectionsOffTheAnalysis(corrections_, correctionsName, picture,
                                                       frames.first, frames.last))
      return UsageFailure(refused->message);
  } else if (!corrections_.empty()) {
    // No picture to put a hand position on.
    return UsageFailure(CorrectionsOffTheAnalysis(corrections_, correctionsName, {}, 0, -1)
                            .value_or(UsageError{})
                            .message);
  }
  // An empty table would say nothing was there to follow: the video holds no picture.
  if (!frames.any)
    return Fail(video::kNoPictureMessage);

  tracking::MarkersOutcome outcome = Track(screen, shower, references, frames);
  if (shower.Failed())
    return Fail(video::NoDecoderMessage(avi));
  const std::optional<int> videoEndsAt = TellCutShort(sequence);
  // The count a container announces may be more than there are: a correction past the
  // last picture read was never applied.
  if (frames.any && outcome.end != tracking::AnalysisEnd::Full && !shower.Times().empty())
    if (const auto refused = CorrectionsOffTheAnalysis(
            corrections_, correctionsName, {screen.Width(), screen.Height()}, frames.first,
            std::min<std::int32_t>(
                frames.last,
                description.start + static_cast<std::int32_t>(shower.Times().size()) - 1)))
      return UsageFailure(refused->message);
  WarnIfFull(outcome);
  // An empty table would only hide the mistake: nothing is written.
  if (const std::optional<QString> nothing = NothingFound(outcome, frames))
    return Fail(*nothing);
  if (frames.any && WantsPicture(output)) {
    std::vector<PixelValue> markers;
    for (const ReferenceColour& reference : references)
      markers.push_back(tracking::ReferencePixel(reference));
    trajectoryPng_ = TrajectoryPng(screen.Snapshot(), outcome.trajectories, markers);
  }
  // The frames gone through, before the trajectories move into the measurement.
  const std::optional<int> endedAt = outcome.end == tracking::AnalysisEnd::Completed
                                         ? std::nullopt
                                         : std::optional<int>(outcome.lastFrame);
  tracking::MeasuredVideo measured{
      video::TimingOf(description, shower.Times(), invocation_.captureRate), std::nullopt,
      // The tracker reads the picture at the screen's origin.
      video::ShownPictureOf(description, sequence.PictureSize()), videoEndsAt};
  if (invocation_.captureRate)
    measured.timing.captureRate = invocation_.captureRate;
  if (invocation_.readout)
    measured.timing.readout = invocation_.readout;
  if (sequence.PictureSize() != description.upright)
    measured.reducedTo = sequence.PictureSize();
  const Measurement measurement =
      tracking::MeasurementOf(std::move(outcome.trajectories), measured, Settings(),
                              frames.any ? std::optional<FrameRange>(results::FramesGoneThrough(
                                               frames.first, frames.last, endedAt))
                                         : std::nullopt);
  // Missing frames: every point lost on some analysed frames is told, never silently.
  if (frames.any)
    WarnOfMissingFrames(measurement);
  if (invocation_.calibrateReadout)
    return WriteReadoutCalibration(measurement);
  return WriteOutputs(measurement, output);
}

std::optional<std::string> Run::ReadCorrections(std::int64_t pictures) {
  if (!invocation_.corrections)
    return std::nullopt;
  const int markers = static_cast<int>(Markers(invocation_).size());
  auto parsed = ReadCorrectionsFile(*invocation_.corrections, markers,
                                    MostCorrectionLines(pictures, markers));
  if (auto* refused = std::get_if<UsageError>(&parsed))
    return std::move(refused->message);
  corrections_ = std::move(std::get<std::vector<CorrectionLine>>(parsed));
  return std::nullopt;
}

std::variant<std::vector<ReferenceColour>, QString> Run::TakeReferences(PackedScreen& screen,
                                                                        bool any) {
  std::vector<ReferenceColour> references;
  // References come out in the order of the markers, one for each, as Track matches them by index.
  for (const MarkerArgument& marker : Markers(invocation_)) {
    ReferenceColour reference;
    if (marker.colour)
      reference = PickBytes(*marker.colour);
    // Comes second, so a place to pick from wins over given bytes when a marker has both.
    if (marker.colourAt) {
      // Only a colour picked from the picture needs one. Given bytes work for an empty video too.
      if (!any)
        return QStringLiteral("La vidéo ne contient aucune image où prendre la couleur.");
      reference = PickAt(screen, marker.colourAt->x, marker.colourAt->y);
    }
    references.push_back(reference);
  }
  return references;
}

tracking::MarkersOutcome Run::Track(PackedScreen& screen, video::SequenceShower& shower,
                                    const std::vector<ReferenceColour>& references,
                                    const AnalysedFrames& frames) {
  if (!frames.any) {
    tracking::MarkersOutcome none;
    none.trajectories.resize(references.size());
    return none;
  }
  tracking::AnalysisHooks hooks;
  hooks.showFrame = [&shower](int n) { return shower.Show(n); };
  // The count of pictures is known only at the end when the container does not say it:
  // the analysis stops there.
  hooks.pump = [&shower] { return !shower.Ended(); };
  if (env_.progress)
    hooks.frameStarted = [this, frames](int n) { env_.progress(n, frames.first, frames.last); };
  // The pictures' own times, as the results count them (frames at the rate for AVI).
  hooks.frameTime = [&shower](int n) {
    const std::vector<double>& times = shower.Times();
    return n >= 0 && static_cast<std::size_t>(n) < times.size()
               ? times[static_cast<std::size_t>(n)]
               : std::numeric_limits<double>::quiet_NaN();
  };
  const auto first = static_cast<std::int16_t>(frames.first);
  const auto last = static_cast<std::int16_t>(frames.last);
  const std::vector<MarkerArgument> given = Markers(invocation_);
  std::vector<PixelPoint> centres;
  for (const MarkerArgument& marker : given)
    centres.push_back(marker.start);
  std::vector<std::vector<tracking::FramePosition>> corrections =
      CorrectionsByMarker(corrections_, static_cast<int>(given.size()));
  std::vector<tracking::MarkerToFollow> markers(given.size());
  for (std::size_t k = 0; k < given.size(); ++k) {
    markers[k].centre = &centres[k];
    markers[k].reference = &references[k];
    markers[k].corrections = std::move(corrections[k]);
  }
  return tracking::RunMarkersAnalysis(screen, markers, first, last, hooks);
}

std::optional<QString> Run::NothingFound(const tracking::MarkersOutcome& outcome,
                                         const AnalysedFrames& frames) const {
  if (!frames.any)
    return std::nullopt;
  const std::optional<int> nothing =
      tracking::FirstMarkerWithNothing(outcome.trajectories, frames.first, frames.last);
  if (!nothing)
    return std::nullopt;
  return tracking::NothingFoundMessage(*nothing, static_cast<int>(outcome.trajectories.size()));
}

void Run::WarnIfFull(const tracking::MarkersOutcome& outcome) {
  if (outcome.end == tracking::AnalysisEnd::Full)
    env_.err << "mobirel-analyse : " << tracking::CapacityMessage(outcome.lastFrame).toStdString()
             << "\n";
}

void Run::WarnOfMissingFrames(const Measurement& measurement) {
  for (const QString& message : results::MissingFramesMessages(measurement))
    env_.err << "mobirel-analyse : " << message.toStdString() << "\n";
}

tracking::MeasurementSettings Run::Settings() const {
  tracking::MeasurementSettings settings;
  if (invocation_.scale)
    settings.scale = ScalePoints{invocation_.scale->p1, invocation_.scale->p2};
  // In the analysed picture's pixels, as the positions are.
  settings.frame.origin = invocation_.origin;
  settings.frame.yUp = invocation_.yUp;
  settings.frame.xAxisPoint = invocation_.xAxisPoint;
  settings.masses = invocation_.masses;
  return settings;
}

results::ExportInputs Run::Inputs() const {
  results::ExportInputs inputs;
  inputs.locale = QLocale::c();
  if (invocation_.scale) {
    inputs.distanceText = QString::number(invocation_.scale->distance, 'g', 17);
    inputs.confirmedDistance = invocation_.scale->distance;
  }
  return inputs;
}

int Run::WriteOutputs(const Measurement& measurement, const OutputChoice& output) {
  const results::ExportInputs inputs = Inputs();
  // With --summary and no file, the summary takes the table's place on standard output.
  const bool table = output.path.has_value() || !invocation_.summary;
  // A picture that cannot go where asked is told before the results are written.
  if (invocation_.picture && !trajectoryPng_.isEmpty())
    if (const FileOutcome refused = CheckWritableTarget(FileName(*invocation_.picture)); !refused)
      return Fail(PictureNotWritten(*invocation_.picture, refused.Reason()));
  if (table) {
    if (const OutputOutcome written = WriteResults(measurement, inputs, output); !written) {
      if (!output.path)
        return Fail(
            WithReason(QStringLiteral("impossible d'écrire les résultats sur la sortie standard."),
                       written.reason));
      return Fail(QStringLiteral("Impossible d'écrire le fichier de résultats « ") +
                  FileName(*output.path) + QStringLiteral(" » : ") + written.reason +
                  QLatin1Char('.'));
    }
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
  if (const OutputOutcome written = WritePictureFile(trajectoryPng_, *invocation_.picture);
      !written)
    return PictureNotWritten(*invocation_.picture, written.reason);
  return std::nullopt;
}

std::optional<QString> Run::WriteSummary(const Measurement& measurement) {
  if (!invocation_.summary)
    return std::nullopt;
  const std::vector<results::Kinematics> points =
      results::ComputePointsKinematics(measurement, Inputs());
  const bool several = measurement.points.size() > 1;
  errno = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Trajectory& trajectory = measurement.points[k].trajectory;
    const results::MotionModel model = results::FitMotion(points[k]);
    const int doubtful = results::DoubtfulPoints(trajectory);
    const int missing =
        results::MissingFrameCount(results::PointFramesWithout(measurement, static_cast<int>(k)));
    // One marker and no corrections: neither a point's number nor the hand positions.
    if (!several && !invocation_.corrections)
      env_.out << SummaryJson(model, doubtful, missing) << "\n";
    else
      env_.out << SummaryJson(model, doubtful, missing,
                              {several ? std::optional<int>(static_cast<int>(k) + 1) : std::nullopt,
                               results::CorrectedPoints(trajectory)})
               << "\n";
  }
  env_.out.flush();
  if (const OutputOutcome written = StandardOutputOutcome(env_.out, errno); !written)
    return WithReason(QStringLiteral("impossible d'écrire le résumé sur la sortie standard."),
                      written.reason);
  return std::nullopt;
}

int Run::WriteReadoutCalibration(const Measurement& measurement) {
  Measurement uncorrected = measurement;
  uncorrected.timing.readout.reset();
  const results::Kinematics kinematics = results::ComputeKinematics(uncorrected, Inputs());
  std::vector<double> times, rows, heights;
  for (std::size_t i = 0; i < kinematics.rows.size(); ++i) {
    const results::KinematicsRow& row = kinematics.rows[i];
    // The row of the position the results hold, as the readout's times read it.
    times.push_back(row.time);
    rows.push_back(StoredRow(*measurement.shown, row.x, row.y));
    heights.push_back(row.yMetres);
  }
  const auto found =
      results::CalibrateReadout(times, rows, measurement.shown->stored.height, heights);
  if (const auto* error = std::get_if<results::ReadoutCalibrationError>(&found))
    return Fail(results::ReadoutCalibrationMessage(*error));
  const results::ReadoutFound& readout = std::get<results::ReadoutFound>(found);
  errno = 0;
  env_.out << ReadoutJson(readout.readout, readout.readoutError) << "\n";
  env_.out.flush();
  const OutputOutcome written = StandardOutputOutcome(env_.out, errno);
  return written ? kExitSuccess
                 : Fail(WithReason(QStringLiteral("impossible d'écrire sur la sortie standard."),
                                   written.reason));
}

}  // namespace

int RunBatch(std::span<const std::string> arguments, BatchEnvironment& environment) {
  const auto parsed = ParseArguments(arguments);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    environment.err << UsageErrorText(error->message);
    return kExitUsage;
  }
  const Invocation& invocation = std::get<Invocation>(parsed);
  if (invocation.verbose)
    video::ShowFfmpegMessages();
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
