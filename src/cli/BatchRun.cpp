#include "cli/BatchRun.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QString>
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
#include "cli/WorkbookOutput.h"
#include "core/ColourModel.h"
#include "core/Int16.h"
#include "core/MemoryScreen.h"
#include "core/TrackingState.h"
#include "export/CsvWriter.h"
#include "export/Kinematics.h"
#include "export/MotionFit.h"
#include "picking/ColourPicker.h"
#include "tracking/Analysis.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/TrajectoryOverlay.h"
#include "video/ImportMessages.h"
#include "video/VideoImport.h"

namespace mobirel::cli {
namespace {

// The handles of one video, released in reverse order of acquisition.
struct OpenedVideo {
  std::unique_ptr<video::AviFile> file;
  std::unique_ptr<video::AviStream> stream;
  std::int32_t start = 0;
  std::int32_t length = 0;
  video::AviStreamInfo info;
};

class Run {
 public:
  Run(const Invocation& invocation, BatchEnvironment& environment)
      : invocation_(invocation), env_(environment) {}

  int Info();
  int Analyse();

 private:
  [[nodiscard]] std::optional<OpenedVideo> Open();
  int Fail(const QString& message);
  int FileError() { return Fail(video::kFileErrorMessage + "\n" + path()); }
  int UsageFailure(const std::string& message);
  [[nodiscard]] bool WriteResults(TrackingState& state, const exporting::ExportInputs& inputs,
                                  const OutputChoice& output);
  QString path() const { return QString::fromStdString(invocation_.video); }

