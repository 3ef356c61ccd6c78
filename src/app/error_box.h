// The modal box that reports a failed command or a fault of one pixel.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace lustrowidy::app {

// The application's title: the window caption and the caption of every error box.
inline constexpr char kApplicationTitle[] = "Lustrowidy";

class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  // Shows `text` as it stands (the caller has applied the full-stop rule) and returns when
  // the user has closed the box.
  virtual void Show(const QString& text) = 0;
  // The same for the fault of one pixel of a pass, with a second button that stops the boxes
  // for the rest of the pass; true when the user chose it.
  virtual bool ShowPixelFault(const QString& text) {
    Show(text);
    return false;
  }
  // Asks a yes-or-no question in a box of the same caption; true for yes. Unless overridden the
  // answer is no, which leaves everything as it is.
  virtual bool Ask(const QString& question) {
    static_cast<void>(question);
    return false;
  }
};

// The real box: caption "Lustrowidy", an error icon and an OK button, modal to `parent`.
class MessageErrorBox final : public ErrorBox {
 public:
  explicit MessageErrorBox(QWidget* parent) : parent_(parent) {}
  void Show(const QString& text) override;
  // OK, and "Nie pokazuj wiecej" (stop showing) beside it.
  bool ShowPixelFault(const QString& text) override;
  // Yes and No, No the default.
  bool Ask(const QString& question) override;

 private:
  QWidget* parent_;
};

// Shows an error's message in `box`: a full stop is added when the message needs one, and
// the message is taken as bytes of the local encoding, like the file names it may quote.
void ShowException(ErrorBox& box, const std::string& message);

// Runs `work`; whatever escapes it ends there and is shown in `box` (running out of memory as
// "Out of memory."), an exception that is not a standard exception at all as an empty box. Nothing
// leaves this function, so nothing reaches the event loop or leaves main.
void RunGuarded(ErrorBox& box, const std::function<void()>& work) noexcept;

}  // namespace lustrowidy::app
