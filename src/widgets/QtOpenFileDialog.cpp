#include "widgets/QtOpenFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>
#include <variant>

#include "core/InputRanges.h"
#include "core/NumberText.h"
#include "picking/LenientNumber.h"
#include "video/PackedBitmap.h"
#include "video/PictureSequence.h"
#include "video/VideoOpener.h"

namespace mobirel::video {

namespace {

constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 120;
// The dialog's size when it opens, unless the screen is smaller.
constexpr QSize kRoomySize{900, 540};

// The side pane of the dialog; shows the summary of the file under selection.
class VideoPreview final : public QWidget {
 public:
  VideoPreview(AviLibrary& library, QWidget* parent) : QWidget(parent), library_(library) {
    setObjectName(QStringLiteral("videoPreview"));
    auto* layout = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("previewPicture"));
    picture_->setFixedSize(kPreviewWidth, kPreviewHeight);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("previewText"));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the summary's four lines from the start, so that the fields below stay
    // where they are when a file is chosen and a press meant for one does not land in the
    // other.
    text_->setMinimumHeight(4 * text_->fontMetrics().lineSpacing());
    captureRate_ = new QLineEdit(this);
    captureRate_->setObjectName(QStringLiteral("captureRate"));
    captureRate_->setEnabled(false);
    layout->addWidget(new QLabel(QStringLiteral("Aperçu"), this));
    layout->addWidget(picture_);
    layout->addWidget(text_);
    layout->addWidget(
        new QLabel(QStringLiteral("Cadence réelle de prise de vue (images/s)"), this));
    layout->addWidget(captureRate_);
    // The readout belongs to the phone, not to one file: it stays as typed from one
    // selected file to the next.
    readout_ = new QLineEdit(this);
    readout_->setObjectName(QStringLiteral("readout"));
    layout->addWidget(new QLabel(QStringLiteral("Lecture du capteur (ms)"), this));
    layout->addWidget(readout_);
    layout->addStretch(1);
  }

  // The sensor's readout typed; empty for none.
  [[nodiscard]] std::optional<double> Readout() const {
    return TypedReadout(readout_->text(), QLocale());
  }

  // The capture rate typed for the file shown, when it differs from the file's own.
  [[nodiscard]] std::optional<double> CaptureRate() const {
    if (!captureRate_->isEnabled())
      return std::nullopt;
    return TypedCaptureRate(captureRate_->text(), fileRate_, QLocale());
  }

