// The main window: controls placed as designed, their explanations, the menu and its keys.
#include "main_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>
#include <array>
#include <utility>

#include "command_keys.h"
#include "control_help.h"
#include "help_dialogs.h"
#include "picture_area.h"
#include "qt_bridge.h"
#include "slot_image.h"
#include "studio_window.h"
#include "window_font.h"
#include "window_layout.h"

namespace lustrowidy::app {

// Null except while main runs the event loop: main points it at the window it builds on its stack
// and clears it again when that scope is left, even by an exception.
TForm1* Form1 = nullptr;

namespace {

// Outside the design: the Cancel button beside the progress bar and the note under it, in the
// empty top-right corner of the client area, shown only while they have something to say.
constexpr QRect kCancelButtonGeometry(576, 0, 90, 22);
// Starts 26 pixels down, 4 below the 22-pixel-high Cancel button. PlaceControls shifts both by the
// same amount, so the note stays under the button.
constexpr QRect kWorkStatusGeometry(576, 26, 146, 96);

// The client area: holds the controls at their designed places and moves or stretches the
// anchored ones when the window is resized.
class ClientArea final : public QWidget {
 public:
  explicit ClientArea(QWidget* parent) : QWidget(parent) { setObjectName("ClientArea"); }

  QSize sizeHint() const override { return kClientSize; }

  // Each call first sets every designed control found by name back to its anchored geometry for
  // the current size, then applies the extra widening. So for those controls the widening starts
  // fresh each time rather than adding up over repeated resizes.
  void PlaceControls() {
    for (const ControlDesign& design : kControlDesigns) {
      if (auto* control = findChild<QWidget*>(design.name, Qt::FindDirectChildrenOnly)) {
        control->setGeometry(AnchoredGeometry(design.geometry, design.anchors, size()));
      }
    }
    // A window wider than designed gives the texts the room: half to the plane's and the
    // camera's, half to the mirrors', the mirror buttons and the work controls moving along.
    const int extra = std::max(0, width() - kClientSize.width());
    // Worked example: a window 101 pixels wider than designed gives half = 50. Edit2, Edit3 and
    // the labels widen by 50; the radio buttons move right by 50; Edit1, Edit4 and Edit5 move 50
    // and widen by 51, so an odd pixel goes to the mirrors' fields.
    const int half = extra / 2;
    // adjusted(move, 0, move + widen, 0) shifts the left edge by move and the right edge by move +
    // widen, so the control moves right by move and grows by widen.
    const auto grow = [this](const char* name, int move, int widen) {
      if (auto* control = findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
        control->setGeometry(control->geometry().adjusted(move, 0, move + widen, 0));
      }
    };
    for (const char* name : {"Edit2", "Edit3", "Label2", "Label3"}) grow(name, 0, half);
    for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"}) {
      grow(name, half, 0);
    }
    for (const char* name : {"Edit1", "Edit4", "Edit5"}) grow(name, half, extra - half);
    // The Cancel button and the note keep their fixed spot shifted by the whole extra width, so
    // they stay in the right-hand corner.
    if (auto* cancel = findChild<QWidget*>(QStringLiteral("CancelButton"))) {
      cancel->setGeometry(kCancelButtonGeometry.translated(extra, 0));
    }
    if (auto* status = findChild<QWidget*>(QStringLiteral("WorkStatus"))) {
      status->setGeometry(kWorkStatusGeometry.translated(extra, 0));
    }
  }

 protected:
  // The base handler runs first; every resize then lays the controls out again from their designs.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    PlaceControls();
  }
};

// A scroll box holding one slot's image control at its top-left corner.
PictureArea* CreateScrollBox(QWidget* parent, const char* name, SlotImage*& image,
                             const ImageSlot& slot, const char* imageName) {
  // The image pointer is written through the reference parameter, which is how the window's Image1
  // to Image4 members get set.
  auto* box = new PictureArea(parent, QString::fromLatin1(name));
  image = new SlotImage(slot, QString::fromLatin1(imageName));
  box->SetImage(image);
  return box;
}

// The object name is what BindKeys later hands to CommandKeys, so an item's keys depend on the
// name given here.
QAction* CreateItem(QMenu* menu, const char* name, const QString& caption) {
  auto* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

}  // namespace

// Empty prompts, so the other constructor supplies the real load and save dialogs and the real
// error box.
TForm1::TForm1(QWidget* Owner) : TForm1(Owner, FormPrompts{}) {}

