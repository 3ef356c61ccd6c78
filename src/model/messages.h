// How a failure's message is shown to the user by both front ends.
#pragma once

#include <exception>
#include <string>

namespace lustrowidy {

// Appends a full stop when the message is not empty and the code of its last character is
// greater than that of '.', so "Bitmap image is not valid" gains one and a message ending in
// ')' or '.' does not. Characters are compared as unsigned bytes.
std::string WithFullStop(std::string message);

// The message of a failure as the user reads it (before the full-stop rule): its own text,
// except that running out of memory anywhere reads "Out of memory", as the pictures' own size
// check says it, rather than the name of the library's exception type. Allocates nothing for
// that message, so it can be formed when memory has run out.
std::string FailureMessage(const std::exception& failure);

}  // namespace lustrowidy
