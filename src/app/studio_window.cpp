// The studio window's controls: the setup's fields in one column, every one explained in its
// tooltip, and the two live panes beside them.
#include "studio_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "command_keys.h"
#include "qt_bridge.h"
#include "studio/units.h"
#include "studio_pane.h"
#include "window_font.h"

namespace lustrowidy::app {
namespace {

QString LengthHelp() {
  return StudioWindow::tr("Długość w milimetrach; można też dopisać jednostkę: cm albo in.");
}

}  // namespace

StudioWindow::StudioWindow(TForm1& classic, StudioPrompts prompts)
    : classic_(classic),
      pictureDialog_(std::move(prompts.pictureDialog)),
      exportDialog_(std::move(prompts.exportDialog)),
      errorBox_(std::move(prompts.errorBox)) {
  setObjectName("StudioWindow");
  setWindowTitle(QStringLiteral("Lustrowidy Studio"));
  setFont(WindowFont());
  setAcceptDrops(true);
  if (!pictureDialog_) {
    pictureDialog_ = std::make_unique<QtImageFileDialog>(QtImageFileDialog::Purpose::Load, this,
                                                         "StudioPictureDialog");
  }
  if (!exportDialog_) {
    exportDialog_ = std::make_unique<QtImageFileDialog>(QtImageFileDialog::Purpose::Print, this,
                                                        "ExportDialog");
  }
  if (!errorBox_) errorBox_ = std::make_unique<MessageErrorBox>(this);

  auto* splitter = new QSplitter(this);
  splitter->setObjectName("StudioSplitter");
  splitter->addWidget(CreateControls());
  splitter->addWidget(CreatePanes());
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);
  exportHelp_ = exportButton_->toolTip();
  CreateMenu();

  renderTimer_ = new QTimer(this);
  renderTimer_->setSingleShot(true);
  renderTimer_->setInterval(0);
  connect(renderTimer_, &QTimer::timeout, this, &StudioWindow::Render);
  live_.delivered = [this](const LivePanes::Outcome& outcome) { ShowPanes(outcome); };
  export_.progressed = [this](int done, int total) {
    progress_->setMaximum(total);
    progress_->setValue(done);
  };
  export_.ended = [this](PrintExport::Ending ending, const QString& failure) {
    ExportEnded(ending, failure);
  };

  ApplyKindDefaults();
  ShowKindRows();
  resize(1180, 680);
}

StudioWindow::~StudioWindow() = default;

QLineEdit* StudioWindow::AddLengthRow(QFormLayout* form, const char* name, const QString& label,
                                      const QString& help) {
  auto* edit = Create<QLineEdit>(form->parentWidget(), name);
  edit->setToolTip(help + QLatin1Char('\n') + LengthHelp());
  auto* caption = new QLabel(label, form->parentWidget());
  caption->setToolTip(edit->toolTip());
  caption->setBuddy(edit);
  form->addRow(caption, edit);
  connect(edit, &QLineEdit::textChanged, this, &StudioWindow::RenderSoon);
  return edit;
}

