// The studio window's answer to typing: one value of the setup changed (the eye's height, by a
// centimetre, as a user types) until both live panes are painted with the new setup, in the
// window of its default size (and maximised on a 1920 x 1080 screen) on Qt's offscreen platform,
// for a 4000 x 3000 picture on each mirror kind; the panes are final when painted (there is no
// draft). The aims are 50 ms of real time at the default size and 100 ms maximised; the CPU column
// is that of all the process's threads, which a busy machine changes less.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/test_picture.h"
#include "imaging/picture_file.h"
#include "main_window.h"
#include "studio_window.h"

namespace lustrowidy::app {
namespace {

// Handles the window's events until the panes shown count passes `before` and nothing more is
// being rendered.
void WaitForPanes(const StudioWindow& studio, int before) {
  while (studio.panesShown() <= before || studio.rendering()) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

const QString& PictureFile() {
  static QTemporaryDir folder;
  static const QString path = [] {
    const QString file = folder.filePath(QStringLiteral("picture.bmp"));
    SavePictureToFile(MakeTestPicture(4000, 3000), QFile::encodeName(file).toStdString());
    return file;
  }();
  return path;
}

// range(0): the mirror; range(1): 1 for the window maximised on a 1920 x 1080 screen (its
// client area less a title bar and a panel), 0 for its default size.
void BM_StudioWindowChange(benchmark::State& state) {
  TForm1 classic;
  StudioWindow& studio = classic.OpenStudio();
  if (state.range(1) != 0) studio.resize(1920, 1020);
  auto* kind = studio.findChild<QComboBox*>(QStringLiteral("MirrorKind"));
  kind->setCurrentIndex(kind->findData(static_cast<int>(state.range(0))));
  studio.OpenPicture(PictureFile());
  WaitForPanes(studio, 0);
  auto* eyeHeight = studio.findChild<QLineEdit*>(QStringLiteral("EyeHeight"));
  const double height = eyeHeight->text().toDouble();
  int step = 0;
  for (auto _ : state) {
    const int before = studio.panesShown();
    eyeHeight->setText(QString::number(height + 10.0 * (++step % 2)));
    WaitForPanes(studio, before);
  }
  state.SetLabel(StudioMirrorName(static_cast<StudioMirror>(state.range(0))));
}
BENCHMARK(BM_StudioWindowChange)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"mirror", "maximised"})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lustrowidy::app

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
