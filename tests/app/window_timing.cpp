// Times a forward pass and a fill of a WIDTH x HEIGHT picture run by the document alone and
// run by the window (progress bar, pacing, repaints between rows), the longest time the window
// went without taking its events meanwhile, and the time to paint B2's box at 100 % and fitted.
// Usage: QT_QPA_PLATFORM=offscreen lustrowidy_window_timing WIDTH HEIGHT
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "application_setup.h"
#include "imaging/picture_file.h"
#include "main_window.h"
#include "model/document.h"
#include "picture_area.h"
#include "prompt_fakes.h"

namespace {

using lustrowidy::Bitmap;
using lustrowidy::Document;
using lustrowidy::PassObserver;
using lustrowidy::app::PictureArea;

// Runs the work once and returns the wall-clock time it took in whole milliseconds, measured by a
// QElapsedTimer started just before the call.
qint64 Milliseconds(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  lustrowidy::app::ConfigureApplication(application);
  // Any argument count other than two leaves both sides at 0, and atoi also gives 0 for text that
  // is not a number, so the check below turns either case into the usage message.
  const int width = argc == 3 ? std::atoi(argv[1]) : 0;
  const int height = argc == 3 ? std::atoi(argv[2]) : 0;
  QTemporaryDir folder;
  // Exit status 2 for a bad size or when no temporary folder could be made; the folder and the
  // picture written into it are removed when main returns.
  if (width <= 0 || height <= 0 || !folder.isValid()) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    // A gradient masked to 24 bits, so every value is an RGB colour; for example pixel (10, 2)
    // gets 10 * 7 + 2 * 3 = 76.
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, (x * 7 + y * 3) & 0xFFFFFF);
  }
  const QString path = folder.filePath("picture.bmp");
  // The document's file functions take the path as an 8-bit string, while the window below is
  // given the QString itself.
  const std::string name = QFile::encodeName(path).toStdString();
  SavePictureToFile(picture, name);

  Document document;
  document.OpenA1(name);
  PassObserver quiet;
  // The document alone, with an observer that reports nothing, gives the baseline that each window
  // row prints beside its own time.
  const qint64 forward = Milliseconds([&] { document.Forward(quiet); });
  const qint64 fill = Milliseconds([&] { document.Fill(quiet); });

  lustrowidy::app::testing::PromptedForm window;
  window.form->show();
  window.form->OpenA1(path);
  // Each row pairs the menu action the window triggers with the time the document alone took for
  // the same pass.
  const struct {
    const char* name;
    QAction* item;
    qint64 alone;
  } rows[] = {{"forward", window.form->Dolustrowidy1, forward},
              {"fill", window.form->Uzupelnij1, fill}};
  for (const auto& row : rows) {
    QElapsedTimer sinceEvents;
    qint64 longestWithout = 0;
    int answered = 0;
    QTimer tick;
    tick.setInterval(5);
    // The 5 ms timer fires only when the event loop runs, so each timeout measures a stretch in
    // which the window took no events, and answered counts how often it took them during the pass.
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longestWithout = std::max(longestWithout, sinceEvents.restart());
      ++answered;
    });
    tick.start();
    // Lets the events queued by show and open run first, so they are not counted as part of the
    // pass.
    QCoreApplication::processEvents();
    sinceEvents.start();
    const qint64 shown = Milliseconds([&] { row.item->trigger(); });
    std::printf(
        "%s %d x %d: document %lld ms, window %lld ms; the window took its events %d "
        "times, at most %lld ms apart\n",
        row.name, width, height, static_cast<long long>(row.alone), static_cast<long long>(shown),
        answered, static_cast<long long>(longestWithout));
  }
  // Painting is timed after both passes have run; grab renders the widget into a pixmap, which
  // works offscreen.
  PictureArea& b2 = *window.form->ScrollBox4;
  for (const bool fitted : {false, true}) {
    // The first round paints at the zoom the box already has, labelled 100 %; only the second fits
    // it first.
    if (fitted) b2.ZoomToFit();
    const qint64 painted = Milliseconds([&] { b2.grab(); });
    std::printf("B2's box painted at %s: %lld ms\n", fitted ? "the fitting zoom" : "100 %",
                static_cast<long long>(painted));
  }
  return 0;
}
