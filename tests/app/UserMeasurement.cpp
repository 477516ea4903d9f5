/*
 * Drives a main window through a measurement as a user would, with real actions, cursor moves and
 * clicks, and reads back the workbook that comes out. Import builds the window, so it has to
 * succeed before a step that touches the window or its view. A colour and start are picked next,
 * then optionally further points and a scale, and the analysis runs last. The launcher's list of
 * opened files links the analysis to the read-back: its growth shows that a workbook was made, and
 * its last entry is the one read.
 */
#include "app/UserMeasurement.h"

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "app/PickingWiring.h"
#include "core/ColourModel.h"
#include "support/WorkbookReadBack.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/FrameView.h"
#include "widgets/ScaleDialog.h"

namespace mobirel::testing {
namespace {

// Keeps the event loop running while it polls, so timers and repaints go on; false once 5 seconds
// pass without the condition holding.
bool WaitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, 5000);
}

}  // namespace

UserMeasurement::UserMeasurement(QSize room) : room_(room) {}

// Dereferences the window, so it must not be called before Import has created it.
FrameView& UserMeasurement::view() {
  return *form_->frameView();
}

// Takes the view's own (0, 0) as the picture's corner, which is why picture points serve directly
// as view positions in the clicks below.
QPoint UserMeasurement::Origin() {
  return view().mapToGlobal(QPoint(0, 0));
}

QSize UserMeasurement::Shown() {
  return view().Picture().size();
}

