// Pictures analysed per second by "Analyse" in the real main window, on a video imported
// the way a user imports it: chosen through the chooser (a fake dialog answers), its frames
// written and shown in a view of the given room, the start pressed on the first picture's
// marker. Once with the marker's colour (found in every picture), once with a colour no
// picture holds (every picture searched out to the last radius). bench/window-pace runs it
// beside the batch tool on the same files. Run under an X server.
//
//   window_pace_bench VIDEO ROOM_WxH X,Y R,G,B
//     X,Y: the marker on the first picture, in the video's own pixels.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "app/AnalyseWiring.h"
#include "app/MainWindow.h"
#include "core/ColourModel.h"
#include "export/ProgramLauncher.h"
#include "support/RecordingDialogs.h"
#include "video/FakeOpenFileDialog.h"
#include "widgets/FrameView.h"

namespace {

using namespace mobirel;

class NoLauncher final : public exporting::ProgramLauncher {
 public:
  QString FindExecutable(const QString& name) override { return name; }
  bool StartDetached(const QString&, const QStringList&) override { return true; }
};

bool ReadPair(const char* text, char separator, int& a, int& b) {
  char sep = 0;
  return std::sscanf(text, "%d%c%d", &a, &sep, &b) == 3 && sep == separator;
}

ReferenceColour ReferenceOf(int r, int g, int b) {
  const PixelValue value = static_cast<PixelValue>(r | (g << 8) | (b << 16));
  const ChannelFractions f = SplitChannels(value);
  return {f.red, f.green, static_cast<float>(f.blue)};
}

// One analysis over every picture from the first; its rate.
double Measure(MainWindow& form, const char* label, const ReferenceColour& reference,
               PixelPoint start) {
  form.analyseWiring().SetReferenceSource(&reference);
  form.capture().start = start;
  QElapsedTimer clock;
  clock.start();
  form.Analyse();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const int pictures = form.video().frameCount;
  int found = 0;
  for (const Trajectory& trajectory : form.trajectories())
    found += static_cast<int>(trajectory.size());
  std::printf("fenêtre, %-12s %d images en %.3f s : %.1f images/s (%d trouvées)\n", label, pictures,
              seconds, pictures / seconds, found);
  return pictures / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int roomWidth = 0, roomHeight = 0, x = 0, y = 0, r = 0, g = 0, b = 0;
  if (argc != 5 || !ReadPair(argv[2], 'x', roomWidth, roomHeight) ||
      !ReadPair(argv[3], ',', x, y) || std::sscanf(argv[4], "%d,%d,%d", &r, &g, &b) != 3) {
    std::fprintf(stderr, "usage: window_pace_bench VIDEO ROOM_WxH X,Y R,G,B\n");
    return 2;
  }
  QTemporaryDir images;
  QTemporaryDir results;
  RecordingDialogs dialogs;
  NoLauncher launcher;
  video::testing::FakeOpenFileDialog fileDialog;
  fileDialog.answer = video::OpenFileAnswer{QString::fromLocal8Bit(argv[1]), 1, 0, {}};
  MainWindowOptions options;
  options.imagesFolder = images.path() + "/";
  options.resultsFolder = results.path();
  options.dialogs = &dialogs;
  options.fileDialog = &fileDialog;
  options.launcher = &launcher;
  options.endProgram = [] { std::exit(0); };
  MainWindow form(options);
  form.move(0, 0);
  form.show();
  const QSize room(roomWidth, roomHeight);
  form.resize(form.size() + room - form.frameView()->size());
  if (!QTest::qWaitForWindowExposed(&form) ||
      !QTest::qWaitFor([&] { return form.frameView()->size() == room; }, 5000)) {
    std::fprintf(stderr, "the window was never shown at the room's size\n");
    return 1;
  }
  QElapsedTimer clock;
  clock.start();
  form.commands().chooseVideo->trigger();
  if (!form.video().loaded) {
    std::fprintf(stderr, "the video was not imported\n");
    return 1;
  }
  std::printf("fenêtre, import      %d images en %.3f s\n", int(form.video().frameCount),
              static_cast<double>(clock.nsecsElapsed()) / 1e9);
  // The marker's place on the screen: the picture is shown from the view's top-left,
  // reduced by the same factor in both directions when it was fitted to the room.
  const QSize shown = form.frameView()->Picture().size();
  const double scale = form.video().shown && form.video().shown->stored.width > 0
                           ? static_cast<double>(shown.width()) / form.video().shown->stored.width
                           : 1.0;
  const QPoint onScreen =
      form.frameView()->mapToGlobal(QPoint(int(x * scale + 0.5), int(y * scale + 0.5)));
  const PixelPoint start{static_cast<std::int16_t>(onScreen.x()),
                         static_cast<std::int16_t>(onScreen.y())};
  Measure(form, "trouvé :", ReferenceOf(r, g, b), start);
  Measure(form, "rien :", ReferenceOf(1, 255, 1), start);
  return 0;
}
