// The boxes of the pixel faults: one per fault until the user stops them, then one at the end.
#include "pixel_fault_boxes.h"

#include <QCoreApplication>

#include "error_box.h"
#include "model/messages.h"

namespace lustrowidy::app {

void PixelFaultBoxes::Fault(int column, int row, const FloatingPointFault& fault) {
  const QString message = QString::fromStdString(WithFullStop(fault.what()));
  if (++faults_ == 1) {
    firstColumn_ = column;
    firstRow_ = row;
    firstMessage_ = message;
  }
  if (!stopped_) stopped_ = box_.ShowPixelFault(message);
}

void PixelFaultBoxes::Finish() {
  if (!stopped_) return;
  stopped_ = false;
  box_.Show(QCoreApplication::translate("PixelFaultBoxes",
                                        "Błędy pikseli w tym przebiegu: %1. Pierwszy w pikselu "
                                        "(%2, %3): %4")
                .arg(faults_)
                .arg(firstColumn_)
                .arg(firstRow_)
                .arg(firstMessage_));
}

}  // namespace lustrowidy::app
