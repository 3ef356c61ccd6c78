// Answers to the window's file dialogs and a record of its error boxes, for tests.
#pragma once

#include <QAction>
#include <QFile>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "error_box.h"
#include "image_file_dialog.h"
#include "imaging/picture_file.h"
#include "main_window.h"

namespace lustrowidy::app::testing {

// Answers each Execute with the next scripted answer: a file name, or cancel when none is left
// or the answer is empty. `onExecute` runs first and may throw, as a failing dialog would.
class ScriptedFileDialog final : public ImageFileDialog {
 public:
  bool Execute() override {
    ++executions;
    if (onExecute) onExecute();
    if (answers.empty()) return false;
    std::optional<QString> answer = std::move(answers.front());
    answers.pop_front();
    if (!answer) return false;
    fileName_ = *answer;
    return true;
  }
  QString FileName() const override { return fileName_; }

  std::deque<std::optional<QString>> answers;
  std::function<void()> onExecute;
  int executions = 0;

 private:
  QString fileName_;
};

// Keeps every text shown; `onShow` runs while the box would be open. A pixel fault's box is
// answered with its second button ("stop showing") at the stopShowingAt-th such box.
class RecordingErrorBox final : public ErrorBox {
 public:
  void Show(const QString& text) override {
    texts.append(text);
    if (onShow) onShow();
  }
  bool ShowPixelFault(const QString& text) override {
    Show(text);
    return ++pixelFaultBoxes == stopShowingAt;
  }

  bool Ask(const QString& question) override {
    questions.append(question);
    return answer;
  }

  QStringList texts;
  std::function<void()> onShow;
  int pixelFaultBoxes = 0;
  int stopShowingAt = 0;  // 0: never
  QStringList questions;
  bool answer = false;  // to every question
};

// A window whose dialogs and error box the test answers and reads.
struct PromptedForm {
  PromptedForm() {
    auto load = std::make_unique<ScriptedFileDialog>();
    auto save = std::make_unique<ScriptedFileDialog>();
    auto box = std::make_unique<RecordingErrorBox>();
    loadDialog = load.get();
    saveDialog = save.get();
    errorBox = box.get();
    form = std::make_unique<TForm1>(nullptr,
                                    FormPrompts{std::move(load), std::move(save), std::move(box)});
  }

  // Saves picture at path and opens it into A1 through "Otworz A1", as a user would.
  void OpenInA1(const Bitmap& picture, const QString& path) {
    SavePictureToFile(picture, QFile::encodeName(path).toStdString());
    loadDialog->answers.push_back(path);
    form->Otworz1->trigger();
  }

  std::unique_ptr<TForm1> form;
  ScriptedFileDialog* loadDialog = nullptr;
  ScriptedFileDialog* saveDialog = nullptr;
  RecordingErrorBox* errorBox = nullptr;
};

}  // namespace lustrowidy::app::testing
