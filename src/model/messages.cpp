// The full-stop rule of the error messages.
#include "model/messages.h"

namespace lustrowidy {

std::string WithFullStop(std::string message) {
  if (!message.empty() &&
      static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
    message.push_back('.');
  }
  return message;
}

}  // namespace lustrowidy
