// The window's commands: each runs guarded so that no failure reaches the event loop; passes
// and fills run with the window kept alive (LongWork) and can be stopped.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "main_window.h"
#include "picture_area.h"
#include "progress_observer.h"
#include "scene/read_scene.h"
#include "slot_image.h"
#include "zoom_steps.h"

namespace lustrowidy::app {

void TForm1::RunCommand(const std::function<void()>& command) noexcept {
  if (work_.running()) return;
  RunGuarded(*errorBox_, command);
  // The slots are shown afresh whether the command ended normally or not: a pass that failed
  // part way has painted part of its pictures.
  RunGuarded(*errorBox_, [this] { RefreshSlots(); });
}

void TForm1::OpenA1(const QString& path) {
  RunCommand([this, path] { document_.OpenA1(QFile::encodeName(path).toStdString()); });
}

void TForm1::OpenB2(const QString& path) {
  RunCommand([this, path] { document_.OpenB2(QFile::encodeName(path).toStdString()); });
}

void TForm1::TakeStudioView(const QString& picture, const SceneTexts& texts,
                            const std::string& mirror) {
  if (work_.running()) {
    throw std::runtime_error(
        tr("Okno klasyczne właśnie liczy: wyślij jeszcze raz, gdy skończy.").toStdString());
  }
  Edit1->setText(QString::fromStdString(texts.sphere));
  Edit2->setText(QString::fromStdString(texts.plane));
  Edit3->setText(QString::fromStdString(texts.camera));
  Edit4->setText(QString::fromStdString(texts.cylinder));
  Edit5->setText(QString::fromStdString(texts.cone));
  // Room for the texts: the window grows, within its screen, until the plane's and the
  // camera's show whole (the mirrors' fields grow as much).
  int wanted = 0;
  for (QLineEdit* edit : {Edit2, Edit3}) {
    wanted = std::max(wanted, edit->fontMetrics().horizontalAdvance(edit->text()) + 16);
  }
  if (const int missing = wanted - Edit2->width(); missing > 0) {
    int wider = width() + 2 * missing;
    if (const QScreen* screen = this->screen()) {
      wider = std::min(wider, screen->availableGeometry().width());
    }
    if (wider > width()) resize(wider, height());
  }
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5}) edit->setCursorPosition(0);
  if (const auto selection = MirrorSelectionNamed(mirror)) {
    const std::array<QRadioButton*, 4> radios{RadioButton1, RadioButton2, RadioButton3,
                                              RadioButton4};
    for (std::size_t k = 0; k < radios.size(); ++k) {
      if (selection->checked[k]) radios[k]->setChecked(true);
    }
  }
  OpenA1(picture);
  show();
  raise();
  activateWindow();
}

void TForm1::SetCommandsEnabled(bool enabled) {
  for (QAction* item :
       {Otworz1, OtworzB21, Zapisz1, ZapiszB11, ZapiszB21, Dolustrowidy1, Uzupelnij1, Naekran1}) {
    item->setEnabled(enabled);
  }
  ScrollBox1->AcceptPictureDrops(enabled);
  ScrollBox4->AcceptPictureDrops(enabled);
}

void TForm1::RunLongWork(const std::function<void(ProgressObserver&)>& work) {
  workStatus_->hide();
  SetCommandsEnabled(false);
  stopShortcut_->setEnabled(true);
  work_.Begin();
  struct EndOnExit {
    TForm1& form;
    ~EndOnExit() { form.EndLongWork(); }
  } endOnExit{*this};
  ProgressObserver observer(*ProgressBar1, *errorBox_, work_, {Edit1, Edit2, Edit3, Edit4, Edit5});
  try {
    work(observer);
  } catch (...) {
    observer.Finish();
    throw;
  }
  observer.Finish();
  if (observer.stopped()) {
    workStatus_->setText(tr("Przerwano w wierszu %1 z %2: obrazy pokazują wynik częściowy.")
                             .arg(ProgressBar1->value())
                             .arg(ProgressBar1->maximum()));
    workStatus_->show();
  }
}

