// Long passes and fills keep the window alive: it repaints and takes events between rows, the
// commands that could change the slots are disabled meanwhile, short work shows nothing, and
// closing the window waits for the work to end.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/picture_file.h"
#include "main_window.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "qt_printers.h"
#include "slot_image.h"

namespace lustrowidy::app {
namespace {

using namespace std::chrono_literals;
using testing::PromptedForm;

// Counts how often a widget was shown.
class ShowCounter final : public QObject {
 public:
  explicit ShowCounter(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shown;
    return QObject::eventFilter(watched, event);
  }
  int shown = 0;
};

class LongWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.isValid());
    form().show();
    Bitmap picture(160, 120);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 160; ++x) picture.setPixel(x, y, (x * 3) | (y * 5) << 8 | 0x400000);
    }
    prompted_.OpenInA1(picture, directory_.filePath("source.bmp"));
    ASSERT_TRUE(prompted_.errorBox->texts.isEmpty());
  }

  TForm1& form() { return *prompted_.form; }
  QPushButton* cancelButton() { return form().findChild<QPushButton*>("CancelButton"); }

  std::vector<QAction*> Commands() {
    return {form().Otworz1,   form().OtworzB21,     form().Zapisz1,    form().ZapiszB11,
            form().ZapiszB21, form().Dolustrowidy1, form().Uzupelnij1, form().Naekran1};
  }

  // Runs `during` from the event loop while `item` runs its work, which shows itself at once.
  void WhileRunning(QAction* item, const std::function<void()>& during) {
    form().SetBusyDelay(0ms);
    bool ran = false;
    QTimer::singleShot(0, &form(), [&] {
      ran = true;
      during();
    });
    item->trigger();
    EXPECT_TRUE(ran) << "the window took no events during the work";
    form().SetBusyDelay(LongWork::kDefaultBusyDelay);
  }

  QTemporaryDir directory_;
  PromptedForm prompted_;
};

TEST_F(LongWorkTest, ShortWorkShowsNothing) {
  ShowCounter cancelShown(*cancelButton());
  bool eventTaken = false;
  QTimer::singleShot(0, &form(), [&eventTaken] { eventTaken = true; });
  for (QAction* item : {form().Dolustrowidy1, form().Uzupelnij1, form().Naekran1}) {
    item->trigger();
  }
  EXPECT_FALSE(eventTaken) << "a pass of a few milliseconds returns before taking events";
  EXPECT_EQ(cancelShown.shown, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (QAction* item : Commands()) EXPECT_TRUE(item->isEnabled()) << item->objectName().data();
}

TEST_F(LongWorkTest, LongWorkShowsCancelAndDisablesWhatCouldChangeTheSlots) {
  for (QAction* item : {form().Dolustrowidy1, form().Uzupelnij1, form().Naekran1}) {
    SCOPED_TRACE(item->objectName().toStdString());
    const int dialogsBefore = prompted_.loadDialog->executions;
    WhileRunning(item, [&] {
      EXPECT_TRUE(cancelButton()->isVisible());
      EXPECT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_GT(form().ProgressBar1->value(), 0);
      EXPECT_LT(form().ProgressBar1->value(), 120);
      for (QAction* command : Commands()) EXPECT_FALSE(command->isEnabled());
      form().Otworz1->trigger();  // ignored while disabled
      EXPECT_FALSE(form().ScrollBox1->acceptDrops());
      EXPECT_FALSE(form().ScrollBox4->acceptDrops());
    });
    EXPECT_EQ(prompted_.loadDialog->executions, dialogsBefore);
    EXPECT_FALSE(cancelButton()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QAction* command : Commands()) EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(form().ScrollBox1->acceptDrops());
    EXPECT_EQ(form().ProgressBar1->value(), 120);
  }
  EXPECT_TRUE(prompted_.errorBox->texts.isEmpty());
}

// The fill writes B2 on worker threads: meanwhile B2's box paints B1, which it only reads.
TEST_F(LongWorkTest, DuringTheFillB2ShowsB1) {
  form().Dolustrowidy1->trigger();
  form().Uzupelnij1->trigger();  // B2 now differs from B1 wherever B1 has a gap
  QImage painted;
  WhileRunning(form().Uzupelnij1, [&] { painted = form().Image4->grab().toImage(); });
  const Bitmap& b1 = form().document().slotB1().bitmap;
  ASSERT_EQ(painted.size(), QSize(b1.width(), b1.height()));
  for (int y = 0; y < b1.height(); y += 7) {
    for (int x = 0; x < b1.width(); x += 7) {
      const TColor colour = b1.pixel(x, y);
      ASSERT_EQ(painted.pixelColor(x, y),
                QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF))
          << x << ", " << y;
    }
  }
  // Afterwards it paints B2 again.
  const TColor filled = form().document().slotB2().bitmap.pixel(0, 0);
  EXPECT_EQ(form().Image4->grab().toImage().pixelColor(0, 0),
            QColor(filled & 0xFF, (filled >> 8) & 0xFF, (filled >> 16) & 0xFF));
}

