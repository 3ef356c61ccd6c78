// The studio window's work: reading the setup, the live panes, export and the hand-over to the
// classic window.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "command_keys.h"
#include "help_dialogs.h"
#include "imaging/clamped_int.h"
#include "imaging/picture_file.h"
#include "main_window.h"
#include "model/messages.h"
#include "model/pixel_budget.h"
#include "picture_area.h"
#include "qt_bridge.h"
#include "studio/print_plan.h"
#include "studio/setup_warnings.h"
#include "studio/studio_error.h"
#include "studio/units.h"
#include "studio_pane.h"
#include "studio_window.h"
#include "studio_words.h"

namespace lustrowidy::app {
namespace {

std::string Local(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

}  // namespace

PrintSetup StudioWindow::ReadSetup() const {
  const StudioMirror kind = Kind();
  PrintSetup setup = DefaultSetup(kind);
  const DecimalSign sign = WindowDecimalSign();
  const auto length = [sign](const QLineEdit* edit, Setting id) {
    return ParseLength(edit->text().toStdString(), id, sign);
  };
  setup.mirror.diameterMm = length(diameter_, Setting::kDiameter);
  if (kind == StudioMirror::Sphere) {
    setup.mirror.centreHeightMm = length(centreHeight_, Setting::kCentreHeight);
  } else {
    setup.mirror.heightMm = length(height_, Setting::kHeight);
  }
  if (kind == StudioMirror::ConeApexDown) {
    setup.mirror.apexHeightMm = length(apexHeight_, Setting::kApexHeight);
  }
  setup.viewer.distanceMm = length(eyeDistance_, Setting::kEyeDistance);
  setup.viewer.heightMm = length(eyeHeight_, Setting::kEyeHeight);
  setup.sheet.paper = ParsePaper(paper_->currentText().toStdString(), sign);
  setup.sheet.orientation = static_cast<Orientation>(orientation_->currentData().toInt());
  setup.sheet.marginMm = length(margin_, Setting::kMargin);
  setup.dpi = ParseNumber(dpi_->text().toStdString(), Setting::kDpi, sign);
  setup.fitting = static_cast<Fitting>(fitting_->currentData().toInt());
  setup.marks = marks_->isChecked();
  setup.language = WindowTextLanguage();  // the legend and the arrow speak the window's language
  return setup;
}

bool StudioWindow::rendering() const {
  return renderTimer_->isActive() || live_.busy();
}

QString StudioWindow::setupMessage() const {
  return message_->text();
}

void StudioWindow::ShowSetupMessage(const QString& message) {
  QStringList warnings;
  for (const QString& part : {pictureWarnings_, setupWarnings_}) {
    if (!part.isEmpty()) warnings.push_back(part);
  }
  message_->setText(message.isEmpty() ? warnings.join(QLatin1Char('\n')) : message);
}

void StudioWindow::OpenPicture(const QString& path) {
  RunCommand([this, path] {
    LoadedPicture loaded = ReadPictureFile(Local(path), PicturePixelLimit(DefaultPixelBudget()));
    Bitmap& picture = loaded.bitmap;
    if (picture.empty()) throw StudioError(StudioMessage{MessageId::kNoPixels, {}});
    source_ = std::make_shared<const StudioSource>(std::move(picture));
    pictureWarnings_ = loaded.cutShort
                           ? tr("Plik %1 jest ucięty: brakująca część obrazu jest szara.").arg(path)
                           : QString();
    if (message_->text().isEmpty() || !pictureWarnings_.isEmpty()) ShowSetupMessage({});
    picturePath_ = path;
    pictureName_->setText(QFileInfo(path).fileName());
    pictureName_->setToolTip(QDir::toNativeSeparators(path));
    RenderSoon();
  });
}

void StudioWindow::RenderSoon() {
  renderTimer_->start();
}

void StudioWindow::Render() {
  PrintSetup setup;
  try {
    setup = ReadSetup();
  } catch (const std::exception& unreadable) {
    // The panes keep the last setup that worked: dimmed, with the field's fault over them.
    ShowSetupMessage(WindowFailure(unreadable));
    SetStale(setupMessage());
    return;
  }
  if (!source_) {
    SetStale({});
    return;
  }
  // The sheet at the most pixels per millimetre at which it fits the print pane whichever way
  // it may lie; the raster the pane asks for is the printable area at that scale.
  const QSize area = printPane_->imageRoom();
  const PaperSize& paper = setup.sheet.paper;
  double scale = 1e9;
  for (const bool portrait : {true, false}) {
    if (setup.sheet.orientation == (portrait ? Orientation::Landscape : Orientation::Portrait)) {
      continue;
    }
    const double across = portrait ? paper.shortMm : paper.longMm;
    const double down = portrait ? paper.longMm : paper.shortMm;
    scale = std::min({scale, area.width() / across, area.height() / down});
  }
  const double printable = paper.longMm - 2.0 * setup.sheet.marginMm;
  const int side = std::clamp(ClampedTo(std::floor(scale * printable)), 1, 4000);
  const QSize eye = eyePane_->imageRoom();
  live_.Render({setup, source_, QSize(side, side), eye});
}

void StudioWindow::ShowPanes(const LivePanes::Outcome& outcome) {
  if (!outcome.panes) {
    ShowSetupMessage(outcome.failure);
    SetStale(setupMessage());
    return;
  }
  const StudioPanes& panes = *outcome.panes;
  // What the engine warns of in this setup (as the batch tool says it beside the print).
  QStringList warnings;
  for (const std::string& warning : SetupWarnings(panes.plan.setup)) {
    warnings.push_back(QString::fromLocal8Bit(warning));
  }
  for (const std::string& warning : LayoutWarnings(panes.plan.setup, panes.plan.layout)) {
    warnings.push_back(QString::fromLocal8Bit(warning));
  }
  setupWarnings_ = warnings.join(QLatin1Char('\n'));
  ShowSetupMessage({});
  SetStale({});
  const PrintLayout& layout = panes.plan.layout;
  const double pixelsPerMm = PixelsPerMm(panes.plan.dpi);
  const QRectF sheet(-layout.marginMm * pixelsPerMm, -layout.marginMm * pixelsPerMm,
                     layout.paperWidthMm * pixelsPerMm, layout.paperHeightMm * pixelsPerMm);
  printPane_->ShowImage(WrapBitmap(panes.print).copy(), sheet);
  eyePane_->ShowImage(WrapBitmap(panes.eye).copy());
  ++panesShown_;
}

void StudioWindow::RunCommand(const std::function<void()>& command) noexcept {
  RunGuarded(*errorBox_, [&] {
    try {
      command();
    } catch (const StudioError& failure) {
      // Said in the window's words rather than the batch tool's.
      throw StudioError(WindowFailure(failure).toLocal8Bit().toStdString());
    }
  });
}

void StudioWindow::Export() {
  if (exporting()) return;
  if (!source_) throw StudioError(tr("Najpierw wybierz obraz.").toLocal8Bit().toStdString());
  PrintJob job;
  job.setup = ReadSetup();
  CheckSetup(job.setup);
  // In the folder of the last export, or else the picture's.
  exportDialog_->StartIn(
      QFileInfo(exportedPath_.isEmpty() ? picturePath_ : exportedPath_).absolutePath());
  if (!exportDialog_->Execute()) return;
  const QString path = exportDialog_->FileName();
  job.picture = Local(picturePath_);
  job.pictureBitmap = std::shared_ptr<const Bitmap>(source_, &source_->bitmap);
  job.print = Local(path);
  if (report_->isChecked()) {
    const QFileInfo print(path);
    const QString report = print.dir().filePath(print.completeBaseName() + QStringLiteral(".json"));
    // The dialog asked about the print only: a report of that name may be another file.
    if (QFileInfo::exists(report) &&
        !errorBox_->Ask(tr("Plik %1 już istnieje. Zastąpić go raportem wydruku?")
                            .arg(QDir::toNativeSeparators(report)))) {
      return;
    }
    job.report = Local(report);
  }
  exportedPath_ = path;
  status_->clear();
  progress_->setRange(0, 0);  // until the first band says how many rows there are
  SetBusy(true);
  export_.Start(job);
}

void StudioWindow::ExportEnded(PrintExport::Ending ending, const QString& failure) {
  SetBusy(false);
  switch (ending) {
    case PrintExport::Ending::Written:
      status_->setText(tr("Zapisano %1.").arg(QDir::toNativeSeparators(exportedPath_)));
      break;
    case PrintExport::Ending::Stopped:
      status_->setText(tr("Eksport przerwany: nie zapisano żadnego pliku."));
      break;
    case PrintExport::Ending::Failed:
      ShowException(*errorBox_, failure.toLocal8Bit().toStdString());
      break;
  }
}

void StudioWindow::SetBusy(bool busy) {
  progress_->setVisible(busy);
  cancel_->setVisible(busy);
  UpdateExportButton(busy);
}

void StudioWindow::SetStale(const QString& reason) {
  stale_ = reason;
  printPane_->SetStale(reason);
  eyePane_->SetStale(reason);
  UpdateExportButton(exporting());
}

void StudioWindow::UpdateExportButton(bool busy) {
  exportButton_->setEnabled(!busy && stale_.isEmpty());
  exportButton_->setToolTip(stale_.isEmpty() ? exportHelp_ : tr("Eksport czeka: %1").arg(stale_));
}

void StudioWindow::CreateMenu() {
  QMenu* file = menuBar()->addMenu(tr("Plik"));
  file->setObjectName("StudioFile");
  QAction* quit = file->addAction(tr("Zakończ"));
  quit->setObjectName("StudioQuit");
  quit->setShortcut(CommandKeys(QStringLiteral("Quit1")));
  // Ends the program: the classic window closes this one with itself.
  connect(quit, &QAction::triggered, this, [this] { classic_.Quit(); });
  QMenu* help = menuBar()->addMenu(tr("Pomoc"));
  help->setObjectName("StudioHelp");
  QAction* howTo = help->addAction(tr("Jak używać studia"));
  howTo->setObjectName("StudioHowTo");
  howTo->setShortcut(CommandKeys(QStringLiteral("HowTo1")));
  connect(howTo, &QAction::triggered, this, [this] { ShowStudioHelp(this); });
}

void StudioWindow::SendToClassic() {
  if (!source_) throw StudioError(tr("Najpierw wybierz obraz.").toLocal8Bit().toStdString());
  const Bitmap& picture = source_->bitmap;
  // The plan of the full print: its texts are those of the report.
  const PrintPlan plan = PlanPrint(ReadSetup(), picture.width(), picture.height());
  // The classic window holds four slots of the print's size: refused here, before the frame's
  // pixels are allocated, when they could not fit its budget.
  if (4 * std::int64_t{plan.width} * plan.height > classic_.document().pixelBudget()) {
    throw StudioError(tr("Wydruk ma %1 x %2 pikseli: za dużo dla czterech pól okna klasycznego. "
                         "Zmniejsz rozdzielczość.")
                          .arg(plan.width)
                          .arg(plan.height)
                          .toLocal8Bit()
                          .toStdString());
  }
  // A1 gets the picture as the eye is to see it: scaled into its rectangle of the view, on
  // white, in a frame of the print's size, which the classic camera's texts are made for.
  Bitmap a1(plan.width, plan.height);
  // Painted straight into the raster: a QImage over writable bytes does not copy them.
  QImage framed(a1.row(0), a1.width(), a1.height(), a1.stride(), QImage::Format_BGR888);
  framed.fill(QColor(Qt::white));
  {
    QPainter painter(&framed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const PixelRect& rect = plan.pictureRect;
    painter.drawImage(QRect(rect.x, rect.y, rect.width, rect.height), WrapBitmap(picture));
  }
  QTemporaryDir folder;
  if (!folder.isValid()) {
    throw StudioError("Cannot create a temporary folder: " +
                      folder.errorString().toLocal8Bit().toStdString());
  }
  const QString file = folder.filePath(QStringLiteral("studio.bmp"));
  SavePictureToFile(a1, Local(file));
  classic_.TakeStudioView(file, plan.texts, StudioMirrorName(plan.setup.mirror.kind));
}

void StudioWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedPicturePath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void StudioWindow::dropEvent(QDropEvent* event) {
  const QString path = DraggedPicturePath(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // Opened once the drop is answered, so the program it came from is not kept waiting.
  QTimer::singleShot(0, this, [this, path] { OpenPicture(path); });
}

void StudioWindow::closeEvent(QCloseEvent* event) {
  export_.Stop();  // the export ends at its next band and leaves no file
  QMainWindow::closeEvent(event);
}

}  // namespace lustrowidy::app
