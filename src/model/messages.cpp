// The full-stop rule of the error messages, and the text of a failure.
#include "model/messages.h"

#include <new>

#include "imaging/image_error.h"

namespace lustrowidy {

std::string WithFullStop(std::string message) {
  if (!message.empty() &&
      static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
    message.push_back('.');
  }
  return message;
}

std::string FailureMessage(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return kOutOfMemoryMessage;
  return failure.what();
}

}  // namespace lustrowidy
