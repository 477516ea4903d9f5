// Frames analysed per second by "Analyse" in the real main window, on 640 x 480 frames:
// once with a disc found in every frame, once with no match at all (every frame searched
// out to the last radius), once with a lit ball of radius 30 measured whole, and on frames
// with two discs, once following one of them and once both (an added point). Run under an
// X server (see bench/tracker-speed).
#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/AnalyseWiring.h"
#include "app/MainWindow.h"
#include "core/ColourModel.h"
#include "core/MemoryScreen.h"
#include "core/Points.h"
#include "export/ProgramLauncher.h"
#include "picking/MarkerPicks.h"
#include "support/RecordingDialogs.h"
#include "tracking/FrameTracker.h"
#include "widgets/FrameView.h"

namespace {

using namespace mobirel;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr QRgb kDisc = qRgb(200, 50, 60);
constexpr QRgb kSecondDisc = qRgb(40, 170, 60);

class NoLauncher final : public exporting::ProgramLauncher {
 public:
  QString FindExecutable(const QString& name) override { return name; }
  bool StartDetached(const QString&, const QStringList&) override { return true; }
};

QPoint DiscCentre(int n) {
  const double angle = 0.05 * n;
  return {320 + static_cast<int>(std::lround(180 * std::cos(angle))),
          240 + static_cast<int>(std::lround(110 * std::sin(angle)))};
}

// Where the second disc lies: on a smaller circle the other way round.
QPoint SecondCentre(int n) {
  const double angle = -0.04 * n;
  return {320 + static_cast<int>(std::lround(90 * std::cos(angle))),
          240 + static_cast<int>(std::lround(60 * std::sin(angle)))};
}

// The disc of radius 8, or a ball of radius `lit` lit from the upper left (a radial
// gradient from a highlight to a dark side), whose whole silhouette is measured; with
// `second`, a second disc of radius 8 of another colour.
void WriteFrames(const MainWindow& form, int frames, int lit = 0, bool second = false) {
  for (int n = 0; n < frames; ++n) {
    QImage picture(kWidth, kHeight, QImage::Format_RGB888);
    picture.fill(qRgb(90 + n % 7, 120, 140));
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    if (lit > 0) {
      const QPointF centre = DiscCentre(n);
      QRadialGradient light(centre, lit, centre - QPointF(lit / 2.5, lit / 2.5));
      light.setColorAt(0.0, QColor(255, 200, 180));
      light.setColorAt(0.15, QColor(kDisc));
      light.setColorAt(1.0, QColor(80, 20, 24));
      painter.setBrush(light);
      painter.drawEllipse(centre, lit, lit);
    } else {
      painter.setBrush(QColor(kDisc));
      painter.drawEllipse(DiscCentre(n), 8, 8);
    }
    if (second) {
      painter.setBrush(QColor(kSecondDisc));
      painter.drawEllipse(SecondCentre(n), 8, 8);
    }
    painter.end();
    if (!picture.save(form.FrameImagePath(n), "BMP")) {
      std::fprintf(stderr, "cannot write frame %d\n", n);
      std::exit(1);
    }
  }
}

ReferenceColour ReferenceOf(QRgb rgb) {
  const PixelValue value =
      static_cast<PixelValue>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
  const ChannelFractions f = SplitChannels(value);
  return {f.red, f.green, static_cast<float>(f.blue)};
}

PixelPoint OnScreen(const MainWindow& form, QPoint p) {
  const QPoint global = form.frameView()->mapToGlobal(p);
  return {static_cast<std::int16_t>(global.x()), static_cast<std::int16_t>(global.y())};
}

// Runs one analysis over every frame and prints its rate; returns it.
double Measure(MainWindow& form, const char* label, const ReferenceColour& reference, int frames) {
  form.analyseWiring().SetReferenceSource(&reference);
  form.capture().start = OnScreen(form, DiscCentre(0));
  for (picking::AddedMarker& added : form.markerPicks().Added())
    added.start = OnScreen(form, SecondCentre(0));
  QElapsedTimer clock;
  clock.start();
  form.Analyse();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  int found = 0;
  for (const Trajectory& trajectory : form.trajectories())
    found += static_cast<int>(trajectory.size());
  std::printf("%-10s %d frames in %.3f s: %.1f frames/s (%d found)\n", label, frames, seconds,
              frames / seconds, found);
  return frames / seconds;
}

// The same frames with a second disc, followed with one marker, then with the second disc
// added as point 2.
void MeasureTwoMarkers(MainWindow& form, int frames) {
  WriteFrames(form, frames, 0, true);
  const double one = Measure(form, "1 of 2:", ReferenceOf(kDisc), frames);
  MemoryScreen cursor(1, 1);
  cursor.SetCursor(OnScreen(form, SecondCentre(0)).x, OnScreen(form, SecondCentre(0)).y);
  if (!form.markerPicks().Arm(ReferenceOf(kDisc)) ||
      form.markerPicks().Press(cursor, ReferenceOf(kSecondDisc)) !=
          picking::PressResult::StartPoint) {
    std::fprintf(stderr, "cannot add the second point\n");
    std::exit(1);
  }
  const double two = Measure(form, "2 of 2:", ReferenceOf(kDisc), frames);
  std::printf("two markers: %.0f %% of the one-marker rate\n", 100.0 * two / one);
  form.markerPicks().RemoveAdded();
  form.trajectories().resize(1);
}

// Where a frame's time goes: showing it, one event round, one whole ring search.
void Breakdown(MainWindow& form, int frames) {
  QElapsedTimer clock;
  clock.start();
  for (int n = 0; n < frames; ++n)
    (void)form.ShowFrame(n);
  const double showMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 / frames;

  constexpr int kRounds = 20000;
  clock.restart();
  for (int i = 0; i < kRounds; ++i)
    QCoreApplication::processEvents();
  const double roundUs = static_cast<double>(clock.nsecsElapsed()) / 1e3 / kRounds;

  const ReferenceColour none{};
  const tracking::EventPump carryOn = [] { return true; };
  // Where the analyses above started: on the first frame's disc.
  const QPoint start = form.frameView()->mapToGlobal(DiscCentre(0));
  const PixelPoint centre{static_cast<std::int16_t>(start.x()),
                          static_cast<std::int16_t>(start.y())};
  // What the analysis reads: the frame picture.
  Screen& screen = form.pictureScreen();
  clock.restart();
  for (int n = 0; n < 50; ++n) {
    const ScreenContext dc = screen.OpenContext();
    (void)tracking::RingSearch(screen, dc, centre, none, carryOn);
    screen.CloseContext(dc);
  }
  const double searchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 / 50;

  // The same search over a picture held in memory: the tracker's own share.
  MemoryScreen memory(kWidth, kHeight, 0x00808080u);
  clock.restart();
  for (int n = 0; n < 50; ++n) {
    const ScreenContext dc = memory.OpenContext();
    (void)tracking::RingSearch(memory, dc, centre, none, carryOn);
    memory.CloseContext(dc);
  }
  const double memoryMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 / 50;
  std::printf(
      "show frame %.3f ms, event round %.2f us, ring search (41006 reads) %.3f ms in the "
      "window, %.3f ms in memory\n",
      showMs, roundUs, searchMs, memoryMs);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  QTemporaryDir images;
  QTemporaryDir results;
  RecordingDialogs dialogs;
  NoLauncher launcher;
  MainWindowOptions options;
  options.imagesFolder = images.path();
  options.resultsFolder = results.path();
  options.dialogs = &dialogs;
  options.launcher = &launcher;
  options.endProgram = [] { std::exit(0); };
  MainWindow form(options);
  WriteFrames(form, frames);
  form.video().frameCount = static_cast<std::int16_t>(frames);
  form.video().loaded = true;
  form.FrameScrollBar()->setRange(0, frames - 1);
  form.move(0, 0);
  form.resize(kWidth + 40, kHeight + 80);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::fprintf(stderr, "the window was never shown\n");
    return 1;
  }
  Measure(form, "found:", ReferenceOf(kDisc), frames);
  // A colour none of the frames holds (black, all zero, matches black pixels).
  Measure(form, "no match:", ReferenceOf(qRgb(1, 255, 1)), frames);
  Breakdown(form, frames);
  // The same path with a lit ball of radius 30: the window grows to hold it whole.
  WriteFrames(form, frames, 30);
  Measure(form, "lit ball:", ReferenceOf(kDisc), frames);
  MeasureTwoMarkers(form, frames);
  return 0;
}