TForm1::TForm1(QWidget* Owner, FormPrompts prompts)
    : QMainWindow(Owner),
      LoadImageDialog(std::move(prompts.loadImageDialog)),
      SaveImageDialog(std::move(prompts.saveImageDialog)),
      errorBox_(std::move(prompts.errorBox)),
      work_({.showBusy = [this](bool busy) { ShowBusy(busy); },
             .repaint = [this] { RefreshSlots(); }}) {
  // The LongWork callbacks set up above send its busy state to ShowBusy and its repaints to
  // RefreshSlots. The missing prompts are filled in below, before any control exists.
  setObjectName("Form1");
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setFont(WindowFont());
  if (!LoadImageDialog) {
    LoadImageDialog = std::make_unique<QtImageFileDialog>(QtImageFileDialog::Purpose::Load, this,
                                                          "LoadImageDialog");
  }
  if (!SaveImageDialog) {
    SaveImageDialog = std::make_unique<QtImageFileDialog>(QtImageFileDialog::Purpose::Save, this,
                                                          "SaveImageDialog");
  }
  if (!errorBox_) errorBox_ = std::make_unique<MessageErrorBox>(this);

  // The order is needed: CreateWorkControls places its widgets on the central widget made by
  // CreateControls, ExplainControls needs the controls, and the resize reads the menu bar's
  // height.
  CreateMenu();
  CreateControls();
  CreateWorkControls();
  ExplainControls();
  // The menu bar's height is added so that the area below it gets exactly kClientSize.
  resize(kClientSize.width(), kClientSize.height() + MainMenu1->sizeHint().height());
}

TForm1::~TForm1() = default;

// close() goes through closeEvent, which only defers the closing while a pass or fill is running.
void TForm1::Quit() {
  if (studio_) studio_->close();
  close();
}

// The studio window is created at the first call only and then reused; it is owned here, so it
// lives as long as this window.
StudioWindow& TForm1::OpenStudio() {
  if (!studio_) studio_ = std::make_unique<StudioWindow>(*this);
  studio_->show();
  studio_->raise();
  studio_->activateWindow();
  return *studio_;
}

