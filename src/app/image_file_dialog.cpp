// The real file dialogs of the window, over QFileDialog.
#include "image_file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "imaging/picture_formats.h"
#include "studio/print_file.h"

namespace lustrowidy::app {

QString PictureFileFilter(bool allPicturesFirst) {
  QStringList filters, everyPattern;
  for (const PictureFormat& format : PictureFormats()) {
    QStringList patterns;
    for (const char* extension : format.extensions)
      patterns << "*." + QString::fromLatin1(extension);
    filters << QString::fromLatin1(format.description) + " (" + patterns.join(' ') + ")";
    everyPattern << patterns;
  }
  if (allPicturesFirst) filters.prepend("Pictures (" + everyPattern.join(' ') + ")");
  return filters.join(QStringLiteral(";;"));
}

QString PrintFileFilter() {
  QStringList filters{QStringLiteral("PDF (*.pdf)")};
  for (const PictureFormat& format : PictureFormats()) {
    QStringList patterns;
    for (const char* extension : format.extensions) {
      if (IsPictureFileName(std::string("print.") + extension)) {
        patterns << "*." + QString::fromLatin1(extension);
      }
    }
    if (!patterns.isEmpty()) {
      filters << QString::fromLatin1(format.description) + " (" + patterns.join(' ') + ")";
    }
  }
  return filters.join(QStringLiteral(";;"));
}

QtImageFileDialog::QtImageFileDialog(Purpose purpose, QWidget* parent, const QString& objectName)
    : dialog_(new QFileDialog(parent)) {
  dialog_->setObjectName(objectName);
  if (purpose == Purpose::Print) {
    dialog_->setNameFilter(PrintFileFilter());
    dialog_->setDefaultSuffix(QStringLiteral("pdf"));
  } else {
    dialog_->setNameFilter(PictureFileFilter(purpose == Purpose::Load));
    dialog_->setDefaultSuffix(QStringLiteral("bmp"));
  }
  // A name typed without an extension gets the chosen format's, so it saves in that format.
  QObject::connect(dialog_, &QFileDialog::filterSelected, dialog_,
                   [dialog = dialog_.data()](const QString& filter) {
                     static const QRegularExpression firstExtension(QStringLiteral(R"(\*\.(\w+))"));
                     const QRegularExpressionMatch match = firstExtension.match(filter);
                     if (match.hasMatch()) dialog->setDefaultSuffix(match.captured(1));
                   });
  dialog_->setSizeGripEnabled(true);
  // The titles are the designed English ones in every language; the translation keeps them.
  if (purpose == Purpose::Load) {
    dialog_->setWindowTitle(QCoreApplication::translate("ImageFileDialog", "Load image"));
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::ExistingFile);  // refuses a missing file or folder
  } else {
    dialog_->setWindowTitle(purpose == Purpose::Print
                                ? QCoreApplication::translate("ImageFileDialog", "Eksport wydruku")
                                : QCoreApplication::translate("ImageFileDialog", "Save image"));
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, false);
  }
  // Qt's own dialog accepts a typed name while the name completion's list is open and leaves
  // that list on the screen, where it swallows the next click: close it with the dialog.
  QObject::connect(dialog_.data(), &QDialog::finished, dialog_.data(), [dialog = dialog_.data()] {
    for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
      if (QAbstractItemView* list = completer->popup()) list->hide();
    }
  });
}

QtImageFileDialog::~QtImageFileDialog() {
  delete dialog_.data();
}

bool QtImageFileDialog::Execute() {
  const QString folder = startFolder();
  if (!folder.isEmpty() && (fileName_.isEmpty() || QFileInfo(fileName_).dir() != QDir(folder))) {
    dialog_->setDirectory(folder);
  } else if (!fileName_.isEmpty()) {
    dialog_->selectFile(fileName_);
  }
  if (dialog_->exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog_->selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = chosen.front();
  return true;
}

}  // namespace lustrowidy::app
