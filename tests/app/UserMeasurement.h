#pragma once

// A main window driven the way a user makes a measurement on one clip: the clip chosen
// through the chooser (a fake dialog answers), imported into a view of a given room, the
// colour picked under the cursor on the shown frame and the start pressed there, a scale
// captured, "Analyse" run to its workbook, and the workbook read back as Calc shows it.
// The window tests of phone clips, real footage and sensor readouts share it.

#include <gtest/gtest.h>

#include <QMap>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "app/MainWindow.h"
#include "export/RecordingLauncher.h"
#include "support/RecordingDialogs.h"
#include "video/FakeOpenFileDialog.h"

namespace mobirel::testing {

class UserMeasurement {
 public:
  explicit UserMeasurement(QSize room);

  // Shows the window with a view of the room's size and imports the clip the dialog
  // answers with.
  [[nodiscard]] ::testing::AssertionResult Import(const video::OpenFileAnswer& answer);
  // Opens "Choix point" with the cursor on `onPicture` (view pixels), moves the picker out
  // of the way (right of the room), waits for it to read a colour, then presses there.
  [[nodiscard]] ::testing::AssertionResult PickAndStart(QPoint onPicture);
  // The same through "Ajouter un point": the next point's colour and start.
  [[nodiscard]] ::testing::AssertionResult AddPoint(QPoint onPicture);
  // "Corriger un point" on, the scroll bar moved to `frame`, a press at `onPicture`.
  [[nodiscard]] ::testing::AssertionResult CorrectAt(int frame, QPoint onPicture);
  // "Echelle": P1 at `p1`, P2 `pixels` to its right, typed as 1 m, confirmed.
  [[nodiscard]] ::testing::AssertionResult Scale(QPoint p1, int pixels);
  // "Analyse" to its end; the workbook it opened, read back by Calc (empty with `missing`
  // set when LibreOffice is not installed).
  [[nodiscard]] ::testing::AssertionResult Analyse();
  // The scroll bar moved to `frame`, then "Analyse" to its end: one more workbook opened.
  [[nodiscard]] ::testing::AssertionResult AnalyseFrom(int frame);
  [[nodiscard]] std::optional<std::vector<QStringList>> ReadBack(QString& missing);
  // Every sheet of the last workbook opened, by name, as Calc shows it.
  [[nodiscard]] std::optional<QMap<QString, std::vector<QStringList>>> ReadBackSheets(
      QString& missing);
  // The last workbook opened; empty when none was.
  [[nodiscard]] QString LastWorkbook() const;

  MainWindow& form() { return *form_; }
  FrameView& view();
  // The shown picture's top-left corner on the screen.
  [[nodiscard]] QPoint Origin();
  [[nodiscard]] QSize Shown();

  RecordingDialogs dialogs;
  exporting::RecordingLauncher launcher = exporting::RecordingLauncher::WithSpreadsheet();

 private:
  // Opens the picker through `command` with the cursor on `onPicture`, waits for it to
  // read a colour (with `exactColour`, the one of the picture there), then presses.
  [[nodiscard]] ::testing::AssertionResult PickThrough(QAction& command, QPoint onPicture,
                                                       bool exactColour);

  QSize room_;
  QTemporaryDir images_;
  QTemporaryDir results_;
  video::testing::FakeOpenFileDialog fileDialog_;
  std::unique_ptr<MainWindow> form_;
};

}  // namespace mobirel::testing
