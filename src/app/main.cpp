// Start-up: the application object, the one main window and the event loop. Whatever escapes
// them is shown in an error box; the program always ends with 0.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

#include "application_setup.h"
#include "error_box.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
  using namespace lustrowidy::app;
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
  RunGuarded(errorBox, [&application] {
    ConfigureApplication(*application);
    TForm1 form(nullptr);
    struct ClearOnExit {
      ~ClearOnExit() { Form1 = nullptr; }
    } clearOnExit;
    Form1 = &form;
    form.show();
    QApplication::exec();
  });
  return 0;
}
