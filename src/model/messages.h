// How a failure's message is shown to the user by both front ends.
#pragma once

#include <string>

namespace lustrowidy {

// Appends a full stop when the message is not empty and the code of its last character is
// greater than that of '.', so "Bitmap image is not valid" gains one and a message ending in
// ')' or '.' does not. Characters are compared as unsigned bytes.
std::string WithFullStop(std::string message);

}  // namespace lustrowidy