::testing::AssertionResult UserMeasurement::Import(const video::OpenFileAnswer& answer) {
  // A QTemporaryDir can fail to be created, and its path would then be of no use to the window.
  if (!images_.isValid() || !results_.isValid())
    return ::testing::AssertionFailure() << "no temporary folder";
  // Has to be set before chooseVideo is triggered below, as that is when the dialog is asked.
  fileDialog_.answer = answer;
  MainWindowOptions options;
  options.imagesFolder = images_.path() + "/";
  options.resultsFolder = results_.path();
  // The window gets pointers to members of this object. form_ is declared after them, so it is
  // destroyed first and they outlive it.
  options.dialogs = &dialogs;
  options.fileDialog = &fileDialog_;
  options.launcher = &launcher;
  options.endProgram = [] {};
  form_ = std::make_unique<MainWindow>(options);
  form_->show();
  // Resizes the window by what the view lacks: with a 640x400 view and a 700x500 room, the window
  // grows by 60 and 100.
  form_->resize(form_->size() + room_ - view().size());
  if (!QTest::qWaitForWindowExposed(form_.get()))
    return ::testing::AssertionFailure() << "the window is not shown";
  // The layout may settle only after events are handled, and clicks at picture positions count on
  // the final size.
  if (!WaitFor([&] { return view().size() == room_; }))
    return ::testing::AssertionFailure() << "the view does not get the room's size";
  form_->commands().chooseVideo->trigger();
  if (!form_->video().loaded)
    return ::testing::AssertionFailure() << "the video is not loaded";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult UserMeasurement::PickAndStart(QPoint onPicture) {
  // Any reading with some red or green in it will do here, so the point must not be black or pure
  // blue.
  return PickThrough(*form_->commands().pickPoint, onPicture, false);
}

::testing::AssertionResult UserMeasurement::AddPoint(QPoint onPicture) {
  // Counted beforehand so that the press can be shown to add exactly one point, whatever number
  // exists already.
  const int before = form_->markerPicks().Count();
  // The picker holds point 1's colour already: the wait is for the one under the cursor.
  ::testing::AssertionResult picked =
      PickThrough(*form_->commands().pointsMenu.addPoint, onPicture, true);
  if (!picked)
    return picked;
  if (form_->markerPicks().Count() != before + 1)
    return ::testing::AssertionFailure() << "the press added no point";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult UserMeasurement::PickThrough(QAction& command, QPoint onPicture,
                                                        bool exactColour) {
  // The cursor is placed before the command opens the picker, which reads the colour beneath it.
  QCursor::setPos(view().mapToGlobal(onPicture));
  command.trigger();
  picking::ColourPickerWindow* picker = form_->pickingWiring().colourPickerWindow();
  if (picker == nullptr || !picker->isVisible())
    return ::testing::AssertionFailure() << command.text().toStdString() << " opened no picker";
  // Out of the way of the frame, as a user drags it where the point is not.
  picker->move(Origin().x() + room_.width() + 100, 100);
  // Held by reference, so that the waits below see the values change as the picker reads.
  const ReferenceColour& reference = form_->pickingWiring().referenceColour();
  if (exactColour) {
    // The colour under the cursor, as the picker reads it (the frame shown is reloaded).
    const QImage& picture = view().Picture();
    if (picture.isNull() || !picture.rect().contains(onPicture))
      return ::testing::AssertionFailure() << "no picture under the cursor";
    const QRgb under = picture.pixel(onPicture);
    // Packs red in the low byte, then green, then blue: (230, 80, 40) becomes 0x2850E6.
    const ChannelFractions wanted = SplitChannels(
        static_cast<PixelValue>(qRed(under) | (qGreen(under) << 8) | (qBlue(under) << 16)));
    // Compares for equality, without a tolerance, and on red and green alone.
    if (!WaitFor([&] { return reference.red == wanted.red && reference.green == wanted.green; }))
      return ::testing::AssertionFailure() << "the picker did not read the colour there";
  } else if (!WaitFor([&] { return reference.red > 0.0 || reference.green > 0.0; })) {
    return ::testing::AssertionFailure() << "the picker read no colour";
  }
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, onPicture);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult UserMeasurement::CorrectAt(int frame, QPoint onPicture) {
  // Triggering toggles the command, so a second correction in a row must leave it on rather than
  // switch it off.
  if (!form_->commands().pointsMenu.correctPoint->isChecked())
    form_->commands().pointsMenu.correctPoint->trigger();
  if (!form_->commands().pointsMenu.correctPoint->isChecked())
    return ::testing::AssertionFailure() << "\"Corriger un point\" did not turn on";
  form_->FrameScrollBar()->setValue(frame);
  // A scroll bar clamps values to its range, so a frame past the end shows up as a different
  // value.
  if (form_->FrameScrollBar()->value() != frame)
    return ::testing::AssertionFailure() << "no frame " << frame;
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, onPicture);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult UserMeasurement::AnalyseFrom(int frame) {
  form_->FrameScrollBar()->setValue(frame);
  // Compares with the earlier count, so this can follow other analyses, unlike Analyse.
  const std::size_t before = launcher.OpenedFiles().size();
  form_->commands().analyse->trigger();
  if (launcher.OpenedFiles().size() != before + 1)
    return ::testing::AssertionFailure()
           << launcher.OpenedFiles().size() - before << " workbooks opened, expected one";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult UserMeasurement::Scale(QPoint p1, int pixels) {
  form_->commands().scale->trigger();
  picking::ScaleDialog* scale = form_->pickingWiring().scaleDialog();
  if (scale == nullptr)
    return ::testing::AssertionFailure() << "\"Echelle\" opened no dialog";
  // Same height as P1, so the distance is exactly `pixels`: 200 typed as 1 m gives 200 pixels per
  // metre.
  const QPoint p2(p1.x() + pixels, p1.y());
  QCursor::setPos(view().mapToGlobal(p1));
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, p1);
  // P2 must be selected between the two clicks, so that the second one places P2.
  scale->P2Option()->click();
  QCursor::setPos(view().mapToGlobal(p2));
  QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, p2);
  scale->DistanceBox()->setText(QStringLiteral("1"));
  scale->OkButton()->click();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult UserMeasurement::Analyse() {
  form_->commands().analyse->trigger();
  // Counts all workbooks since construction, so this fits only the first analysis; later ones go
  // through AnalyseFrom.
  if (launcher.OpenedFiles().size() != 1)
    return ::testing::AssertionFailure()
           << launcher.OpenedFiles().size() << " workbooks opened, expected one";
  return ::testing::AssertionSuccess();
}

// Without an opened workbook the result is empty and `missing` stays untouched, which tells that
// case from an absent LibreOffice.
std::optional<std::vector<QStringList>> UserMeasurement::ReadBack(QString& missing) {
  if (launcher.OpenedFiles().empty())
    return std::nullopt;
  return CalcReadBack(launcher.OpenedFiles().back(), results_.filePath("calc"), &missing);
}

}  // namespace mobirel::testing

namespace mobirel::testing {

std::optional<QMap<QString, std::vector<QStringList>>> UserMeasurement::ReadBackSheets(
    QString& missing) {
  if (launcher.OpenedFiles().empty())
    return std::nullopt;
  return CalcReadBackSheets(launcher.OpenedFiles().back(), results_.filePath("calc"), &missing);
}

QString UserMeasurement::LastWorkbook() const {
  return launcher.OpenedFiles().empty() ? QString() : launcher.OpenedFiles().back();
}

}  // namespace mobirel::testing
