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
#include "studio_words.h"
#include "window_font.h"

namespace lustrowidy::app {
namespace {

// The settings of the form, in its order, with their fields' object names. Every row is made
// from the settings table: its label, unit, tooltip, limits and names.
struct FormRow {
  Setting id;
  // The object name given to the row's field widget; the caption label gets none.
  const char* name;
};
// Each entry becomes one form row, in this order, through AddSettingRow. The member pointers that
// ApplyKindDefaults, ReadSetup and Kind use are set only for the ids listed here.
constexpr FormRow kFormRows[] = {
    {Setting::kMirror, "MirrorKind"},
    {Setting::kDiameter, "Diameter"},
    {Setting::kHeight, "MirrorHeight"},
    {Setting::kCentreHeight, "CentreHeight"},
    {Setting::kApexHeight, "ApexHeight"},
    {Setting::kEyeDistance, "EyeDistance"},
    {Setting::kEyeHeight, "EyeHeight"},
    {Setting::kPaper, "Paper"},
    {Setting::kOrientation, "Orientation"},
    {Setting::kMargin, "Margin"},
    {Setting::kDpi, "Dpi"},
    {Setting::kFitting, "Fitting"},
    {Setting::kMarks, "Marks"},
};

// Lines the message area holds without growing; a longer message scrolls inside it.
constexpr int kMessageLines = 6;

}  // namespace

// The order of the steps matters. CreateControls must run before exportHelp_ is read, because it
// builds the Export button. ApplyKindDefaults and EnableKindRows need mirror_, the line edits and
// fields_ already made.
StudioWindow::StudioWindow(TForm1& classic, StudioPrompts prompts)
    : classic_(classic),
      pictureDialog_(std::move(prompts.pictureDialog)),
      exportDialog_(std::move(prompts.exportDialog)),
      errorBox_(std::move(prompts.errorBox)) {
  setObjectName("StudioWindow");
  setWindowTitle(QStringLiteral("Lustrowidy Studio"));
  setFont(WindowFont());
  setAcceptDrops(true);
  // A prompt left empty in StudioPrompts is replaced by the real dialog or message box, parented
  // to this window.
  if (!pictureDialog_) {
    pictureDialog_ = std::make_unique<QtImageFileDialog>(QtImageFileDialog::Purpose::Load, this,
                                                         "StudioPictureDialog");
  }
  if (!exportDialog_) {
    exportDialog_ = std::make_unique<QtImageFileDialog>(QtImageFileDialog::Purpose::Print, this,
                                                        "ExportDialog");
  }
  if (!errorBox_) errorBox_ = std::make_unique<MessageErrorBox>(this);

  // The controls sit at index 0 and the panes at index 1. A stretch factor of 1 on the panes gives
  // them all width gained when the window grows.
  auto* splitter = new QSplitter(this);
  splitter->setObjectName("StudioSplitter");
  splitter->addWidget(CreateControls());
  splitter->addWidget(CreatePanes());
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);
  // UpdateExportButton restores this tooltip once the panes stop being stale. While they are
  // stale, it shows the stale reason there instead.
  exportHelp_ = exportButton_->toolTip();
  CreateMenu();

  // A single-shot timer with zero interval. RenderSoon restarts it, so any number of field changes
  // handled in one pass of the event loop lead to one Render.
  renderTimer_ = new QTimer(this);
  renderTimer_->setSingleShot(true);
  renderTimer_->setInterval(0);
  connect(renderTimer_, &QTimer::timeout, this, &StudioWindow::Render);
  // Renders finish through this callback. ShowPanes then either shows the new images or dims the
  // panes with the failure.
  live_.delivered = [this](const LivePanes::Outcome& outcome) { ShowPanes(outcome); };
  // Export sets the bar to range 0..0, a busy indicator. The first progress report here gives it a
  // real maximum.
  export_.progressed = [this](int done, int total) {
    progress_->setMaximum(total);
    progress_->setValue(done);
  };
  export_.ended = [this](PrintExport::Ending ending, const QString& failure) {
    ExportEnded(ending, failure);
  };

  // These calls set the fields' texts and so fire textChanged, which queues a render. With no
  // picture yet, that render only clears the stale state.
  ApplyKindDefaults();
  EnableKindRows();
  resize(1180, 680);
}

StudioWindow::~StudioWindow() = default;

