// The main window: controls placed as designed, the menu, and the command handlers.
#include "main_window.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>

#include <array>
#include <utility>

#include "progress_observer.h"
#include "slot_image.h"
#include "window_font.h"
#include "window_layout.h"

namespace lustrowidy::app {

TForm1* Form1 = nullptr;

namespace {

// The client area: holds the controls at their designed places and moves or stretches the
// anchored ones when the window is resized.
class ClientArea final : public QWidget {
 public:
  explicit ClientArea(QWidget* parent) : QWidget(parent) { setObjectName("ClientArea"); }

  QSize sizeHint() const override { return kClientSize; }

  void PlaceControls() {
    for (const ControlDesign& design : kControlDesigns) {
      if (auto* control = findChild<QWidget*>(design.name, Qt::FindDirectChildrenOnly)) {
        control->setGeometry(AnchoredGeometry(design.geometry, design.anchors, size()));
      }
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    PlaceControls();
  }
};

template <typename Control>
Control* Create(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// A scroll box holding one slot's image control at its top-left corner.
QScrollArea* CreateScrollBox(QWidget* parent, const char* name, SlotImage*& image,
                             const ImageSlot& slot, const char* imageName) {
  auto* box = Create<QScrollArea>(parent, name);
  box->setWidgetResizable(false);
  box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image = new SlotImage(slot, QString::fromLatin1(imageName));
  box->setWidget(image);
  return box;
}

QAction* CreateItem(QMenu* menu, const char* name, const char* caption) {
  auto* item = menu->addAction(QString::fromUtf8(caption));
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

}  // namespace

TForm1::TForm1(QWidget* Owner) : TForm1(Owner, FormPrompts{}) {}

TForm1::TForm1(QWidget* Owner, FormPrompts prompts)
    : QMainWindow(Owner),
      LoadImageDialog(std::move(prompts.loadImageDialog)),
      SaveImageDialog(std::move(prompts.saveImageDialog)),
      errorBox_(std::move(prompts.errorBox)) {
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

  CreateMenu();
  CreateControls();
  resize(kClientSize.width(), kClientSize.height() + MainMenu1->sizeHint().height());
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  auto* client = new ClientArea(this);
  setCentralWidget(client);

  ProgressBar1 = Create<QProgressBar>(client, "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Label3 = Create<QLabel>(client, "Label3");
  Label3->setText(QString::fromUtf8("Lustrowida (ax, ay, az, nx, ny, nz, s1)"));
  Label2 = Create<QLabel>(client, "Label2");
  Label2->setText(QString::fromUtf8("Aparat projekcyjny (ox, oy, oz, gx, gy, gz, s2)"));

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
  RadioButton1->setText(QString::fromUtf8("Stożek V (sx, sy, sz, tg α)"));
  RadioButton2 = Create<QRadioButton>(client, "RadioButton2");
  RadioButton2->setText(QString::fromUtf8("Kula (kx, ky, kz, kr)"));
  RadioButton3 = Create<QRadioButton>(client, "RadioButton3");
  RadioButton3->setText(QString::fromUtf8("Stożek A (sx, sy, sz, tg α)"));
  RadioButton4 = Create<QRadioButton>(client, "RadioButton4");
  RadioButton4->setText(QString::fromUtf8("Walec (wx, wy, wz, wr)"));
  const std::array<QRadioButton*, 4> radios{RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (std::size_t k = 0; k < radios.size(); ++k) {
    radios[k]->setChecked(document_.mirrorSelection().checked[k]);
  }

  ScrollBox1 = CreateScrollBox(client, "ScrollBox1", Image1, document_.slotA1(), "Image1");
  ScrollBox2 = CreateScrollBox(client, "ScrollBox2", Image2, document_.slotA2(), "Image2");
  ScrollBox3 = CreateScrollBox(client, "ScrollBox3", Image3, document_.slotB1(), "Image3");
  ScrollBox4 = CreateScrollBox(client, "ScrollBox4", Image4, document_.slotB2(), "Image4");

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
  for (int k = 1; k < stops; ++k) {
    setTabOrder(byTabOrder[static_cast<std::size_t>(k - 1)],
                byTabOrder[static_cast<std::size_t>(k)]);
  }
}

void TForm1::CreateMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  File1 = MainMenu1->addMenu(QStringLiteral("Plik"));
  File1->setObjectName("File1");
  Otworz1 = CreateItem(File1, "Otworz1", "Otworz A1");
  OtworzB21 = CreateItem(File1, "OtworzB21", "Otworz B2");
  N1 = File1->addSeparator();
  N1->setObjectName("N1");
  Zapisz1 = CreateItem(File1, "Zapisz1", "Zapisz A2");
  ZapiszB11 = CreateItem(File1, "ZapiszB11", "Zapisz B1");
  ZapiszB21 = CreateItem(File1, "ZapiszB21", "Zapisz B2");
  Transformuj1 = MainMenu1->addMenu(QStringLiteral("Transformuj"));
  Transformuj1->setObjectName("Transformuj1");
  Dolustrowidy1 = CreateItem(Transformuj1, "Dolustrowidy1", "Do lustrowidy");
  Uzupelnij1 = CreateItem(Transformuj1, "Uzupelnij1", "Uzupelnij");
  Naekran1 = CreateItem(Transformuj1, "Naekran1", "Sprawdz widok");

  ConnectCommand(Otworz1, &TForm1::Otworz1Click);
  ConnectCommand(OtworzB21, &TForm1::OtworzB21Click);
  ConnectCommand(Zapisz1, &TForm1::Zapisz1Click);
  ConnectCommand(ZapiszB11, &TForm1::ZapiszB11Click);
  ConnectCommand(ZapiszB21, &TForm1::ZapiszB21Click);
  ConnectCommand(Dolustrowidy1, &TForm1::Dolustrowidy1Click);
  ConnectCommand(Uzupelnij1, &TForm1::Uzupelnij1Click);
  ConnectCommand(Naekran1, &TForm1::Naekran1Click);
}

void TForm1::ConnectCommand(QAction* item, Handler handler) {
  connect(item, &QAction::triggered, this, [this, item, handler] { RunCommand(handler, item); });
}

void TForm1::RunCommand(Handler handler, QObject* sender) noexcept {
  RunGuarded(*errorBox_, [this, handler, sender] { (this->*handler)(sender); });
  // The slots are shown afresh whether the command ended normally or not: a pass that failed
  // part way has painted part of its pictures.
  RunGuarded(*errorBox_, [this] { RefreshSlots(); });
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
  for (SlotImage* image : {Image1, Image2, Image3, Image4}) image->Refresh();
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

void TForm1::RunWithProgress(const std::function<void(PassObserver&)>& work) {
  ProgressObserver progress(*ProgressBar1, *errorBox_, {Edit1, Edit2, Edit3, Edit4, Edit5});
  try {
    work(progress);
  } catch (...) {
    progress.Finish();
    throw;
  }
  progress.Finish();
}

void TForm1::Dolustrowidy1Click(QObject* /*Sender*/) {
  StoreControlsInDocument();
  RunWithProgress([this](PassObserver& progress) { document_.Forward(progress); });
}

void TForm1::Naekran1Click(QObject* /*Sender*/) {
  StoreControlsInDocument();
  RunWithProgress([this](PassObserver& progress) { document_.CheckView(progress); });
}

void TForm1::Uzupelnij1Click(QObject* /*Sender*/) {
  RunWithProgress([this](PassObserver& progress) { document_.Fill(progress); });
}

}  // namespace lustrowidy::app
