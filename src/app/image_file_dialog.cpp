// The real file dialogs of the window, over QFileDialog.
#include "image_file_dialog.h"

#include <QFileDialog>

namespace lustrowidy::app {

QtImageFileDialog::QtImageFileDialog(Purpose purpose, QWidget* parent, const QString& objectName)
    : dialog_(new QFileDialog(parent)) {
  dialog_->setObjectName(objectName);
  dialog_->setNameFilter(QStringLiteral("Windows Bitmap (*.bmp)"));
  dialog_->setDefaultSuffix(QStringLiteral("bmp"));
  dialog_->setSizeGripEnabled(true);
  if (purpose == Purpose::Load) {
    dialog_->setWindowTitle(QStringLiteral("Load image"));
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::ExistingFile);  // refuses a missing file or folder
  } else {
    dialog_->setWindowTitle(QStringLiteral("Save image"));
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, false);
  }
}

QtImageFileDialog::~QtImageFileDialog() {
  delete dialog_.data();
}

bool QtImageFileDialog::Execute() {
  if (!fileName_.isEmpty()) dialog_->selectFile(fileName_);
  if (dialog_->exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog_->selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = chosen.front();
  return true;
}

}  // namespace lustrowidy::app
