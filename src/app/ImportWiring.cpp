#include "app/ImportWiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/FrameDisplay.h"
#include "app/LoadedVideo.h"
#include "app/WindowCommands.h"
#include "app/WindowCore.h"
#include "core/Dialogs.h"
#include "video/FfmpegAviLibrary.h"
#include "video/ImportMessages.h"
#include "video/VideoImport.h"
#include "widgets/FrameView.h"
#include "widgets/QtOpenFileDialog.h"

namespace mobirel {

namespace {

// What the window shows and holds back while the frames are written: a progress dialog
// with its cancel button, the pending events let through after every frame, and the
// commands and the frame out of reach. The dialog is not modal, since the window system's
// close request never reaches a window under a modal dialog and closing the main window
// must end the program at any moment.
class FrameLoopWindow {
 public:
  FrameLoopWindow(QWidget& window, const WindowCommands& commands, QWidget& view,
                  std::int32_t total, int shownAfter)
      : dialog_(video::kProgressLabel, video::kProgressCancel, 0, total, &window) {
    for (QAction* action : {commands.chooseVideo, commands.scale, commands.pickPoint,
                            commands.analyse, commands.points}) {
      if (action != nullptr)
        held_.push_back({action, action->isEnabled()});
    }
    view_ = {&view, view.isEnabled()};
    for (const auto& [action, enabled] : held_)
      action->setEnabled(false);
    view_.first->setEnabled(false);
    dialog_.setWindowTitle(kProgramTitle);
    dialog_.setWindowModality(Qt::NonModal);
    dialog_.setMinimumDuration(shownAfter);
    dialog_.setValue(0);
  }
  ~FrameLoopWindow() {
    for (const auto& [action, enabled] : held_)
      action->setEnabled(enabled);
    view_.first->setEnabled(view_.second);
  }
  FrameLoopWindow(const FrameLoopWindow&) = delete;
  FrameLoopWindow& operator=(const FrameLoopWindow&) = delete;

  // False once the user cancelled.
  bool Progress(std::int32_t done) {
    dialog_.setValue(done);
    // A loop that never waits never hands its drawing to the window system on its own, so
    // the screen would go on showing the closed file dialog: every so often the window
    // system is caught up with what was drawn.
    if (!sinceSync_.isValid() || sinceSync_.elapsed() >= kSyncPeriodMs) {
      QGuiApplication::sync();
      sinceSync_.start();
    } else {
      QCoreApplication::processEvents();
    }
    return !dialog_.wasCanceled();
  }

 private:
  static constexpr qint64 kSyncPeriodMs = 50;
  QProgressDialog dialog_;
  QElapsedTimer sinceSync_;
  std::vector<std::pair<QAction*, bool>> held_;
  std::pair<QWidget*, bool> view_;
};

// Puts the window back before a message, so the message never stands over the progress.
class EndingLoopDialogs final : public Dialogs {
 public:
  EndingLoopDialogs(Dialogs& dialogs, std::unique_ptr<FrameLoopWindow>& loop)
      : dialogs_(dialogs), loop_(loop) {}
  void Message(const QString& text, MessageIcon icon) override {
    loop_.reset();
    dialogs_.Message(text, icon);
  }

 private:
  Dialogs& dialogs_;
  std::unique_ptr<FrameLoopWindow>& loop_;
};

}  // namespace

ImportWiring::ImportWiring(WindowCore& core) : core_(core) {}
ImportWiring::~ImportWiring() = default;

video::AviLibrary& ImportWiring::Library() {
  if (core_.aviLibrary != nullptr)
    return *core_.aviLibrary;
  if (!ownLibrary_)
    ownLibrary_ = std::make_unique<video::FfmpegAviLibrary>();
  return *ownLibrary_;
}

video::OpenFileDialog& ImportWiring::FileDialog() {
  if (core_.fileDialog != nullptr)
    return *core_.fileDialog;
  if (!ownFileDialog_)
    ownFileDialog_ = std::make_unique<video::QtOpenFileDialog>(Library());
  return *ownFileDialog_;
}

void ImportWiring::ChooseVideo() {
  // Made on the first frame, when the total is known.
  std::unique_ptr<FrameLoopWindow> loop;
  const video::ImportProgress showProgress = [this, &loop](std::int32_t done, std::int32_t total) {
    if (!loop)
      loop = std::make_unique<FrameLoopWindow>(core_.window, core_.commands, core_.display.View(),
                                               total, progressShownAfter_);
    return loop->Progress(done);
  };
  EndingLoopDialogs dialogs(core_.dialogs, loop);
  // Frames are shown unscaled from the client area's top-left, and the tracker reads what
  // is shown: a larger frame is imported reduced to the room the window has.
  const video::ImportContext context{
      Library(),    FileDialog(),        dialogs, core_.display.Folder(), &core_.window,
      showProgress, core_.display.Room()};
  const video::ImportedVideo imported = video::ImportVideo(context);
  RunEndSteps(imported);
}

void ImportWiring::RunEndSteps(const video::ImportedVideo& imported) {
  LoadedVideo& video = core_.video;
  if (!imported.path.isEmpty())
    video.name = QFileInfo(imported.path).fileName();
  if (imported.timing)
    video.timing = *imported.timing;
  video.reducedTo = imported.reducedTo;
  video.shown = imported.shown;
  video.frameCount = imported.frameCount;
  video.videoEndsAt = imported.videoEndsAt;
  // A scroll bar cannot hold a maximum below its minimum: with no frame the range stays
  // 0..0, and the window disables the bar since the frame count is 0.
  core_.display.ScrollBar().setRange(0, std::max<int>(imported.frameCount - 1, 0));
  core_.display.ScrollBar().setValue(0);
  (void)core_.display.Show(0);
  video.loaded = true;
}

}  // namespace mobirel
