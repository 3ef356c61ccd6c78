// Start-up: the application object, the one main window and the event loop. Whatever escapes
// them is shown in an error box; the program always ends with 0.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "application_setup.h"
#include "error_box.h"
#include "main_window.h"

namespace {

void ShowStartupError(const QApplication* application, const std::string& message) {
  if (application == nullptr) {
    std::fprintf(stderr, "%s: %s\n", lustrowidy::app::kApplicationTitle, message.c_str());
    return;
  }
  try {
    lustrowidy::app::MessageErrorBox box(lustrowidy::app::Form1);
    lustrowidy::app::ShowException(box, message);
  } catch (...) {
    std::fprintf(stderr, "%s: %s\n", lustrowidy::app::kApplicationTitle, message.c_str());
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  std::unique_ptr<QApplication> application;
  std::unique_ptr<lustrowidy::app::TForm1> form;
  try {
    application = std::make_unique<QApplication>(argc, argv);
    lustrowidy::app::ConfigureApplication(*application);
    form = std::make_unique<lustrowidy::app::TForm1>(nullptr);
    lustrowidy::app::Form1 = form.get();
    form->show();
    QApplication::exec();
  } catch (const std::exception& error) {
    ShowStartupError(application.get(), error.what());
  } catch (...) {
    ShowStartupError(application.get(), std::string());
  }
  lustrowidy::app::Form1 = nullptr;
  form.reset();
  return 0;
}
