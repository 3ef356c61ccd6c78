// Makes the pictures of the README: the window after "Otworz A1" of the test card, "Do
// lustrowidy" and "Uzupelnij" (screenshots taken from the X display: the designed Polish window,
// and the English one with B2 fitted into its box), the print studio's window with the card, and
// the card, its completed anamorphosis and the check view of that anamorphosis as PNG files.
// Usage: lustrowidy_docs_images PICTURE.bmp OUTPUT_FOLDER   (on an X display, e.g. Xvfb)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>

#include "application_setup.h"
#include "language.h"
#include "main_window.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "qt_bridge.h"
#include "studio_window.h"

namespace {

using lustrowidy::Bitmap;
using lustrowidy::app::testing::PromptedForm;

QImage ImageOf(const Bitmap& bitmap) {
  return lustrowidy::app::WrapBitmap(bitmap).copy();
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path, "PNG")) {
    std::printf("wrote %s (%d x %d)\n", qPrintable(path), image.width(), image.height());
    return true;
  }
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

void Settle() {
  for (int k = 0; k < 10; ++k) {
    QApplication::processEvents();
    QThread::msleep(30);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  lustrowidy::app::ConfigureApplication(application);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: %s PICTURE.bmp OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QString picture = arguments[1];
  const QDir output(arguments[2]);

  using lustrowidy::app::Language;
  bool written = true;
  for (const Language language : {Language::English, Language::Polish}) {
    lustrowidy::app::UseLanguage(language);
    PromptedForm window;
    lustrowidy::app::TForm1& form = *window.form;
    form.move(0, 0);
    form.show();
    Settle();
    window.loadDialog->answers.push_back(picture);
    form.Otworz1->trigger();
    form.Dolustrowidy1->trigger();
    form.Uzupelnij1->trigger();
    if (!window.errorBox->texts.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(window.errorBox->texts.join('\n')));
      return 1;
    }
    if (language == Language::English) form.ScrollBox4->ZoomToFit();
    Settle();
    const QPixmap screenshot = form.screen()->grabWindow(form.winId());
    written =
        Save(screenshot.toImage(),
             output.filePath(language == Language::English ? "window-en.png" : "window.png")) &&
        written;
  }

  // The print studio's window with the card on a cylinder's default setup, in English.
  {
    lustrowidy::app::UseLanguage(Language::English);
    PromptedForm classic;
    lustrowidy::app::StudioWindow& studio = classic.form->OpenStudio();
    studio.move(0, 0);
    studio.resize(1000, 620);
    Settle();
    studio.OpenPicture(picture);
    if (!QTest::qWaitFor([&] { return studio.panesShown() > 0 && !studio.rendering(); }, 60000)) {
      std::fprintf(stderr, "the studio's panes did not come\n");
      return 1;
    }
    Settle();
    written = Save(studio.screen()->grabWindow(studio.winId()).toImage(),
                   output.filePath("studio.png")) &&
              written;
    lustrowidy::app::UseLanguage(Language::Polish);
  }

  // The pictures, from the designed window.
  PromptedForm window;
  lustrowidy::app::TForm1& form = *window.form;
  window.loadDialog->answers.push_back(picture);
  form.Otworz1->trigger();
  form.Dolustrowidy1->trigger();
  form.Uzupelnij1->trigger();
  written =
      Save(ImageOf(form.document().slotA1().bitmap), output.filePath("test-card.png")) && written;
  written = Save(ImageOf(form.document().slotB2().bitmap), output.filePath("anamorphosis.png")) &&
            written;

  // What the camera sees in the mirror when the completed anamorphosis lies on the plane.
  form.Naekran1->trigger();
  written =
      Save(ImageOf(form.document().slotA2().bitmap), output.filePath("check-view.png")) && written;
  return written && window.errorBox->texts.isEmpty() ? 0 : 1;
}