// Runs `action` when the progress bar is painted with `value`, in the middle of the work.
class AtProgress final : public QObject {
 public:
  AtProgress(QProgressBar& bar, int value, std::function<void()> action)
      : bar_(bar), value_(value), action_(std::move(action)) {
    bar_.installEventFilter(this);
  }
  ~AtProgress() override { bar_.removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && bar_.value() == value_ && action_) {
      std::exchange(action_, nullptr)();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QProgressBar& bar_;
  int value_;
  std::function<void()> action_;
};

// Rows of `actual` from `from` to `to` - 1 that differ from `expected`, as a message.
std::string RowsDiffer(const Bitmap& actual, const Bitmap& expected, int from, int to) {
  for (int y = from; y < to; ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      if (actual.pixel(x, y) != expected.pixel(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return {};
}

// Esc or Cancel in the middle of a pass or fill stops it at the next row: the rows before it
// are the finished work's, the rest as they were, and the window says the result is partial.
TEST_F(LongWorkTest, StoppingInTheMiddleKeepsThePartialResult) {
  const QString source = directory_.filePath("source.bmp");
  for (const bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "Cancel");
    PromptedForm window;
    TForm1& form = *window.form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.OpenA1(source);
    const auto stop = [&form, esc] {
      if (esc) {
        QTest::keyClick(&form, Qt::Key_Escape);
      } else {
        form.findChild<QPushButton*>("CancelButton")->click();
      }
    };
    PassObserver quiet;
    Document finished;  // the same work run to its end
    finished.OpenA1(QFile::encodeName(source).toStdString());
    struct Row {
      QAction* item;
      std::function<void(Document&)> run;
      const Bitmap& (*slot)(const Document&);
    } const rows[] = {
        // A2 starts white; B2 starts as the forward pass left it, unfilled.
        {form.Dolustrowidy1, [&quiet](Document& d) { d.Forward(quiet); },
         [](const Document& d) -> const Bitmap& { return d.slotA2().bitmap; }},
        {form.Uzupelnij1, [&quiet](Document& d) { d.Fill(quiet); },
         [](const Document& d) -> const Bitmap& { return d.slotB2().bitmap; }},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.item->objectName().toStdString());
      const Bitmap before = row.slot(form.document());
      row.run(finished);
      ASSERT_NE(RowsDiffer(before, row.slot(finished), 59, 120), "");
      form.SetBusyDelay(0ms);
      {
        AtProgress halfway(*form.ProgressBar1, 60, stop);
        row.item->trigger();
      }
      form.SetBusyDelay(LongWork::kDefaultBusyDelay);
      EXPECT_EQ(form.ProgressBar1->value(), 60);
      const Bitmap& partial = row.slot(form.document());
      EXPECT_EQ(RowsDiffer(partial, row.slot(finished), 0, 59), "");
      EXPECT_EQ(RowsDiffer(partial, before, 59, 120), "");
      auto* status = form.findChild<QLabel*>("WorkStatus");
      EXPECT_TRUE(status->isVisible());
      EXPECT_TRUE(status->text().contains("60 z 120")) << status->text().toStdString();
      EXPECT_TRUE(status->text().contains(QString::fromUtf8("częściowy")));
      // The next command runs whole and takes the note away.
      row.item->trigger();
      EXPECT_EQ(RowsDiffer(row.slot(form.document()), row.slot(finished), 0, 120), "");
      EXPECT_FALSE(status->isVisible());
    }
    EXPECT_TRUE(window.errorBox->texts.isEmpty());
  }
}

TEST_F(LongWorkTest, ClosingDuringWorkClosesTheWindowOnceTheWorkHasReturned) {
  bool stillOpen = false;
  WhileRunning(form().Dolustrowidy1, [&] {
    form().close();
    stillOpen = form().isVisible();
  });
  EXPECT_TRUE(stillOpen);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form().isVisible());
}

}  // namespace
}  // namespace lustrowidy::app
