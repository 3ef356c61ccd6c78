// The main window: four image slots, the scene texts, the mirror choice, the progress bar and
// the menu. Each menu command is a handler that hands its work to the document.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "error_box.h"
#include "image_file_dialog.h"
#include "model/document.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QRadioButton;
class QScrollArea;

namespace lustrowidy::app {

class SlotImage;

// What the window asks of the user outside its own controls. A member left empty gets the
// real dialog or box; tests put their own answers in.
struct FormPrompts {
  std::unique_ptr<ImageFileDialog> loadImageDialog;
  std::unique_ptr<ImageFileDialog> saveImageDialog;
  std::unique_ptr<ErrorBox> errorBox;
};

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  SlotImage* Image1 = nullptr;
  QScrollArea* ScrollBox2 = nullptr;
  SlotImage* Image2 = nullptr;
  QScrollArea* ScrollBox3 = nullptr;
  SlotImage* Image3 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QScrollArea* ScrollBox4 = nullptr;
  SlotImage* Image4 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  std::unique_ptr<ImageFileDialog> LoadImageDialog;
  std::unique_ptr<ImageFileDialog> SaveImageDialog;
  QAction* Otworz1 = nullptr;
  QAction* Zapisz1 = nullptr;
  QAction* N1 = nullptr;
  QMenu* Transformuj1 = nullptr;
  QAction* Dolustrowidy1 = nullptr;
  QAction* Naekran1 = nullptr;
  QAction* OtworzB21 = nullptr;
  QAction* ZapiszB11 = nullptr;
  QAction* ZapiszB21 = nullptr;
  QAction* Uzupelnij1 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QRadioButton* RadioButton4 = nullptr;
  QRadioButton* RadioButton1 = nullptr;

  // Handlers of the menu commands. They ignore the sender, catch nothing and run only through
  // RunCommand, which reports whatever they throw.
  void Otworz1Click(QObject* Sender);
  void Zapisz1Click(QObject* Sender);
  void Dolustrowidy1Click(QObject* Sender);
  void Naekran1Click(QObject* Sender);
  void OtworzB21Click(QObject* Sender);
  void ZapiszB11Click(QObject* Sender);
  void ZapiszB21Click(QObject* Sender);
  void Uzupelnij1Click(QObject* Sender);

  explicit TForm1(QWidget* Owner = nullptr);
  TForm1(QWidget* Owner, FormPrompts prompts);
  ~TForm1() override;

  const Document& document() const { return document_; }

 private:
  using Handler = void (TForm1::*)(QObject*);

  void CreateControls();
  void CreateMenu();
  void ConnectCommand(QAction* item, Handler handler);
  // Runs one handler; any exception ends there and is shown in the error box, so none reaches
  // the event loop. Then the image controls show the slots' new content and sizes.
  void RunCommand(Handler handler, QObject* sender) noexcept;
  // The texts and the mirror choice as they stand now, for the pass about to read them.
  void StoreControlsInDocument();
  // Runs a pass or the fill with the progress bar, the fault boxes and the field warnings.
  void RunWithProgress(const std::function<void(PassObserver&)>& work);
  void RefreshSlots();
  // Asks `dialog` for a file name; nothing when the user cancelled.
  static std::optional<std::string> AskFileName(ImageFileDialog& dialog);

  std::unique_ptr<ErrorBox> errorBox_;
  Document document_;
};

// The one main window of the program, created at start-up.
extern TForm1* Form1;

}  // namespace lustrowidy::app
