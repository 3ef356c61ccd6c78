// The print studio's window: the picture, the mirror as measured, the viewer, the sheet and the
// resolution on the left; the print and the eye's view in the mirror, live, on the right.
// Export writes the print at full resolution; "send to the classic window" hands the picture
// and the view's texts over to the classic window.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "error_box.h"
#include "image_file_dialog.h"
#include "live_panes.h"
#include "print_export.h"
#include "studio/print_settings.h"
#include "studio/print_setup.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace lustrowidy::app {

class StudioPane;
class TForm1;

// What the studio asks of the user outside its own controls; empty members get the real
// dialogs and box, tests put their own answers in.
struct StudioPrompts {
  std::unique_ptr<ImageFileDialog> pictureDialog;
  std::unique_ptr<ImageFileDialog> exportDialog;
  std::unique_ptr<ErrorBox> errorBox;
};

class StudioWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // `classic` receives what "send to the classic window" sends; it outlives this window.
  StudioWindow(TForm1& classic, StudioPrompts prompts = {});
  ~StudioWindow() override;

  // Loads the picture the studio works on; failures go to the error box.
  void OpenPicture(const QString& path);

  // The setup as the controls say it now. Throws StudioError for a text that is no length or
  // number.
  PrintSetup ReadSetup() const;

  // Panes delivered and shown so far; a render under way or queued.
  int panesShown() const { return panesShown_; }
  bool rendering() const;
  bool exporting() const { return export_.running(); }
  // The setup's message shown in the window (empty while the setup works), or where the setup
  // works, the warnings about the picture ("photo.jpg is cut short: ...").
  QString setupMessage() const;

  // Why the panes are stale and Export waits (a field that cannot be read, a setup that cannot
  // work), said in words; empty while the panes show the setup the fields hold.
  const QString& staleReason() const { return stale_; }

  // The commands of the buttons, for keys and tests.
  void Export();
  void SendToClassic();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The form: the picture, a row for each setting (made from the settings table), the message
  // area and the buttons.
  QWidget* CreateControls();
  void AddPictureRow(QWidget* holder);
  void AddSettingRow(QWidget* holder, Setting id, const char* name);
  QWidget* CreateMessageArea(QWidget* parent);
  void AddActions(QWidget* column, QVBoxLayout* layout);
  QWidget* CreatePanes();
  // Fills the mirror's and the viewer's fields with the defaults of the chosen kind.
  void ApplyKindDefaults();
  // Enables the rows of the chosen kind's settings, disables the others; no row moves.
  void EnableKindRows();
  // Keeps a ball resting on the sheet when its diameter changes, unless its centre was moved.
  void FollowDiameter();
  // Asks for new panes once the events now queued are handled, so that a change that sets
  // several fields renders once.
  void RenderSoon();
  void Render();
  void ShowPanes(const LivePanes::Outcome& outcome);
  void ShowSetupMessage(const QString& message);
  // Runs a button's command, showing whatever it throws in the error box.
  void RunCommand(const std::function<void()>& command) noexcept;
  void ExportEnded(PrintExport::Ending ending, const QString& failure);
  void SetBusy(bool busy);
  // Dims the panes with the reason written over them and disables Export, the reason its
  // tooltip; an empty reason undoes it.
  void SetStale(const QString& reason);
  void UpdateExportButton(bool busy);
  // The menu: Quit (which ends the program, both windows) and the studio's help.
  void CreateMenu();
  StudioMirror Kind() const;

  TForm1& classic_;
  std::unique_ptr<ImageFileDialog> pictureDialog_;
  std::unique_ptr<ImageFileDialog> exportDialog_;
  std::unique_ptr<ErrorBox> errorBox_;

  QLineEdit* pictureName_ = nullptr;
  QComboBox* mirror_ = nullptr;
  QFormLayout* form_ = nullptr;
  QLineEdit* diameter_ = nullptr;
  QLineEdit* height_ = nullptr;
  QLineEdit* centreHeight_ = nullptr;
  QLineEdit* apexHeight_ = nullptr;
  QLineEdit* eyeDistance_ = nullptr;
  QLineEdit* eyeHeight_ = nullptr;
  QComboBox* paper_ = nullptr;
  QComboBox* orientation_ = nullptr;
  QLineEdit* margin_ = nullptr;
  QLineEdit* dpi_ = nullptr;
  QComboBox* fitting_ = nullptr;
  QCheckBox* marks_ = nullptr;
  QCheckBox* report_ = nullptr;
  QLabel* message_ = nullptr;
  // The form's rows of settings, in order.
  struct Field {
    Setting id;
    QLabel* caption;
    QWidget* field;
  };
  std::vector<Field> fields_;
  QPushButton* exportButton_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* status_ = nullptr;
  StudioPane* printPane_ = nullptr;
  StudioPane* eyePane_ = nullptr;
  QTimer* renderTimer_ = nullptr;

  QString restingCentre_;  // the centre height text of a resting ball of the last diameter
  QString picturePath_;
  QString pictureWarnings_;  // about the picture opened, one a line
  std::shared_ptr<const StudioSource> source_;
  QString exportedPath_;
  QString stale_;
  QString exportHelp_;     // the Export button's own tooltip
  QString setupWarnings_;  // about the setup shown, one a line
  int panesShown_ = 0;
  LivePanes live_;
  PrintExport export_;
};

}  // namespace lustrowidy::app
