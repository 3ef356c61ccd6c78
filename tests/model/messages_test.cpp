// The full-stop rule of the messages shown to the user.
#include "model/messages.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lustrowidy