  const Invocation& invocation_;
  BatchEnvironment& env_;
  // The picture of the last analysed frame with the trajectory, for the workbook.
  QByteArray trajectoryPng_;
};

// The reference colour the colour picker leaves after sampling the pixel at (x, y) of
// `screen`: the fractions as it writes them, blue with its single-precision rounding.
ReferenceColour PickAt(MemoryScreen& screen, std::int32_t x, std::int32_t y) {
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

std::optional<OpenedVideo> Run::Open() {
  OpenedVideo video;
  if (env_.library.Open(invocation_.video, video.file) != 0 || !video.file)
    return std::nullopt;
  if (video.file->GetStream(video.stream) != 0 || !video.stream)
    return std::nullopt;
  video.start = video.stream->Start();
  video.length = video.stream->Length();
  if (video.start < 0 || video.length < 0)
    return std::nullopt;
  if (video.file->Info() != 0 || video.stream->Info(video.info) != 0)
    return std::nullopt;
  return video;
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
  const std::optional<OpenedVideo> video = Open();
  if (!video)
    return FileError();
  const video::FrameRateReading rate = video::ReadFrameRate(video->info);
  const video::FrameRect& rect = video->info.rcFrame;
  StreamFacts facts;
  facts.start = video->start;
  facts.length = video->length;
  facts.scale = video->info.dwScale;
  facts.rate = video->info.dwRate;
  facts.frameRate = rate.FrameRate;
  facts.forced = rate.FrameRateForced;
  facts.width = static_cast<std::int32_t>(rect.right) - rect.left;
  facts.height = static_cast<std::int32_t>(rect.bottom) - rect.top;
  facts.codec = video->info.codec;
  env_.out << StreamInfoJson(facts) << "\n";
  env_.out.flush();
  return env_.out ? kExitSuccess
                  : Fail(QStringLiteral("impossible d'écrire sur la sortie standard."));
}

bool Run::WriteResults(TrackingState& state, const exporting::ExportInputs& inputs,
                       const OutputChoice& output) {
  if (output.format == OutputFormat::Xlsx)
    return WriteWorkbookFile(state, inputs, *output.path, trajectoryPng_);
  const exporting::Kinematics kinematics = exporting::ComputeKinematics(state, inputs);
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
  if (output.path &&
      QFileInfo(QString::fromStdString(*output.path)).canonicalFilePath() ==
          QFileInfo(path()).canonicalFilePath() &&
      QFileInfo::exists(path()))
    return UsageFailure("Le fichier de sortie est la vidéo elle-même : choisissez un autre nom.");
  if (invocation_.picture) {
    if (const std::optional<UsageError> refused = CheckPictureName(*invocation_.picture))
      return UsageFailure(refused->message);
    const QFileInfo picture(QString::fromStdString(*invocation_.picture));
    if (QFileInfo::exists(path()) &&
        picture.canonicalFilePath() == QFileInfo(path()).canonicalFilePath())
      return UsageFailure("Le fichier d'image est la vidéo elle-même : choisissez un autre nom.");
  }

  std::optional<OpenedVideo> video = Open();
  if (!video)
    return FileError();
  const std::optional<video::BitmapInfoHeader> requested =
      video::RequestedFormat(video->info.rcFrame);
  if (!requested)
    return FileError();

  // Positions past the 16-bit frame count cannot be numbered; they are left out, as the
  // import leaves them out.
  const std::int64_t end = std::int64_t{video->start} + video->length;
  const std::int32_t last =
      static_cast<std::int32_t>(std::min<std::int64_t>(end, video::kFramePositionLimit) - 1);
  if (end > video::kFramePositionLimit)
    env_.err << "mobirel-analyse : La vidéo dépasse 32767 images : la suite n'est pas analysée.\n";
  const std::int32_t first = invocation_.firstFrame.value_or(video->start);
  const bool anyFrame = video->length > 0 && video->start <= last;
  if (anyFrame && (first < video->start || first > last))
    return UsageFailure("L'image " + std::to_string(first) +
                        " n'est pas dans la vidéo, dont les images vont de " +
                        std::to_string(video->start) + " à " + std::to_string(last) + ".");

  std::unique_ptr<video::AviFrames> frames = video->stream->GetFrameOpen(*requested);
  if (!frames)
    return Fail(video::kNoDecoderMessage);

  auto state = std::make_unique<TrackingState>();
  const video::FrameRateReading rate = video::ReadFrameRate(video->info);
  state->FrameRate = rate.FrameRate;
  state->RawFrameRate = rate.RawFrameRate;
  state->FrameRateForced = rate.FrameRateForced;
  (void)StoreInt16(state->FrameCount, last + 1);  // at most 32767 by the bound above
  state->VideoLoaded = true;
  state->TrackX = invocation_.start.x;
  state->TrackY = invocation_.start.y;
  exporting::ExportInputs inputs;
  inputs.locale = QLocale::c();
  if (invocation_.scale) {
    state->ScalePoints[1] = invocation_.scale->p1;
    state->ScalePoints[2] = invocation_.scale->p2;
    inputs.distanceText = QString::number(invocation_.scale->distance, 'g', 17);
    inputs.confirmedDistance = invocation_.scale->distance;
  }

  MemoryScreen screen;
  FrameShower shower(*frames, screen, requested->biWidth, requested->biHeight);
  ReferenceColour reference;
  if (invocation_.colour)
    reference = PickBytes(*invocation_.colour);

  if (anyFrame) {
    if (!shower.ShowFirst(video->start, first, last))
      return Fail(video::kNoDecoderMessage);
    if (invocation_.colourAt)
      reference = PickAt(screen, invocation_.colourAt->x, invocation_.colourAt->y);
  } else if (invocation_.colourAt) {
    return Fail(QStringLiteral("La vidéo ne contient aucune image où prendre la couleur."));
  }

  tracking::AnalysisHooks hooks;
  hooks.showFrame = [&shower](int n) {
    shower.Show(n);
    return true;
  };
  hooks.pump = [] { return true; };
  if (env_.progress)
    hooks.frameStarted = [this, first, last](int n) { env_.progress(n, first, last); };
  tracking::AnalysisOutcome outcome;
  if (anyFrame)
    outcome = tracking::RunAnalysis(screen, *state, reference, static_cast<std::int16_t>(first),
                                    static_cast<std::int16_t>(last), hooks);
  if (outcome.end == tracking::AnalysisEnd::Full)
    env_.err << "mobirel-analyse : Capacité atteinte : " << kMaxPoints
             << " positions. L'analyse s'est arrêtée à l'image " << outcome.lastFrame << ".\n";
  // An empty table would only hide the mistake: nothing is written.
  if (anyFrame && tracking::FoundNothing(*state, first, last))
    return Fail(tracking::kNothingFoundMessage);

  if (anyFrame)
    trajectoryPng_ = TrajectoryPng(screen, *state, tracking::ReferencePixel(reference));
  // With --summary and no file, the summary takes the table's place on standard output.
  const bool table = output.path.has_value() || !invocation_.summary;
  if (table && !WriteResults(*state, inputs, output)) {
    if (!output.path)
      return Fail(QStringLiteral("impossible d'écrire les résultats sur la sortie standard."));
    return Fail(QStringLiteral("Impossible d'écrire le fichier de résultats :\n") +
                QString::fromStdString(*output.path));
  }
  if (invocation_.picture && trajectoryPng_.isEmpty())
    return Fail(
        QStringLiteral("La vidéo ne contient aucune image : l'image de la trajectoire "
                       "n'est pas écrite."));
  if (invocation_.picture && !WritePictureFile(trajectoryPng_, *invocation_.picture))
    return Fail(QStringLiteral("Impossible d'écrire l'image de la trajectoire :\n") +
                QString::fromStdString(*invocation_.picture));
  if (invocation_.summary) {
    const exporting::MotionModel model =
        exporting::FitMotion(exporting::ComputeKinematics(*state, inputs));
    env_.out << SummaryJson(model) << "\n";
    env_.out.flush();
    if (!env_.out)
      return Fail(QStringLiteral("impossible d'écrire le résumé sur la sortie standard."));
  }
  return kExitSuccess;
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