// A scrolling column holds the form, the fixed-height message area, the buttons and a final
// stretch that keeps them at the top.
QWidget* StudioWindow::CreateControls() {
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("StudioControls");
  scroll->setWidgetResizable(true);
  scroll->setMinimumWidth(360);
  auto* column = new QWidget(scroll);
  auto* layout = new QVBoxLayout(column);
  auto* formHolder = new QWidget(column);
  form_ = new QFormLayout(formHolder);
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form_->setRowWrapPolicy(QFormLayout::DontWrapRows);
  layout->addWidget(formHolder);
  AddPictureRow(formHolder);
  // The two connections below need mirror_ and diameter_, which this loop sets, so they must
  // follow it.
  for (const FormRow& row : kFormRows) AddSettingRow(formHolder, row.id, row.name);
  // Each change of mirror kind overwrites the mirror and viewer fields with that kind's defaults
  // before the rows are enabled or disabled.
  connect(mirror_, &QComboBox::currentIndexChanged, this, [this] {
    ApplyKindDefaults();
    EnableKindRows();
  });
  connect(diameter_, &QLineEdit::textChanged, this, &StudioWindow::FollowDiameter);
  layout->addWidget(CreateMessageArea(column));
  AddActions(column, layout);
  layout->addStretch(1);
  scroll->setWidget(column);
  return scroll;
}

void StudioWindow::AddPictureRow(QWidget* holder) {
  auto* pictureRow = new QWidget(holder);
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
      // The dialog opens in the current picture's folder when one is loaded. OpenPicture runs its
      // own RunCommand, so a failed load goes to the error box.
      if (!picturePath_.isEmpty()) pictureDialog_->StartIn(QFileInfo(picturePath_).absolutePath());
      if (pictureDialog_->Execute()) OpenPicture(pictureDialog_->FileName());
    });
  });
  pictureLayout->addWidget(pictureName_, 1);
  pictureLayout->addWidget(choose);
  form_->addRow(tr("Obraz"), pictureRow);
}

// The widget is chosen by the setting's kind. kMarks gets a checkbox, a named setting gets a combo
// box, paper gets an editable combo box, and all others get a line edit. Every one queues a render
// when it changes.
void StudioWindow::AddSettingRow(QWidget* holder, Setting id, const char* name) {
  const PrintSetting& setting = SettingOf(id);
  QWidget* field = nullptr;
  if (id == Setting::kMarks) {  // none or all: a box to tick
    marks_ = Create<QCheckBox>(holder, name);
    marks_->setText(SettingNameLabel(id, 1));
    // The box stands for the name at index 1. It starts ticked when that is the cylinder's default
    // text.
    marks_->setChecked(DefaultText(setting, StudioMirror::Cylinder) == setting.names[1].name);
    connect(marks_, &QCheckBox::toggled, this, &StudioWindow::RenderSoon);
    field = marks_;
  } else if (setting.value == SettingValue::kName) {
    auto* names = Create<QComboBox>(holder, name);
    const std::string byDefault = DefaultText(setting, StudioMirror::Cylinder);
    for (std::size_t k = 0; k < setting.names.size(); ++k) {
      // The item data is the name's index. Kind and ReadSetup cast it straight to StudioMirror,
      // Orientation or Fitting, so the table's names must follow the order of the enum's values.
      names->addItem(SettingNameLabel(id, k), static_cast<int>(k));
      // Cylinder defaults are used here for every setting. ApplyKindDefaults then refills the
      // mirror and viewer fields for the kind actually chosen.
      if (setting.names[k].name == byDefault) names->setCurrentIndex(static_cast<int>(k));
    }
    connect(names, &QComboBox::currentIndexChanged, this, &StudioWindow::RenderSoon);
    field = names;
  } else if (setting.value == SettingValue::kPaper) {
    paper_ = Create<QComboBox>(holder, name);
    // Editable, so that a size not in the list can be typed. ReadSetup parses currentText with
    // ParsePaper.
    paper_->setEditable(true);
    for (const PaperSize& paper : NamedPapers())
      paper_->addItem(QString::fromStdString(paper.name));
    paper_->setCurrentText(
        QString::fromStdString(DefaultSetup(StudioMirror::Cylinder).sheet.paper.name));
    connect(paper_, &QComboBox::currentTextChanged, this, &StudioWindow::RenderSoon);
    field = paper_;
  } else {
    auto* edit = Create<QLineEdit>(holder, name);
    connect(edit, &QLineEdit::textChanged, this, &StudioWindow::RenderSoon);
    field = edit;
  }
  field->setToolTip(SettingTip(id));
  auto* caption = new QLabel(SettingLabelWithUnit(id), holder);
  caption->setToolTip(field->toolTip());
  caption->setBuddy(field);
  form_->addRow(caption, field);
  // Kept in form order for EnableKindRows, which walks every row.
  fields_.push_back({id, caption, field});
  // These casts are not checked. Each case below relies on the branch above having made a
  // QComboBox or a QLineEdit for that id.
  const auto edit = [field] { return static_cast<QLineEdit*>(field); };
  const auto names = [field] { return static_cast<QComboBox*>(field); };
  switch (id) {
    case Setting::kMirror:
      mirror_ = names();
      break;
    case Setting::kDiameter:
      diameter_ = edit();
      break;
    case Setting::kHeight:
      height_ = edit();
      break;
    case Setting::kCentreHeight:
      centreHeight_ = edit();
      break;
    case Setting::kApexHeight:
      apexHeight_ = edit();
      break;
    case Setting::kEyeDistance:
      eyeDistance_ = edit();
      break;
    case Setting::kEyeHeight:
      eyeHeight_ = edit();
      break;
    case Setting::kOrientation:
      orientation_ = names();
      break;
    case Setting::kMargin:
      margin_ = edit();
      break;
    case Setting::kDpi:
      dpi_ = edit();
      break;
    case Setting::kFitting:
      fitting_ = names();
      break;
    // Paper and marks were already stored in their own branches above.
    default:
      break;
  }
}

