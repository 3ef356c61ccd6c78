// Finds the mapped top-level window with a given title on the X display and asks it to close,
// as a window manager's close button does (a WM_DELETE_WINDOW message). Prints the window's
// size. Given a point (X pixels from the left, BOTTOM pixels up from the bottom edge) and a
// colour RRGGBB, it first waits until the window shows that colour there.
// Usage: close_window TITLE TIMEOUT_SECONDS [X BOTTOM RRGGBB]
// Exit status: 0 when asked, 1 when no such window appeared in time, 2 on bad use, 3 when the
// colour did not appear in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

std::string TitleOf(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr && type == utf8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) title = name;
    if (name != nullptr) XFree(name);
  }
  return title;
}

bool AcceptsDelete(Display* display, Window window, Atom deleteWindow) {
  Atom* protocols = nullptr;
  int count = 0;
  bool accepts = false;
  if (XGetWMProtocols(display, window, &protocols, &count)) {
    for (int k = 0; k < count; ++k) accepts = accepts || protocols[k] == deleteWindow;
    XFree(protocols);
  }
  return accepts;
}

std::optional<Window> FindWindow(Display* display, Window parent, const std::string& title,
                                 Atom deleteWindow) {
  Window root = 0;
  Window parentOfParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) return {};
  std::optional<Window> found;
  for (unsigned int k = 0; k < count && !found; ++k) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[k], &attributes) &&
        attributes.map_state == IsViewable && TitleOf(display, children[k]) == title &&
        AcceptsDelete(display, children[k], deleteWindow)) {
      found = children[k];
    } else {
      found = FindWindow(display, children[k], title, deleteWindow);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The colour of the window's pixel (x, y) as RRGGBB, or nothing when it cannot be read.
std::optional<std::string> PixelOf(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  char text[8];
  std::snprintf(text, sizeof text, "%06lx", pixel & 0xFFFFFF);
  return std::string(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 6) {
    std::fprintf(stderr, "usage: %s TITLE TIMEOUT_SECONDS [X BOTTOM RRGGBB]\n", argv[0]);
    return 2;
  }
  const std::string title = argv[1];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "close_window: cannot open the display\n");
    return 1;
  }
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  std::optional<Window> window;
  while (!(window = FindWindow(display, DefaultRootWindow(display), title, deleteWindow))) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "close_window: no window titled \"%s\" appeared\n", title.c_str());
      XCloseDisplay(display);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, *window, &attributes);
  std::printf("%dx%d\n", attributes.width, attributes.height);
  std::fflush(stdout);
  if (argc == 6) {
    const int x = std::atoi(argv[3]);
    const int y = attributes.height - std::atoi(argv[4]);
    const std::string expected = argv[5];
    std::optional<std::string> seen;
    while ((seen = PixelOf(display, *window, x, y)) != expected) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "close_window: pixel (%d, %d) is %s, not %s\n", x, y,
                     seen ? seen->c_str() : "unreadable", expected.c_str());
        XCloseDisplay(display);
        return 3;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("pixel (%d, %d): %s\n", x, y, expected.c_str());
  }

  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = *window;
  message.xclient.message_type = protocols;
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(deleteWindow);
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, *window, False, NoEventMask, &message);
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