void TForm1::CreateControls() {
  auto* client = new ClientArea(this);
  setCentralWidget(client);

  ProgressBar1 = Create<QProgressBar>(client, "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Label3 = Create<QLabel>(client, "Label3");
  Label3->setText(tr("Lustrowida (ax, ay, az, nx, ny, nz, s1)"));
  Label2 = Create<QLabel>(client, "Label2");
  Label2->setText(tr("Aparat projekcyjny (ox, oy, oz, gx, gy, gz, s2)"));

  Edit1 = Create<QLineEdit>(client, "Edit1");
  Edit2 = Create<QLineEdit>(client, "Edit2");
  Edit3 = Create<QLineEdit>(client, "Edit3");
  Edit4 = Create<QLineEdit>(client, "Edit4");
  Edit5 = Create<QLineEdit>(client, "Edit5");
  const SceneTexts& texts = document_.texts();
  Edit1->setText(QString::fromStdString(texts.sphere));
  Edit2->setText(QString::fromStdString(texts.plane));
  Edit3->setText(QString::fromStdString(texts.camera));
  Edit4->setText(QString::fromStdString(texts.cylinder));
  Edit5->setText(QString::fromStdString(texts.cone));

  // One parent, so the four buttons form one exclusive group.
  RadioButton1 = Create<QRadioButton>(client, "RadioButton1");
  RadioButton1->setText(tr("Stożek V (sx, sy, sz, tg α)"));
  RadioButton2 = Create<QRadioButton>(client, "RadioButton2");
  RadioButton2->setText(tr("Kula (kx, ky, kz, kr)"));
  RadioButton3 = Create<QRadioButton>(client, "RadioButton3");
  RadioButton3->setText(tr("Stożek A (sx, sy, sz, tg α)"));
  RadioButton4 = Create<QRadioButton>(client, "RadioButton4");
  RadioButton4->setText(tr("Walec (wx, wy, wz, wr)"));
  // Index k links RadioButton1 to 4 with checked[0] to checked[3]; StoreControlsInDocument reads
  // them back in the same order.
  const std::array<QRadioButton*, 4> radios{RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (std::size_t k = 0; k < radios.size(); ++k) {
    radios[k]->setChecked(document_.mirrorSelection().checked[k]);
  }

  ScrollBox1 = CreateScrollBox(client, "ScrollBox1", Image1, document_.slotA1(), "Image1");
  ScrollBox2 = CreateScrollBox(client, "ScrollBox2", Image2, document_.slotA2(), "Image2");
  ScrollBox3 = CreateScrollBox(client, "ScrollBox3", Image3, document_.slotB1(), "Image3");
  ScrollBox4 = CreateScrollBox(client, "ScrollBox4", Image4, document_.slotB2(), "Image4");
  // A picture dropped on A1 or B2 opens there. The drop is answered first and the picture
  // opened afterwards, so the program it was dragged from is not kept waiting.
  connect(ScrollBox1, &PictureArea::pictureDropped, this, &TForm1::OpenA1, Qt::QueuedConnection);
  connect(ScrollBox4, &PictureArea::pictureDropped, this, &TForm1::OpenB2, Qt::QueuedConnection);

  // The client gets the designed size before the first placement, because PlaceControls measures
  // its own size().
  client->resize(kClientSize);
  client->PlaceControls();

  // The focus chain in the designed tab order.
  std::array<QWidget*, kControlDesigns.size()> byTabOrder{};
  int stops = 0;
  for (const ControlDesign& design : kControlDesigns) {
    if (design.tabOrder == kNoTabStop) continue;
    byTabOrder[static_cast<std::size_t>(design.tabOrder)] =
        client->findChild<QWidget*>(design.name, Qt::FindDirectChildrenOnly);
    ++stops;
  }
  // With three stops this makes two links: 0 to 1 and 1 to 2.
  for (int k = 1; k < stops; ++k) {
    setTabOrder(byTabOrder[static_cast<std::size_t>(k - 1)],
                byTabOrder[static_cast<std::size_t>(k)]);
  }
}

void TForm1::CreateMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  File1 = MainMenu1->addMenu(tr("Plik"));
  File1->setObjectName("File1");
  Otworz1 = CreateItem(File1, "Otworz1", tr("Otworz A1"));
  OtworzB21 = CreateItem(File1, "OtworzB21", tr("Otworz B2"));
  N1 = File1->addSeparator();
  N1->setObjectName("N1");
  Zapisz1 = CreateItem(File1, "Zapisz1", tr("Zapisz A2"));
  ZapiszB11 = CreateItem(File1, "ZapiszB11", tr("Zapisz B1"));
  ZapiszB21 = CreateItem(File1, "ZapiszB21", tr("Zapisz B2"));
  Transformuj1 = MainMenu1->addMenu(tr("Transformuj"));
  Transformuj1->setObjectName("Transformuj1");
  Dolustrowidy1 = CreateItem(Transformuj1, "Dolustrowidy1", tr("Do lustrowidy"));
  Uzupelnij1 = CreateItem(Transformuj1, "Uzupelnij1", tr("Uzupelnij"));
  Naekran1 = CreateItem(Transformuj1, "Naekran1", tr("Sprawdz widok"));

  ConnectCommand(Otworz1, &TForm1::Otworz1Click);
  ConnectCommand(OtworzB21, &TForm1::OtworzB21Click);
  ConnectCommand(Zapisz1, &TForm1::Zapisz1Click);
  ConnectCommand(ZapiszB11, &TForm1::ZapiszB11Click);
  ConnectCommand(ZapiszB21, &TForm1::ZapiszB21Click);
  ConnectCommand(Dolustrowidy1, &TForm1::Dolustrowidy1Click);
  ConnectCommand(Uzupelnij1, &TForm1::Uzupelnij1Click);
  ConnectCommand(Naekran1, &TForm1::Naekran1Click);

  // The additions follow the designed items and menus, which stay as they are.
  auto* quit = new QAction(tr("Zakończ"), this);
  quit->setObjectName("Quit1");
  connect(quit, &QAction::triggered, this, &TForm1::Quit);
  File1->addSeparator();
  File1->addAction(quit);
  QMenu* studio = MainMenu1->addMenu(tr("Studio"));
  studio->setObjectName("Studio1");
  auto* openStudio = CreateItem(studio, "StudioWydruku1", tr("Studio wydruku..."));
  // The studio opens through RunGuarded, not RunCommand. It can therefore open while a pass is
  // running, and opening it does not refresh the slots.
  connect(openStudio, &QAction::triggered, this,
          [this] { RunGuarded(*errorBox_, [this] { OpenStudio(); }); });
  QMenu* help = MainMenu1->addMenu(tr("Pomoc"));
  help->setObjectName("Help1");
  auto* howTo = CreateItem(help, "HowTo1", tr("Jak używać"));
  connect(howTo, &QAction::triggered, this, [this] { ShowHowTo(this); });
  auto* about = CreateItem(help, "About1", tr("O programie"));
  connect(about, &QAction::triggered, this, [this] { ShowAbout(this); });
  // Eleven items get keys; "O programie" gets none.
  for (QAction* item : {Otworz1, OtworzB21, Zapisz1, ZapiszB11, ZapiszB21, Dolustrowidy1,
                        Uzupelnij1, Naekran1, quit, openStudio, howTo}) {
    BindKeys(item);
  }
}

void TForm1::BindKeys(QAction* item) {
  // The keys come from CommandKeys, looked up by the object name the item was given when it was
  // created.
  item->setShortcut(CommandKeys(item->objectName()));
}

void TForm1::CreateWorkControls() {
  QWidget* client = centralWidget();
  cancelButton_ = Create<QPushButton>(client, "CancelButton");
  cancelButton_->setText(tr("Przerwij"));
  cancelButton_->setToolTip(tr("Przerywa przekształcenie po bieżącym wierszu (%1); to, co już "
                               "policzono, zostaje.")
                                .arg(KeysText(StopKeys())));
  // Clicking it must not take the focus from the field being edited; Esc does the same.
  cancelButton_->setFocusPolicy(Qt::NoFocus);
  cancelButton_->setGeometry(kCancelButtonGeometry);
  // The button stays hidden until LongWork calls ShowBusy(true), which happens only after the busy
  // delay has passed.
  cancelButton_->hide();
  // RequestStop only takes effect while work is running, so a click at any other time changes
  // nothing.
  connect(cancelButton_, &QPushButton::clicked, this, [this] { work_.RequestStop(); });

  workStatus_ = Create<QLabel>(client, "WorkStatus");
  workStatus_->setWordWrap(true);
  workStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  workStatus_->setGeometry(kWorkStatusGeometry);
  workStatus_->hide();

  stopShortcut_ = new QShortcut(StopKeys(), this);
  stopShortcut_->setObjectName("StopKeys");
  // RunLongWork enables the shortcut for the span of a pass or fill, and EndLongWork disables it
  // again.
  stopShortcut_->setEnabled(false);
  connect(stopShortcut_, &QShortcut::activated, this, [this] { work_.RequestStop(); });
}

void TForm1::ExplainControls() {
  for (QWidget* control :
       std::initializer_list<QWidget*>{Label2, Label3, Edit1, Edit2, Edit3, Edit4, Edit5,
                                       RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
    // Each tooltip is looked up by the control's object name.
    control->setToolTip(ComposeToolTip(ControlExplanation(control->objectName())));
  }
  const QString zoomHint =
      tr("Powiększenie: Ctrl i kółko myszy; prawy przycisk myszy otwiera "
         "menu powiększenia.");
  const QString dropHint = tr("Można tu upuścić plik obrazu.");
  // The drop hint goes only into A1's and B2's titles, the two boxes that accept drops below.
  ScrollBox1->SetTitle(tr("A1 · źródło"),
                       tr("A1, źródło: obraz, który ma się ukazać w lustrze; każdy jego piksel "
                          "to piksel kadru aparatu.") +
                           QLatin1Char('\n') + dropHint + QLatin1Char('\n') + zoomHint);
  ScrollBox2->SetTitle(tr("A2 · widok aparatu"),
                       tr("A2, widok aparatu: co aparat widzi w lustrze (granatowe: odbicie "
                          "mija płaszczyznę, czarne: promień mija lustro).") +
                           QLatin1Char('\n') + zoomHint);
  ScrollBox3->SetTitle(tr("B1 · surowa lustrowida"),
                       tr("B1, surowa lustrowida: piksele A1 przeniesione na płaszczyznę, z "
                          "lukami między nimi.") +
                           QLatin1Char('\n') + zoomHint);
  ScrollBox4->SetTitle(tr("B2 · uzupełniona lustrowida"),
                       tr("B2, uzupełniona lustrowida: B1 z wypełnionymi lukami, gotowa do "
                          "wydruku; wczytana z pliku służy do sprawdzenia widoku.") +
                           QLatin1Char('\n') + dropHint + QLatin1Char('\n') + zoomHint);
  // SetCommandsEnabled turns these drops off during a pass or fill and back on afterwards.
  ScrollBox1->AcceptPictureDrops(true);
  ScrollBox4->AcceptPictureDrops(true);
}
void TForm1::ConnectCommand(QAction* item, Handler handler) {
  // The handler gets the action itself as its Sender. RunCommand drops the call while work is
  // running, catches and shows failures in the error box, and then refreshes the slots.
  connect(item, &QAction::triggered, this,
          [this, item, handler] { RunCommand([this, item, handler] { (this->*handler)(item); }); });
}

}  // namespace lustrowidy::app
