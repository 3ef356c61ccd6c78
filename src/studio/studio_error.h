// The failure of a print setup or of making a print, carrying the message shown to the user:
// what is wrong and what to change.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "studio/studio_message.h"

namespace lustrowidy {

class StudioError : public std::runtime_error {
 public:
  explicit StudioError(const std::string& message) : std::runtime_error(message) {}
  // A message of the catalogue: what() holds its English with the batch tool's options, and
  // message() lets a front end say it in its own words.
  explicit StudioError(const StudioMessage& message)
      : std::runtime_error(MessageText(message)), message_(message) {}

  const std::optional<StudioMessage>& message() const noexcept { return message_; }

 private:
  std::optional<StudioMessage> message_;
};

// A render stopped by its caller's stop request (the live studio drops stale renders).
class RenderCancelled : public std::runtime_error {
 public:
  RenderCancelled() : std::runtime_error("Render cancelled") {}
};

}  // namespace lustrowidy
