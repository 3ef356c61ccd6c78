// The failure of a print setup or of making a print, carrying the message shown to the user:
// what is wrong and what to change.
#pragma once

#include <stdexcept>
#include <string>

namespace lustrowidy {

class StudioError : public std::runtime_error {
 public:
  explicit StudioError(const std::string& message) : std::runtime_error(message) {}
};

// A render stopped by its caller's stop request (the live studio drops stale renders).
class RenderCancelled : public std::runtime_error {
 public:
  RenderCancelled() : std::runtime_error("Render cancelled") {}
};

}  // namespace lustrowidy