  void Show(const QString& path) {
    picture_->clear();
    text_->clear();
    captureRate_->clear();
    captureRate_->setEnabled(false);
    if (!QFileInfo(path).isFile())
      return;
    const std::optional<VideoSummary> summary =
        ReadVideoSummary(library_, path, PixelSize{kPreviewWidth, kPreviewHeight});
    if (!summary) {
      text_->setText(QStringLiteral("Pas d'aperçu pour ce fichier."));
      return;
    }
    fileRate_ = summary->frameRate;
    captureRate_->setText(DisplayNumber(summary->frameRate, 15));
    captureRate_->setEnabled(true);
    if (!summary->firstFrame.isNull())
      picture_->setPixmap(QPixmap::fromImage(summary->firstFrame.scaled(
          kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    text_->setText(SummaryText(*summary));
  }

 private:
  AviLibrary& library_;
  QLabel* picture_ = nullptr;
  QLabel* text_ = nullptr;
  QLineEdit* captureRate_ = nullptr;
  QLineEdit* readout_ = nullptr;
  double fileRate_ = 0.0;
};

// The preview's lines from the video's own description.
VideoSummary SummaryOf(const VideoDescription& description) {
  VideoSummary summary;
  summary.width = description.upright.width;
  summary.height = description.upright.height;
  summary.frameCount = static_cast<std::int32_t>(description.frameCount.value_or(0));
  summary.frameRate = description.frameRate;
  summary.container = QString::fromLatin1(ContainerCaption(description.container));
  summary.codec = QString::fromStdString(description.codec);
  return summary;
}

}  // namespace

QImage PackedFrameToImage(std::span<const std::uint8_t> packed) {
  const std::optional<BitmapInfoHeader> header = ReadBitmapHeader(packed);
  if (!header || header->biWidth > kMaxFrameSide || header->biHeight > kMaxFrameSide ||
      !IsPackedFrameOf(packed, header->biWidth, header->biHeight))
    return {};
  const std::span<const std::uint8_t> rows = PackedRows(packed);
  const auto stride = static_cast<std::size_t>(PackedRowBytes(header->biWidth));
  const auto height = static_cast<std::size_t>(header->biHeight);
  QImage image(header->biWidth, header->biHeight, QImage::Format_RGB888);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* source = rows.data() + (height - 1 - y) * stride;
    std::uint8_t* target = image.scanLine(static_cast<int>(y));
    for (int x = 0; x < header->biWidth; ++x) {
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  return image;
}

std::optional<VideoSummary> ReadVideoSummary(AviLibrary& library, const QString& path,
                                             const std::optional<PixelSize>& fitBox) {
  SequenceOptions options;
  options.fitBox = fitBox;
  // An AVI whose first positions have no picture of their own would be read on until one
  // comes; the preview stops at the first position instead and shows no picture.
  options.leadingPosition = [](std::int64_t) { return false; };
  const SequenceOpening opening = OpenPictureSequence(library, path, options);
  const auto* sequence = std::get_if<std::unique_ptr<PictureSequence>>(&opening);
  if (sequence == nullptr) {
    // A stream no decoder delivers is still described, without its picture.
    const std::optional<VideoDescription>& described =
        std::get<SequenceFailure>(opening).description;
    if (!described)
      return std::nullopt;
    return SummaryOf(*described);
  }
  VideoSummary summary = SummaryOf((*sequence)->Description());
  SequencePicture first;
  if ((*sequence)->Next(first) == NextPicture::Delivered)
    summary.firstFrame = PackedFrameToImage(first.bitmap);
  return summary;
}

QString QtNameFilter(const FilterPair& pair) {
  QStringList patterns;
  for (const QString& pattern : pair.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
      if (!patterns.contains(variant))
        patterns.append(variant);
  }
  return pair.description + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::int32_t ChosenFilterIndex(const OpenFileRequest& request, const QString& selected) {
  // With the patterns hidden, Qt tells the chosen filter by its caption alone, trimmed.
  for (std::size_t k = 0; k < request.filters.size(); ++k) {
    const FilterPair& pair = request.filters[k];
    if (selected == QtNameFilter(pair) || selected == pair.description.trimmed())
      return static_cast<std::int32_t>(k) + 1;
  }
  return 1;
}

QString SummaryText(const VideoSummary& summary) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = QStringLiteral("%1 × %2 pixels\n%3 images\n%4 images/s")
                     .arg(summary.width)
                     .arg(summary.height)
                     .arg(summary.frameCount)
                     .arg(locale.toString(summary.frameRate, 'g', 15));
  if (!summary.container.isEmpty())
    text += QLatin1Char('\n') + summary.container +
            (summary.codec.isEmpty() ? QString() : QStringLiteral(", ") + summary.codec);
  return text;
}

std::optional<double> TypedCaptureRate(const QString& typed, double fileRate,
                                       const QLocale& locale) {
  std::optional<double> rate = ReadLocaleNumber(typed, locale);
  if (!rate)
    rate = picking::ReadLenientNumber(typed);
  // A rate no camera films at is no change either.
  if (!rate || !ranges::CaptureRateInRange(*rate))
    return std::nullopt;
  // The box first shows the file's rate in the display form; reading that back is no
  // change.
  const std::optional<double> shown = ReadLocaleNumber(DisplayNumber(fileRate, 15, locale), locale);
  if (shown && *shown == *rate)
    return std::nullopt;
  return rate;
}

std::optional<double> TypedReadout(const QString& typed, const QLocale& locale) {
  std::optional<double> readout = ReadLocaleNumber(typed, locale);
  if (!readout)
    readout = picking::ReadLenientNumber(typed);
  if (!readout || *readout <= 0.0 || !ranges::ReadoutInRange(*readout))
    return std::nullopt;
  return readout;
}

std::unique_ptr<QFileDialog> QtOpenFileDialog::CreateDialog(const OpenFileRequest& request) {
  auto dialog = std::make_unique<QFileDialog>(request.owner, request.title);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // The list shows each filter's own caption; the patterns in every letter case that
  // Qt matches with stay behind it.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  if (request.flags & kFlagAllowMultiSelect)
    dialog->setFileMode(QFileDialog::ExistingFiles);
  else if (request.flags & kFlagFileMustExist)
    dialog->setFileMode(QFileDialog::ExistingFile);
  else
    dialog->setFileMode(QFileDialog::AnyFile);

  QStringList nameFilters;
  for (const FilterPair& pair : request.filters)
    nameFilters.append(QtNameFilter(pair));
  if (!nameFilters.isEmpty())
    dialog->setNameFilters(nameFilters);
  if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size())
    dialog->selectNameFilter(nameFilters[request.filterIndex - 1]);

  const QFileInfo initial(request.initialDir);
  if (initial.isFile()) {
    dialog->setDirectory(initial.absolutePath());
    dialog->selectFile(initial.fileName());
  } else if (!request.initialDir.isEmpty()) {
    dialog->setDirectory(request.initialDir);
  }
  if (!request.fileName.isEmpty())
    dialog->selectFile(request.fileName);

  // Qt's own dialog lays itself out on a grid; the preview takes a column on its right.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
    auto* preview = new VideoPreview(library_, dialog.get());
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { preview->Show(path); });
  }
  // Room for long file names, the whole filter text and the preview side by side, within
  // the screen the dialog opens on.
  QSize size = dialog->sizeHint().expandedTo(kRoomySize);
  if (const QScreen* screen = dialog->screen())
    size = size.boundedTo(screen->availableGeometry().size());
  dialog->resize(size);
  return dialog;
}

std::optional<OpenFileAnswer> QtOpenFileDialog::AskForVideo(const OpenFileRequest& request) {
  const std::unique_ptr<QFileDialog> dialog = CreateDialog(request);
  if (dialog->exec() != QDialog::Accepted)
    return std::nullopt;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty())
    return std::nullopt;
  OpenFileAnswer answer;
  answer.path = QFileInfo(chosen.first()).absoluteFilePath();
  if (const auto* preview = dialog->findChild<VideoPreview*>(QStringLiteral("videoPreview"))) {
    answer.captureRate = preview->CaptureRate();
    answer.readout = preview->Readout();
  }
  answer.flags = request.flags;
  answer.filterIndex = ChosenFilterIndex(request, dialog->selectedNameFilter());
  return answer;
}

}  // namespace mobirel::video
