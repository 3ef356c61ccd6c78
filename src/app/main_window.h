// The main window: four image slots, the scene texts, the mirror choice, the progress bar and
// the menu. Each menu command is a handler that hands its work to the document.
#pragma once

#include <QMainWindow>

#include <QSize>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "error_box.h"
#include "image_file_dialog.h"
#include "long_work.h"
#include "model/document.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShortcut;

namespace lustrowidy::app {

class PictureArea;
class ProgressObserver;
class SlotImage;
class StudioWindow;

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
  PictureArea* ScrollBox1 = nullptr;
  SlotImage* Image1 = nullptr;
  PictureArea* ScrollBox2 = nullptr;
  SlotImage* Image2 = nullptr;
  PictureArea* ScrollBox3 = nullptr;
  SlotImage* Image3 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  PictureArea* ScrollBox4 = nullptr;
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

  // Opens a picture named outside the dialogs (the command line, a drop) into A1 or B2, as
  // "Otworz A1" and "Otworz B2" do with the name chosen in the dialog; errors go to the box.
  void OpenA1(const QString& path);
  void OpenB2(const QString& path);

  // Opens the print studio's window, or brings it to the front; it lives as long as this one.
  StudioWindow& OpenStudio();
  StudioWindow* studio() const { return studio_.get(); }

  // What the studio sends: the picture into A1 (as "Otworz A1" would), the five parameter
  // texts and the mirror ("sphere", "cylinder", "cone-a" or "cone-v"); then shows this window.
  void TakeStudioView(const QString& picture, const SceneTexts& texts, const std::string& mirror);

  // Ends the program: closes the studio's window and this one (once a pass running has stopped).
  void Quit();

  // How long a pass or fill runs before the window shows it is busy (LongWork).
  void SetBusyDelay(std::chrono::milliseconds delay) { work_.SetBusyDelay(delay); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  using Handler = void (TForm1::*)(QObject*);

  void CreateControls();
  void CreateMenu();
  void CreateWorkControls();
  void ExplainControls();
  // Gives the item its keys, shown in its menu.
  void BindKeys(QAction* item);
  void ConnectCommand(QAction* item, Handler handler);
  // Runs one command; any exception ends there and is shown in the error box, so none reaches
  // the event loop. Then the image controls show the slots' new content and sizes. Ignored
  // while a pass or fill runs (its commands are disabled, but a queued drop may still come).
  void RunCommand(const std::function<void()>& command) noexcept;
  // Runs a pass or fill with the window kept alive (LongWork) and the commands that could
  // change the slots disabled; says so in the window when the user stopped it.
  void RunLongWork(const std::function<void(ProgressObserver&)>& work);
  void EndLongWork();
  void ShowBusy(bool busy);
  void SetCommandsEnabled(bool enabled);
  // The texts and the mirror choice as they stand now, for the pass about to read them.
  void StoreControlsInDocument();
  void RefreshSlots();
  // Asks `dialog` for a file name; nothing when the user cancelled.
  static std::optional<std::string> AskFileName(ImageFileDialog& dialog);

  std::unique_ptr<ErrorBox> errorBox_;
  Document document_;
  QPushButton* cancelButton_ = nullptr;
  QLabel* workStatus_ = nullptr;
  QShortcut* stopShortcut_ = nullptr;
  LongWork work_;
  bool closeAfterWork_ = false;
  std::unique_ptr<StudioWindow> studio_;
  // The slots' sizes when last shown: a slot whose size changes (a new picture) is fitted to
  // its box.
  std::array<QSize, 4> shownSizes_{};
};

// The one main window of the program, created at start-up.
extern TForm1* Form1;

}  // namespace lustrowidy::app
