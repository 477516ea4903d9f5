#include "app/ImportWiring.h"

#include <QProgressDialog>
#include <QScrollBar>
#include <algorithm>

#include "app/Form1.h"
#include "video/FfmpegAviLibrary.h"
#include "video/ImportMessages.h"
#include "video/QtOpenFileDialog.h"
#include "video/VideoImport.h"

namespace mobirel {

namespace {

// The end steps on the main window.
class FormImportHost final : public video::ImportHost {
 public:
  explicit FormImportHost(Form1& form) : form_(form) {}

  // A scroll bar cannot hold a maximum below its minimum: with no frame the range stays
  // 0..0, and the window disables the bar since FrameCount is 0.
  void SetScrollMaximum(std::int16_t maximum) override {
    form_.HScroll1()->setRange(0, std::max<int>(maximum, 0));
  }
  void SetScrollValue(std::int16_t value) override { form_.HScroll1()->setValue(value); }
  void ShowFrameZero() override { (void)form_.ShowFrame(0); }

 private:
  Form1& form_;
};

// Closes the progress dialog before a message, so the message never stands over it.
class ClosingProgressDialogs final : public Dialogs {
 public:
  ClosingProgressDialogs(Dialogs& dialogs, std::unique_ptr<QProgressDialog>& progress)
      : dialogs_(dialogs), progress_(progress) {}
  void Message(const QString& text, MessageIcon icon) override {
    progress_.reset();
    dialogs_.Message(text, icon);
  }

 private:
  Dialogs& dialogs_;
  std::unique_ptr<QProgressDialog>& progress_;
};

}  // namespace

ImportWiring::ImportWiring(Form1& form) : form_(form) {}
ImportWiring::~ImportWiring() = default;

video::AviLibrary& ImportWiring::Library() {
  if (form_.options().aviLibrary != nullptr)
    return *form_.options().aviLibrary;
  if (!ownLibrary_)
    ownLibrary_ = std::make_unique<video::FfmpegAviLibrary>();
  return *ownLibrary_;
}

video::OpenFileDialog& ImportWiring::FileDialog() {
  if (form_.options().fileDialog != nullptr)
    return *form_.options().fileDialog;
  if (!ownFileDialog_)
    ownFileDialog_ = std::make_unique<video::QtOpenFileDialog>(Library());
  return *ownFileDialog_;
}

void ImportWiring::ChoixAvi() {
  FormImportHost host(form_);
  // Made on the first frame, when the total is known; modal, so that once shown its
  // events are processed while the frames are written and its button can stop the loop.
  std::unique_ptr<QProgressDialog> progress;
  const video::ImportProgress showProgress = [this, &progress](std::int32_t done,
                                                               std::int32_t total) {
    if (!progress) {
      progress = std::make_unique<QProgressDialog>(video::kProgressLabel, video::kProgressCancel, 0,
                                                   total, &form_);
      progress->setWindowTitle(kProgramTitle);
      progress->setWindowModality(Qt::WindowModal);
      progress->setMinimumDuration(progressShownAfter_);
      progress->setValue(0);
    }
    progress->setValue(done);
    return !progress->wasCanceled();
  };
  ClosingProgressDialogs dialogs(form_.dialogs(), progress);
  video::ImportContext context{form_.state(),        Library(), FileDialog(), dialogs, host,
                               form_.ImagesFolder(), &form_,    showProgress};
  video::ChoixAvi(context);
}

}  // namespace mobirel
