#pragma once

#include <memory>

namespace mobirel {

class MainWindow;

namespace video {
class AviLibrary;
class OpenFileDialog;
struct ImportedVideo;
}  // namespace video

// Runs "Choix Avi" for the main window: the window's AVI layer and file dialog (or its own
// FFmpeg layer and Qt dialog), its images folder, a progress dialog during the frame loop
// (the window's commands wait meanwhile, its close box still ends the program), and the
// end steps on the window from what the import found: the frame count and rate, the
// scroll range, frame 0 shown, a video marked as loaded.
class ImportWiring {
 public:
  explicit ImportWiring(MainWindow& form);
  ~ImportWiring();
  void ChooseVideo();
  // How long the frame loop runs before its progress dialog appears (4 s unless set).
  void SetProgressShownAfter(int milliseconds) { progressShownAfter_ = milliseconds; }

 private:
  void RunEndSteps(const video::ImportedVideo& imported);
  video::AviLibrary& Library();
  video::OpenFileDialog& FileDialog();

  MainWindow& form_;
  std::unique_ptr<video::AviLibrary> ownLibrary_;
  std::unique_ptr<video::OpenFileDialog> ownFileDialog_;
  int progressShownAfter_ = 4000;
};

}  // namespace mobirel
