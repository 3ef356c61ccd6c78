// The windows the program starts with, as its command line asks.
#pragma once

#include "start_arguments.h"

namespace lustrowidy::app {

class TForm1;

// Shows the classic window with the picture opened into A1, or (--studio) the print studio's
// window with the picture, the classic window then staying hidden until the studio sends it a
// view. Pictures open once the event loop runs, so that an error box has a window to stand over.
void ShowStartWindows(TForm1& classic, const StartArguments& start);

}  // namespace lustrowidy::app
