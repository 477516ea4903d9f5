#include "widgets/QtOpenFileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QStringList>
#include <QVBoxLayout>
#include <cstring>
#include <variant>

#include "video/BmpFrameWriter.h"
#include "video/VideoOpening.h"

namespace mobirel::video {

namespace {

constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 120;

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
    layout->addWidget(new QLabel(QStringLiteral("Aperçu"), this));
    layout->addWidget(picture_);
    layout->addWidget(text_);
    layout->addStretch(1);
  }

  void Show(const QString& path) {
    picture_->clear();
    text_->clear();
    if (!QFileInfo(path).isFile())
      return;
    const std::optional<VideoSummary> summary = ReadVideoSummary(library_, path);
    if (!summary) {
      text_->setText(QStringLiteral("Pas d'aperçu pour ce fichier."));
      return;
    }
    if (!summary->firstFrame.isNull())
      picture_->setPixmap(QPixmap::fromImage(summary->firstFrame.scaled(
          kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    text_->setText(SummaryText(*summary));
  }

 private:
  AviLibrary& library_;
  QLabel* picture_ = nullptr;
  QLabel* text_ = nullptr;
};

}  // namespace

QImage PackedFrameToImage(std::span<const std::uint8_t> packed) {
  if (packed.size() < kInfoHeaderSize)
    return {};
  BitmapInfoHeader header;
  std::memcpy(&header, packed.data(), sizeof header);
  if (header.biBitCount != 24 || header.biCompression != 0 || header.biWidth < 1 ||
      header.biHeight < 1 || header.biWidth > kMaxFrameSide || header.biHeight > kMaxFrameSide)
    return {};
  const auto stride = static_cast<std::size_t>(PackedRowBytes(header.biWidth));
  const auto height = static_cast<std::size_t>(header.biHeight);
  if (packed.size() - kInfoHeaderSize < stride * height)
    return {};
  QImage image(header.biWidth, header.biHeight, QImage::Format_RGB888);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* source = packed.data() + kInfoHeaderSize + (height - 1 - y) * stride;
    std::uint8_t* target = image.scanLine(static_cast<int>(y));
    for (int x = 0; x < header.biWidth; ++x) {
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  return image;
}

std::optional<VideoSummary> ReadVideoSummary(AviLibrary& library, const QString& path) {
  VideoOpening opening =
      OpenVideo(library, QFile::encodeName(path).toStdString(), OpeningDepth::PictureFormat);
  auto* video = std::get_if<OpenedVideo>(&opening);
  if (video == nullptr)
    return std::nullopt;
  VideoSummary summary;
  summary.width = video->requested->biWidth;
  summary.height = video->requested->biHeight;
  summary.frameCount = video->length;
  summary.frameRate = video->timing.frameRate;
  // A stream no decoder delivers is still described, without its picture.
  if (video->length > 0 && OpenFrames(*video))
    summary.firstFrame = PackedFrameToImage(video->frames->GetFrame(video->start));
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

QString SummaryText(const VideoSummary& summary) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return QStringLiteral("%1 × %2 pixels\n%3 images\n%4 images/s")
      .arg(summary.width)
      .arg(summary.height)
      .arg(summary.frameCount)
      .arg(locale.toString(summary.frameRate, 'g', 15));
}

std::unique_ptr<QFileDialog> QtOpenFileDialog::CreateDialog(const OpenFileRequest& request) {
  auto dialog = std::make_unique<QFileDialog>(request.owner, request.title);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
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
  return dialog;
}

std::optional<OpenFileAnswer> QtOpenFileDialog::GetOpenFileNamePreview(
    const OpenFileRequest& request) {
  const std::unique_ptr<QFileDialog> dialog = CreateDialog(request);
  if (dialog->exec() != QDialog::Accepted)
    return std::nullopt;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty())
    return std::nullopt;
  OpenFileAnswer answer;
  answer.path = QFileInfo(chosen.first()).absoluteFilePath();
  answer.flags = request.flags;
  const qsizetype index = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
  answer.filterIndex = index >= 0 ? static_cast<std::int32_t>(index) + 1 : 1;
  return answer;
}

}  // namespace mobirel::video
