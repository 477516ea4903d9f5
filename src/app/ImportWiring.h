#pragma once

#include <memory>

namespace mobirel {

class WindowCore;

namespace video {
class AviLibrary;
class OpenFileDialog;
struct ImportedVideo;
}  // namespace video

// Runs "Choix Avi": asks for a video through the file dialog, writes its frame images
// into the display's folder with a progress dialog over the main window during the frame
// loop (the window's commands and frame view wait meanwhile, its close box still ends
// the program), then leaves what the import found in the core's video (its name, frame
// count, rate with its readout, the reduction and how its frames were made, marked as
// loaded) and on the display (the scroll range, frame 0 shown).
class ImportWiring {
 public:
  // The core's AVI layer and file dialog, when null: its own FFmpeg layer and Qt file
  // dialog.
  explicit ImportWiring(WindowCore& core);
  ~ImportWiring();
  ImportWiring(const ImportWiring&) = delete;
  ImportWiring& operator=(const ImportWiring&) = delete;

  void ChooseVideo();
  // How long the frame loop runs before its progress dialog appears (4 s unless set).
  void SetProgressShownAfter(int milliseconds) { progressShownAfter_ = milliseconds; }

 private:
  void RunEndSteps(const video::ImportedVideo& imported);
  video::AviLibrary& Library();
  video::OpenFileDialog& FileDialog();

  WindowCore& core_;
  std::unique_ptr<video::AviLibrary> ownLibrary_;
  std::unique_ptr<video::OpenFileDialog> ownFileDialog_;
  int progressShownAfter_ = 4000;
};

}  // namespace mobirel
