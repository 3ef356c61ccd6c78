// The file dialogs through which the window asks for a picture to open or a name to save under.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>

class QWidget;

namespace lustrowidy::app {

// The file types the dialogs list, as a QFileDialog name filter: a filter for each picture
// format, from the formats table, and first one for all of them when `allPicturesFirst`.
QString PictureFileFilter(bool allPicturesFirst);

// The files a print is exported to (PDF first, then the picture formats prints are written in),
// as a QFileDialog name filter.
QString PrintFileFilter();

// What the window needs of a file dialog; tests answer it without showing anything.
class ImageFileDialog {
 public:
  virtual ~ImageFileDialog() = default;
  // Asks the user; true when a file name was chosen, false when the dialog was cancelled.
  virtual bool Execute() = 0;
  // The name chosen last; offered again the next time the dialog opens.
  virtual QString FileName() const = 0;

  // The folder the next Execute starts in (the picture's, say) where it is not the folder of
  // the name chosen last; empty: that name's folder, or the dialog's own choice.
  void StartIn(const QString& folder) { startFolder_ = folder; }
  const QString& startFolder() const { return startFolder_; }

 private:
  QString startFolder_;
};

// The real dialog: a picture file to load (it must exist) or to save (overwriting one that
// exists only after the user confirms), offering the picture formats the program knows.
class QtImageFileDialog final : public ImageFileDialog {
 public:
  enum class Purpose { Load, Save, Print };

  QtImageFileDialog(Purpose purpose, QWidget* parent, const QString& objectName);
  ~QtImageFileDialog() override;

  bool Execute() override;
  QString FileName() const override { return fileName_; }

  // The dialog itself, for tests that check its settings.
  QFileDialog* dialog() const { return dialog_; }

 private:
  QPointer<QFileDialog> dialog_;
  QString fileName_;
};

}  // namespace lustrowidy::app
