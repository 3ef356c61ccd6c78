// Loaded with LD_PRELOAD by print_signals_test.sh: every renameat2 of the program waits
// LUSTROWIDY_TEST_RENAME_PAUSE_MS milliseconds after it is done, so that the few renames that put
// a print's files in place take long enough for the test to send a signal between two of them.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

using Rename = int (*)(int, const char*, int, const char*, unsigned int);

void Pause() {
  const char* text = std::getenv("LUSTROWIDY_TEST_RENAME_PAUSE_MS");
  const long milliseconds = text ? std::strtol(text, nullptr, 10) : 0;
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
  if (!real) {
    errno = ENOSYS;
    return -1;
  }
  const int result = real(fromFolder, from, toFolder, to, flags);
  const int error = errno;
  Pause();
  errno = error;
  return result;
}
