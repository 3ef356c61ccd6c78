// The full-stop rule of the messages shown to the user.
#include "model/messages.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "imaging/image_error.h"

namespace lustrowidy {
namespace {

TEST(WithFullStopTest, AppendsOnlyAfterCharactersAboveTheFullStop) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"", ""},
      {"Bitmap image is not valid", "Bitmap image is not valid."},
      {"Unknown picture file extension (.png)", "Unknown picture file extension (.png)"},
      {"Ends with a full stop.", "Ends with a full stop."},
      {"dash -", "dash -"},     // '-' is 45, below '.'
      {"slash /", "slash /."},  // '/' is 47
      {"digit 7", "digit 7."},
      {"Sto\xC5\xBC", "Sto\xC5\xBC."},  // a byte above 127 counts as greater
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(WithFullStop(row.message), row.shown);
  }
}

// Running out of memory reads as the pictures' own size check says it, not as the name of the
// library's exception; every other failure keeps its text.
TEST(FailureMessageTest, OutOfMemoryAnywhereReadsOutOfMemory) {
  EXPECT_EQ(FailureMessage(std::bad_alloc()), "Out of memory");
  EXPECT_EQ(FailureMessage(std::bad_array_new_length()), "Out of memory");
  EXPECT_EQ(WithFullStop(FailureMessage(std::bad_alloc())), "Out of memory.");
  EXPECT_EQ(FailureMessage(std::runtime_error("Disk full")), "Disk full");
  EXPECT_EQ(FailureMessage(ImageError("Stream read error")), "Stream read error");
}

}  // namespace
}  // namespace lustrowidy