QWidget* StudioWindow::CreateControls() {
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("StudioControls");
  scroll->setWidgetResizable(true);
  scroll->setMinimumWidth(330);
  auto* column = new QWidget(scroll);
  auto* layout = new QVBoxLayout(column);
  auto* formHolder = new QWidget(column);
  form_ = new QFormLayout(formHolder);
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  layout->addWidget(formHolder);

  // The picture.
  auto* pictureRow = new QWidget(formHolder);
  auto* pictureLayout = new QHBoxLayout(pictureRow);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureName_ = Create<QLineEdit>(pictureRow, "PictureName");
  pictureName_->setReadOnly(true);
  pictureName_->setPlaceholderText(tr("nie wybrano"));
  auto* choose = Create<QPushButton>(pictureRow, "ChoosePicture");
  choose->setText(tr("Wybierz..."));
  choose->setShortcut(CommandKeys(choose->objectName()));
  choose->setToolTip(
      tr("Wybiera obraz, który ma się ukazać w lustrze. Można też upuścić plik "
         "obrazu na to okno."));
  connect(choose, &QPushButton::clicked, this, [this] {
    RunCommand([this] {
      if (!picturePath_.isEmpty()) pictureDialog_->StartIn(QFileInfo(picturePath_).absolutePath());
      if (pictureDialog_->Execute()) OpenPicture(pictureDialog_->FileName());
    });
  });
  pictureLayout->addWidget(pictureName_, 1);
  pictureLayout->addWidget(choose);
  form_->addRow(tr("Obraz"), pictureRow);

  // The mirror as it is measured.
  mirror_ = Create<QComboBox>(formHolder, "MirrorKind");
  mirror_->addItem(tr("Walec"), static_cast<int>(StudioMirror::Cylinder));
  mirror_->addItem(tr("Kula"), static_cast<int>(StudioMirror::Sphere));
  mirror_->addItem(tr("Stożek wierzchołkiem do góry"), static_cast<int>(StudioMirror::ConeApexUp));
  mirror_->addItem(tr("Stożek wierzchołkiem w dół"), static_cast<int>(StudioMirror::ConeApexDown));
  mirror_->setToolTip(
      tr("Lustro, które masz. Zmiana rodzaju wpisuje jego typowe wymiary i "
         "miejsce oka."));
  form_->addRow(tr("Lustro"), mirror_);
  connect(mirror_, &QComboBox::currentIndexChanged, this, [this] {
    ApplyKindDefaults();
    ShowKindRows();
  });
  diameter_ = AddLengthRow(form_, "Diameter", tr("Średnica"),
                           tr("Średnica lustra: walca, kuli, podstawy stożka stojącego na "
                              "podstawie, górnej krawędzi stożka odwróconego."));
  connect(diameter_, &QLineEdit::textChanged, this, &StudioWindow::FollowDiameter);
  height_ = AddLengthRow(form_, "MirrorHeight", tr("Wysokość"),
                         tr("Wysokość walca albo stożka, od końca do końca."));
  centreHeight_ = AddLengthRow(form_, "CentreHeight", tr("Środek kuli nad kartką"),
                               tr("Wysokość środka kuli nad kartką; połowa średnicy, gdy kula "
                                  "leży na kartce."));
  apexHeight_ = AddLengthRow(form_, "ApexHeight", tr("Wierzchołek nad kartką"),
                             tr("Wysokość wierzchołka odwróconego stożka nad kartką (na "
                                "podstawce)."));

  // The viewer.
  eyeDistance_ = AddLengthRow(form_, "EyeDistance", tr("Oko: odległość"),
                              tr("Odległość oka od osi lustra, w poziomie; 0: oko dokładnie nad "
                                 "lustrem. Oko patrzy od dolnej krawędzi kartki."));
  eyeHeight_ =
      AddLengthRow(form_, "EyeHeight", tr("Oko: wysokość"), tr("Wysokość oka nad kartką."));

  // The sheet and the print.
  paper_ = Create<QComboBox>(formHolder, "Paper");
  paper_->setEditable(true);
  for (const char* name : {"A5", "A4", "A3", "A2", "A1", "A0", "Letter", "Legal", "Tabloid"}) {
    paper_->addItem(QString::fromLatin1(name));
  }
  paper_->setCurrentText(QStringLiteral("A4"));
  paper_->setToolTip(
      tr("Format kartki: nazwa (A4, Letter, ...) albo wymiary, np. 210x297 albo "
         "8.5x11in."));
  form_->addRow(tr("Papier"), paper_);
  connect(paper_, &QComboBox::currentTextChanged, this, &StudioWindow::RenderSoon);
  orientation_ = Create<QComboBox>(formHolder, "Orientation");
  orientation_->addItem(tr("dowolny (większy obraz)"), static_cast<int>(Orientation::Auto));
  orientation_->addItem(tr("pionowy"), static_cast<int>(Orientation::Portrait));
  orientation_->addItem(tr("poziomy"), static_cast<int>(Orientation::Landscape));
  orientation_->setToolTip(tr("Układ kartki; dowolny wybiera ten, który daje większy obraz."));
  form_->addRow(tr("Układ"), orientation_);
  connect(orientation_, &QComboBox::currentIndexChanged, this, &StudioWindow::RenderSoon);
  margin_ = AddLengthRow(form_, "Margin", tr("Margines"),
                         tr("Margines z każdej strony kartki, którego drukarka nie zadrukuje."));
  dpi_ = Create<QLineEdit>(formHolder, "Dpi");
  dpi_->setToolTip(tr("Rozdzielczość wydruku w punktach na cal (od 10 do 4800)."));
  form_->addRow(tr("Rozdzielczość (dpi)"), dpi_);
  connect(dpi_, &QLineEdit::textChanged, this, &StudioWindow::RenderSoon);
  fitting_ = Create<QComboBox>(formHolder, "Fitting");
  fitting_->addItem(tr("cały obraz"), static_cast<int>(Fitting::Fit));
  fitting_->addItem(tr("wypełnij lustro (przycięty)"), static_cast<int>(Fitting::Fill));
  fitting_->setToolTip(
      tr("Cały obraz widoczny w lustrze, albo obraz wypełniający wszystko, co "
         "lustro pokazuje z kartki, przycięty."));
  form_->addRow(tr("Dopasowanie"), fitting_);
  connect(fitting_, &QComboBox::currentIndexChanged, this, &StudioWindow::RenderSoon);
  marks_ = Create<QCheckBox>(formHolder, "Marks");
  marks_->setText(tr("obrys lustra, krzyżyk, strzałka i opis"));
  marks_->setToolTip(
      tr("Rysuje na wydruku miejsce lustra, kierunek do oka i opis ustawienia; "
         "bez nich wydruk zawiera tylko lustrowidę."));
  marks_->setChecked(true);
  form_->addRow(tr("Znaczniki"), marks_);
  connect(marks_, &QCheckBox::toggled, this, &StudioWindow::RenderSoon);

  message_ = Create<QLabel>(column, "SetupMessage");
  message_->setWordWrap(true);
  message_->setTextFormat(Qt::PlainText);  // it may quote what was typed
  message_->setStyleSheet(QStringLiteral("color: #a00000"));
  message_->hide();
  layout->addWidget(message_);

  report_ = Create<QCheckBox>(column, "ReportBeside");
  report_->setText(tr("raport (.json) obok wydruku"));
  report_->setToolTip(
      tr("Zapisuje obok wydruku raport: rozmiar, miejsce lustra i teksty "
         "parametrów okna klasycznego, które pokazują ten sam widok."));
  report_->setChecked(true);
  layout->addWidget(report_);
  exportButton_ = Create<QPushButton>(column, "ExportButton");
  exportButton_->setText(tr("Eksportuj..."));
  exportButton_->setShortcut(CommandKeys(exportButton_->objectName()));
  exportButton_->setToolTip(
      tr("Zapisuje wydruk w pełnej rozdzielczości (%1): PDF (drukowany w skali 100 % ma prawdziwe "
         "wymiary), PNG, TIFF albo JPEG.")
          .arg(KeysText(exportButton_->shortcut())));
  connect(exportButton_, &QPushButton::clicked, this, [this] { RunCommand([this] { Export(); }); });
  layout->addWidget(exportButton_);
  sendButton_ = Create<QPushButton>(column, "SendToClassic");
  sendButton_->setText(tr("Wyślij do okna klasycznego"));
  sendButton_->setToolTip(
      tr("Wpisuje obraz (do A1), teksty parametrów i rodzaj lustra do okna "
         "klasycznego; tam Do lustrowidy, Uzupelnij i Sprawdz widok pokażą "
         "ten sam widok."));
  connect(sendButton_, &QPushButton::clicked, this,
          [this] { RunCommand([this] { SendToClassic(); }); });
  layout->addWidget(sendButton_);

  progress_ = Create<QProgressBar>(column, "ExportProgress");
  progress_->setTextVisible(false);
  progress_->hide();
  cancel_ = Create<QPushButton>(column, "ExportCancel");
  cancel_->setText(tr("Przerwij"));
  cancel_->setShortcut(StopKeys());
  cancel_->setToolTip(
      tr("Przerywa eksport (%1); nie zostaje żaden plik.").arg(KeysText(StopKeys())));
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, [this] { export_.Stop(); });
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(progress_, 1);
  progressRow->addWidget(cancel_);
  layout->addLayout(progressRow);
  status_ = Create<QLabel>(column, "ExportStatus");
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);  // a file name with '<' in it is not markup
  layout->addWidget(status_);
  layout->addStretch(1);
  scroll->setWidget(column);
  return scroll;
}