// The area takes its height from the label's font. For example, a line spacing of 17 pixels gives
// 6 × 17 + 4 = 106 pixels.
QWidget* StudioWindow::CreateMessageArea(QWidget* parent) {
  // Of a fixed height, shown empty while there is nothing to say, so that a message never moves
  // the buttons under it.
  auto* area = new QScrollArea(parent);
  area->setObjectName("SetupMessageArea");
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  message_ = Create<QLabel>(area, "SetupMessage");
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message_->setTextFormat(Qt::PlainText);  // it may quote what was typed
  message_->setStyleSheet(QStringLiteral("color: #a00000"));
  area->setWidget(message_);
  area->setFixedHeight(kMessageLines * message_->fontMetrics().lineSpacing() + 4);
  return area;
}

// Report checkbox, Export and Send buttons, then a progress row and a status label. The progress
// row stays hidden until SetBusy(true).
void StudioWindow::AddActions(QWidget* column, QVBoxLayout* layout) {
  report_ = Create<QCheckBox>(column, "ReportBeside");
  report_->setText(tr("raport (.json) obok wydruku"));
  report_->setToolTip(
      tr("Zapisuje obok wydruku raport: rozmiar, miejsce lustra i teksty "
         "parametrów okna klasycznego, które pokazują ten sam widok."));
  // Ticked by default. Export asks before replacing an existing .json of the same base name.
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
  // Stop ends the export at its next band. ExportEnded then reports it as stopped.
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
}

// The two panes share the width equally. Each has a caption above it and the same placeholder
// until a picture is loaded.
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
    // A resized pane changes its imageRoom, so the next render is asked at the new size.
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

// Numbers are written in the window's language. Margin and dpi are filled only while empty, that
// is on the first call, so a change of kind keeps the sheet's choices.
void StudioWindow::ApplyKindDefaults() {
  const PrintSetup defaults = DefaultSetup(Kind());
  const auto set = [](QLineEdit* edit, double mm) {
    edit->setText(QString::fromStdString(NumberText(mm, WindowTextLanguage())));
  };
  set(diameter_, defaults.mirror.diameterMm);
  set(height_, defaults.mirror.heightMm);
  set(centreHeight_, defaults.mirror.centreHeightMm);
  // This is recorded after the centre's text is set and after diameter_'s textChanged has already
  // run FollowDiameter. FollowDiameter therefore sees an untouched centre for the new kind.
  restingCentre_ = centreHeight_->text();
  set(apexHeight_, defaults.mirror.apexHeightMm);
  set(eyeDistance_, defaults.viewer.distanceMm);
  set(eyeHeight_, defaults.viewer.heightMm);
  if (margin_->text().isEmpty()) set(margin_, defaults.sheet.marginMm);
  if (dpi_->text().isEmpty()) set(dpi_, defaults.dpi);
}

// BelongsTo decides, for each row, whether the chosen kind uses that setting.
void StudioWindow::EnableKindRows() {
  // The rows stay where they are; those the mirror has no use for are disabled.
  const StudioMirror kind = Kind();
  for (const Field& field : fields_) {
    const bool used = BelongsTo(SettingOf(field.id), kind);
    field.caption->setEnabled(used);
    field.field->setEnabled(used);
  }
}

// Only for a sphere, and only while the centre field still holds the text this window last put
// there. For example, a diameter of 60 makes the centre 30, but a centre the user typed as 35
// stays.
void StudioWindow::FollowDiameter() {
  if (Kind() != StudioMirror::Sphere || centreHeight_->text() != restingCentre_) return;
  try {
    const double diameter =
        ParseLength(diameter_->text().toStdString(), Setting::kDiameter, WindowDecimalSign());
    // restingCentre_ is updated before setText so the two still match at the next change of
    // diameter. setText also queues a render through textChanged.
    restingCentre_ = QString::fromStdString(NumberText(diameter / 2.0, WindowTextLanguage()));
    centreHeight_->setText(restingCentre_);
  } catch (const std::exception&) {
    // Not a length yet, as while typing: the centre waits for one.
  }
}

// The combo box's item data is the index of the mirror's name in the settings table, used directly
// as the enum value.
StudioMirror StudioWindow::Kind() const {
  return static_cast<StudioMirror>(mirror_->currentData().toInt());
}

}  // namespace lustrowidy::app