void TForm1::ShowBusy(bool busy) {
  cancelButton_->setVisible(busy);
  if (busy) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::EndLongWork() {
  work_.End();
  stopShortcut_->setEnabled(false);
  SetCommandsEnabled(true);
  Image4->PaintInstead(nullptr);
  if (closeAfterWork_) QTimer::singleShot(0, this, &QWidget::close);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!work_.running()) {
    QMainWindow::closeEvent(event);
    return;
  }
  // Closing in the middle of a pass stops it first; the window closes once it has returned.
  event->ignore();
  closeAfterWork_ = true;
  work_.RequestStop();
}

std::optional<std::string> TForm1::AskFileName(ImageFileDialog& dialog) {
  if (!dialog.Execute()) return std::nullopt;
  return QFile::encodeName(dialog.FileName()).toStdString();
}

void TForm1::StoreControlsInDocument() {
  SceneTexts& texts = document_.texts();
  texts.sphere = Edit1->text().toStdString();
  texts.plane = Edit2->text().toStdString();
  texts.camera = Edit3->text().toStdString();
  texts.cylinder = Edit4->text().toStdString();
  texts.cone = Edit5->text().toStdString();
  const std::array<const QRadioButton*, 4> radios{RadioButton1, RadioButton2, RadioButton3,
                                                  RadioButton4};
  for (std::size_t k = 0; k < radios.size(); ++k) {
    document_.mirrorSelection().checked[k] = radios[k]->isChecked();
  }
}

void TForm1::RefreshSlots() {
  const std::array<PictureArea*, 4> boxes{ScrollBox1, ScrollBox2, ScrollBox3, ScrollBox4};
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    SlotImage* image = boxes[k]->image();
    image->Refresh();
    // A new picture shows whole: fitted to its box when larger, at 100 % when it fits (a small
    // picture is not blown up). The user's zoom stays while the slot's size does.
    const ImageSlot& slot = image->slot();
    const QSize size(slot.displayWidth, slot.displayHeight);
    if (size != shownSizes_[k]) {
      shownSizes_[k] = size;
      if (size.isEmpty()) continue;
      if (FitZoom(size, boxes[k]->maximumViewportSize()) < 1.0) {
        boxes[k]->ZoomToFit();
      } else {
        boxes[k]->ZoomToActualSize();
      }
    }
  }
}

void TForm1::Otworz1Click(QObject* /*Sender*/) {
  if (const auto name = AskFileName(*LoadImageDialog)) document_.OpenA1(*name);
}

void TForm1::OtworzB21Click(QObject* /*Sender*/) {
  if (const auto name = AskFileName(*LoadImageDialog)) document_.OpenB2(*name);
}

void TForm1::Zapisz1Click(QObject* /*Sender*/) {
  if (const auto name = AskFileName(*SaveImageDialog)) document_.SaveA2(*name);
}

void TForm1::ZapiszB11Click(QObject* /*Sender*/) {
  if (const auto name = AskFileName(*SaveImageDialog)) document_.SaveB1(*name);
}

void TForm1::ZapiszB21Click(QObject* /*Sender*/) {
  if (const auto name = AskFileName(*SaveImageDialog)) document_.SaveB2(*name);
}

void TForm1::Dolustrowidy1Click(QObject* /*Sender*/) {
  StoreControlsInDocument();
  RunLongWork([this](ProgressObserver& observer) { document_.Forward(observer); });
}

void TForm1::Naekran1Click(QObject* /*Sender*/) {
  StoreControlsInDocument();
  RunLongWork([this](ProgressObserver& observer) { document_.CheckView(observer); });
}

void TForm1::Uzupelnij1Click(QObject* /*Sender*/) {
  // The fill writes B2 on several threads and only reads B1, from which B2 starts: B2's box
  // shows B1 until the fill has returned.
  Image4->PaintInstead(&document_.slotB1());
  RunLongWork([this](ProgressObserver& observer) { document_.Fill(observer); });
}
}  // namespace lustrowidy::app
