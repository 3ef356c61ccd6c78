// Start-up: the application object, the one main window and the event loop. Whatever escapes
// them is shown in an error box; the program then ends with 0. `lustrowidy PICTURE` opens the
// picture into A1 once the window is shown, `lustrowidy --studio [PICTURE]` the print studio's
// window; --help and --version need no display.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

#include "application_setup.h"
#include "error_box.h"
#include "imaging/temporary_files.h"
#include "language.h"
#include "main_window.h"
#include "start_arguments.h"
#include "start_windows.h"

namespace {

using lustrowidy::app::StartArguments;

// Prints the text of an outcome that opens no window and returns the program's status.
int Answer(const StartArguments& start) {
  const QByteArray text = start.text.toLocal8Bit();
  const bool error = start.outcome == StartArguments::Outcome::Error;
  std::fprintf(error ? stderr : stdout, "%s%s", text.constData(), text.endsWith('\n') ? "" : "\n");
  return error ? 2 : 0;
}

QStringList ArgumentsAfterProgram() {
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace lustrowidy::app;
  try {
    QStringList raw;
    for (int k = 1; k < argc; ++k) raw << QString::fromLocal8Bit(argv[k]);
    if (AsksOnlyForText(raw)) {
      QCoreApplication core(argc, argv);
      QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
      QCoreApplication::setApplicationVersion(QStringLiteral(LUSTROWIDY_VERSION));
      UseLanguage(SystemLanguage());
      return Answer(ParseStartArguments(ArgumentsAfterProgram()));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, error.what());
    return 2;
  }

  // An export ended by kill or a closed session leaves no temporary file, and one past the
  // file-size limit fails in its box instead of ending the program.
  const lustrowidy::SignalCleanup signalCleanup;
  std::unique_ptr<QApplication> application;
  try {
    application = std::make_unique<QApplication>(argc, argv);
  } catch (const std::exception& error) {
    // Without the application object there is no box to show this in.
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, error.what());
    return 0;
  } catch (...) {
    return 0;
  }
  MessageErrorBox errorBox(nullptr);
  int status = 0;
  RunGuarded(errorBox, [&application, &status] {
    ConfigureApplication(*application);
    const StartArguments start = ParseStartArguments(ArgumentsAfterProgram());
    if (start.outcome != StartArguments::Outcome::Run) {
      status = Answer(start);
      return;
    }
    TForm1 form(nullptr);
    struct ClearOnExit {
      ~ClearOnExit() { Form1 = nullptr; }
    } clearOnExit;
    Form1 = &form;
    ShowStartWindows(form, start);
    QApplication::exec();
  });
  return status;
}
