// The real error box over QMessageBox, and the formatting of an error's message.
#include "error_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <string>

#include "model/messages.h"

namespace lustrowidy::app {

void MessageErrorBox::Show(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), text,
                  QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);  // a file name with '<' in it is not markup
  box.exec();
}

bool MessageErrorBox::ShowPixelFault(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), text,
                  QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  // In the style of the window's commands; Esc and the close button still mean OK.
  QPushButton* stop =
      box.addButton(QCoreApplication::translate("MessageErrorBox", "Nie pokazuj wiecej"),
                    QMessageBox::RejectRole);
  stop->setObjectName("StopShowingButton");
  box.setEscapeButton(box.button(QMessageBox::Ok));
  box.exec();
  return box.clickedButton() == stop;
}

bool MessageErrorBox::Ask(const QString& question) {
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationTitle), question,
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void ShowException(ErrorBox& box, const std::string& message) {
  const std::string text = WithFullStop(message);
  box.Show(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

namespace {

void ShowQuietly(ErrorBox& box, const std::string& message) noexcept {
  try {
    ShowException(box, message);
  } catch (...) {
    // The box itself failed (out of memory): there is nothing left to show it with.
  }
}

}  // namespace

void RunGuarded(ErrorBox& box, const std::function<void()>& work) noexcept {
  try {
    work();
  } catch (const std::exception& error) {
    ShowQuietly(box, FailureMessage(error));
  } catch (...) {
    ShowQuietly(box, std::string());
  }
}

}  // namespace lustrowidy::app
