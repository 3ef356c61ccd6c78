// Showing the start-up windows and opening the picture named on the command line.
#include "start_windows.h"

#include <QTimer>

#include "main_window.h"
#include "studio_window.h"

namespace lustrowidy::app {

void ShowStartWindows(TForm1& classic, const StartArguments& start) {
  if (start.studio) {
    StudioWindow& studio = classic.OpenStudio();
    if (!start.picture.isEmpty()) {
      QTimer::singleShot(0, &studio,
                         [&studio, picture = start.picture] { studio.OpenPicture(picture); });
    }
    return;
  }
  classic.show();
  if (!start.picture.isEmpty()) {
    QTimer::singleShot(0, &classic,
                       [&classic, picture = start.picture] { classic.OpenA1(picture); });
  }
}

}  // namespace lustrowidy::app