QWidget* StudioWindow::CreatePanes() {
  auto* panes = new QWidget(this);
  auto* layout = new QHBoxLayout(panes);
  const auto addPane = [&](const char* name, const QString& title, const QString& help) {
    auto* column = new QVBoxLayout;
    auto* caption = new QLabel(title, panes);
    caption->setAlignment(Qt::AlignCenter);
    auto* pane = new StudioPane(panes, QString::fromLatin1(name));
    pane->setToolTip(help);
    caption->setToolTip(help);
    pane->SetPlaceholder(tr("Wybierz obraz albo upuść tu plik obrazu."));
    connect(pane, &StudioPane::resized, this, &StudioWindow::RenderSoon);
    column->addWidget(caption);
    column->addWidget(pane, 1);
    layout->addLayout(column, 1);
    return pane;
  };
  printPane_ = addPane("PrintPane", tr("Wydruk"),
                       tr("Kartka, jak wyjdzie z drukarki: lustrowida, obrys lustra i znaczniki "
                          "na zadrukowanym polu, w ramce kartki."));
  eyePane_ = addPane("EyePane", tr("Widok oka w lustrze"),
                     tr("Co oko zobaczy w lustrze stojącym na wydruku."));
  return panes;
}

void StudioWindow::ApplyKindDefaults() {
  const PrintSetup defaults = DefaultSetup(Kind());
  const auto set = [](QLineEdit* edit, double mm) {
    edit->setText(QString::fromStdString(MmText(mm)));
  };
  set(diameter_, defaults.mirror.diameterMm);
  set(height_, defaults.mirror.heightMm);
  set(centreHeight_, defaults.mirror.centreHeightMm);
  restingCentre_ = centreHeight_->text();
  set(apexHeight_, defaults.mirror.apexHeightMm);
  set(eyeDistance_, defaults.viewer.distanceMm);
  set(eyeHeight_, defaults.viewer.heightMm);
  if (margin_->text().isEmpty()) set(margin_, defaults.sheet.marginMm);
  if (dpi_->text().isEmpty()) dpi_->setText(QString::fromStdString(MmText(defaults.dpi)));
}

void StudioWindow::ShowKindRows() {
  const StudioMirror kind = Kind();
  form_->setRowVisible(height_, kind != StudioMirror::Sphere);
  form_->setRowVisible(centreHeight_, kind == StudioMirror::Sphere);
  form_->setRowVisible(apexHeight_, kind == StudioMirror::ConeApexDown);
}

void StudioWindow::FollowDiameter() {
  if (Kind() != StudioMirror::Sphere || centreHeight_->text() != restingCentre_) return;
  try {
    const double diameter = ParseLength(diameter_->text().toStdString(), "--diameter");
    restingCentre_ = QString::fromStdString(MmText(diameter / 2.0));
    centreHeight_->setText(restingCentre_);
  } catch (const std::exception&) {
    // Not a length yet, as while typing: the centre waits for one.
  }
}

StudioMirror StudioWindow::Kind() const {
  return static_cast<StudioMirror>(mirror_->currentData().toInt());
}

}  // namespace lustrowidy::app
