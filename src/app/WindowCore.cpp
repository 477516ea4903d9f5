/*
 * Builds the state shared by the window's wirings, filling in the dialogs and folders that the
 * options leave out.
 */
#include "app/WindowCore.h"

#include <QLineEdit>
#include <utility>

#include "app/ImagesFolder.h"
#include "picking/DistanceConfirmation.h"
#include "widgets/QtDialogs.h"
#include "widgets/ScaleDialog.h"

namespace mobirel {

namespace {

QString ImagesFolderOf(const MainWindowOptions& options) {
  return options.imagesFolder.isEmpty() ? DefaultImagesFolder()
                                        : WithTrailingSlash(options.imagesFolder);
}

// The default depends on the images folder already resolved, so choosing another images folder
// also affects where results go by default.
QString ResultsFolderOf(const MainWindowOptions& options, const QString& imagesFolder) {
  return options.resultsFolder.isEmpty() ? DefaultResultsFolder(imagesFolder)
                                         : WithTrailingSlash(options.resultsFolder);
}

}  // namespace

// This is the text as it stands in the box, which can differ from the confirmed distance until
// "Ok" is accepted.
QString ScaleDistance::distanceText() const {
  return dialog ? dialog->DistanceBox()->text() : picking::kDefaultDistanceText;
}

// Members are initialised in the order the class declares them, whatever the order here. That
// order has to keep ownDialogs_ ahead of dialogs, display ahead of resultsFolder, and both dialogs
// and resultsFolder ahead of workbook, since each is built from the former.
WindowCore::WindowCore(QWidget& mainWindow, FrameView& view, QScrollBar& scroll,
                       WindowCommands menuCommands, const MainWindowOptions& options)
    : ownDialogs_(options.dialogs == nullptr ? std::make_unique<QtDialogs>(&mainWindow) : nullptr),
      window(mainWindow),
      commands(std::move(menuCommands)),
      display(view, scroll, ImagesFolderOf(options)),
      dialogs(options.dialogs != nullptr ? *options.dialogs : *ownDialogs_),
      screen(mainWindow, view),
      pictureScreen(view),
      resultsFolder(ResultsFolderOf(options, display.Folder())),
      workbook(dialogs, options.launcher, resultsFolder),
      aviLibrary(options.aviLibrary),
      fileDialog(options.fileDialog) {}

WindowCore::~WindowCore() = default;

// A referenceSource, when set, overrides both the picker and the picks. The result is a reference,
// so its target must outlive the caller's use.
const ReferenceColour& WindowCore::PointOneColour() const {
  return referenceSource != nullptr ? *referenceSource : picks.FirstColour(picker.Reference());
}

}  // namespace mobirel
