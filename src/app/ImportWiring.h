#pragma once

#include <memory>

#include "app/WindowCommands.h"

class QWidget;

namespace mobirel {

class Dialogs;
class FrameDisplay;
struct LoadedVideo;

namespace video {
class AviLibrary;
class OpenFileDialog;
struct ImportedVideo;
}  // namespace video

// Runs "Choix Avi": asks for a video through the file dialog, writes its frame images
// into the display's folder with a progress dialog over `window` during the frame loop
// (the window's commands and frame view wait meanwhile, its close box still ends the
// program), then leaves what the import found in `video` (its name, frame count, rate
// with its readout, the reduction and how its frames were made, marked as loaded) and on
// the display (the scroll range, frame 0 shown).
class ImportWiring {
 public:
  // `library` and `fileDialog` null: its own FFmpeg layer and Qt file dialog.
  ImportWiring(LoadedVideo& video, QWidget& window, const WindowCommands& commands,
               FrameDisplay& display, Dialogs& dialogs, video::AviLibrary* library,
               video::OpenFileDialog* fileDialog);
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

  LoadedVideo& video_;
  QWidget& window_;
  WindowCommands commands_;
  FrameDisplay& display_;
  Dialogs& dialogs_;
  video::AviLibrary* library_;
  video::OpenFileDialog* fileDialog_;
  std::unique_ptr<video::AviLibrary> ownLibrary_;
  std::unique_ptr<video::OpenFileDialog> ownFileDialog_;
  int progressShownAfter_ = 4000;
};

}  // namespace mobirel
