// Xlib behind the probe.
#include "x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x11probe {

namespace {

// Looks at another process's windows through an X connection of its own. Constructing the probe
// opens the display and replaces Xlib's error handler, which is shared by the whole process. A
// request on a window that has gone then comes back as a failure, which the methods report as
// nullopt, (0, 0) or an empty vector. connected() must hold before any other call, because the
// others pass the display to Xlib unchecked.
Display* dpy(void* d) { return static_cast<Display*>(d); }

// Windows come and go while the tree is walked; a request on a vanished one
// must fail quietly instead of ending the process (Xlib's default).
int ignore_errors(Display*, XErrorEvent*) { return 0; }

std::optional<uint64_t> find_in(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return std::nullopt;
  std::optional<uint64_t> found;
  // Stops at the first match. The list is freed either way, as XQueryTree leaves it to its caller.
  for (unsigned i = 0; i < n && !found; ++i) found = find_in(d, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

Probe::Probe() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(ignore_errors); }

Probe::~Probe() {
  if (display_) XCloseDisplay(dpy(display_));
}

std::optional<uint64_t> Probe::find_window(const std::string& title) {
  return find_in(dpy(display_), DefaultRootWindow(dpy(display_)), title);
}

std::pair<int, int> Probe::size(uint64_t window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy(display_), static_cast<Window>(window), &a)) return {0, 0};
  return {a.width, a.height};
}

std::vector<uint32_t> Probe::icon(uint64_t window) {
  Display* d = dpy(display_);
  const Atom net_wm_icon = XInternAtom(d, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  std::vector<uint32_t> out;
  // The length counts 32-bit items, so up to 4 MiB are read.
  if (XGetWindowProperty(d, static_cast<Window>(window), net_wm_icon, 0, 1 << 20, False, XA_CARDINAL,
                         &type, &format, &count, &rest, &data) == Success &&
      data && format == 32) {
    // Format 32 arrives as longs.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    // A long has 8 bytes on 64-bit Linux; the cast keeps the low 32 bits.
    for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<uint32_t>(longs[i]));
  }
  if (data) XFree(data);
  return out;
}

void Probe::request_close(uint64_t window) {
  Display* d = dpy(display_);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = static_cast<Window>(window);
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, static_cast<Window>(window), False, NoEventMask, &close);
  // Xlib buffers requests, so without the flush the message could stay unsent while the caller
  // only waits for the program to end.
  XFlush(d);
}

}  // namespace x11probe
