// A small X client for bench/window-measure.sh: when a program's window first
// shows something, when a window's pixels are updated (from DAMAGE events,
// without polling), and how long after a synthetic key press (XTEST) the
// pixels in a band of rows change.
//   xprobe start -- PROGRAM ARGS...   prints "window_ms=.. content_ms=.. pid=.."
//   xprobe updates WINDOW SECONDS     prints one update time (ms) a line
//   xprobe latency WINDOW COUNT R0 R1 prints one latency (ms) a line: from a
//                                     key press until rows R0..R1 of the
//                                     game's 350 change on the screen
// Built by the script with: cc -O2 xprobe.c -lX11 libXdamage.so.1 libXtst.so.6
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/damagewire.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// The few entry points of libXdamage and libXtst used here (their -dev
// packages are not needed to build this).
typedef XID Damage;
typedef struct {
  int type;
  unsigned long serial;
  Bool send_event;
  Display *display;
  Drawable drawable;
  Damage damage;
  int level;
  Bool more;
  Time timestamp;
  XRectangle area;
  XRectangle geometry;
} XDamageNotifyEvent;
Bool XDamageQueryExtension(Display *, int *, int *);
Damage XDamageCreate(Display *, Drawable, int);
void XDamageSubtract(Display *, Damage, XID, XID);
int XTestFakeKeyEvent(Display *, unsigned int, Bool, unsigned long);

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int Viewable(Display *d, Window w, int *width, int *height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return 0;
  *width = a.width;
  *height = a.height;
  return a.width > 50 && a.height > 50;
}

// The _NET_WM_PID of `w`: 1 and `*pid` when it has one, else 0.
static int WindowPid(Display *d, Window w, long *pid) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = NULL;
  const Atom property = XInternAtom(d, "_NET_WM_PID", False);
  const int found = XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format,
                                       &count, &after, &data) == Success &&
                    type == XA_CARDINAL && format == 32 && count == 1;
  if (found) *pid = *(long *)data;
  if (data) XFree(data);
  return found;
}

// Whether the top-level window `w` is not another program's: by the
// _NET_WM_PID on it, or on a window inside it (a window manager's frame
// holds the program's own). A window that names no process is taken.
static int NotAnothers(Display *d, Window w, pid_t pid) {
  long owner;
  if (WindowPid(d, w, &owner)) return owner == pid;
  Window root, parent, *kids = NULL;
  unsigned n = 0;
  int named = 0, ours = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      if (!WindowPid(d, kids[i], &owner)) continue;
      named = 1;
      ours |= owner == pid;
    }
  }
  if (kids) XFree(kids);
  return !named || ours;
}

// The windows made on the root since the probe began to watch it: an id
// that a program which has ended left free may come back on a new window,
// so a window is new by when it was made, not by its id.
typedef struct {
  Window windows[256];
  unsigned count;
} Made;

static void NoteMade(Display *d, Made *made) {
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == CreateNotify && made->count < 256) {
      made->windows[made->count++] = e.xcreatewindow.window;
    } else if (e.type == DestroyNotify) {
      for (unsigned i = 0; i < made->count; ++i) {
        if (made->windows[i] == e.xdestroywindow.window)
          made->windows[i] = made->windows[--made->count];
      }
    }
  }
}

// A mapped window made on the root since the start (the program's own, or a
// window manager's frame around it) that is not another program's.
static Window NewWindow(Display *d, const Made *made, pid_t pid) {
  for (unsigned i = 0; i < made->count; ++i) {
    int w, h;
    if (Viewable(d, made->windows[i], &w, &h) && NotAnothers(d, made->windows[i], pid))
      return made->windows[i];
  }
  return 0;
}

static int HasContent(Display *d, Window w) {
  int width, height;
  if (!Viewable(d, w, &width, &height)) return 0;
  XImage *image = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  int any = 0;
  for (int y = 0; y < height && !any; y += 2)
    for (int x = 0; x < width && !any; x += 2) any = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return any;
}

static int IgnoreErrors(Display *d, XErrorEvent *e) {
  (void)d;
  (void)e;
  return 0;
}

static int Start(Display *d, char **argv) {
  Made made = {.count = 0};
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  const double t0 = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    // Away from our standard output, which the script reads to its end.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv);
    _exit(127);
  }
  double windowAt = -1, contentAt = -1;
  Window w = 0;
  while (NowMs() - t0 < 20000 && contentAt < 0) {
    NoteMade(d, &made);
    if (!w && (w = NewWindow(d, &made, pid))) windowAt = NowMs() - t0;
    if (w && HasContent(d, w)) contentAt = NowMs() - t0;
    usleep(1000);
  }
  printf("window_ms=%.1f content_ms=%.1f pid=%d window=%lu\n", windowAt, contentAt, (int)pid, w);
  return contentAt < 0;
}

static int Updates(Display *d, Window w, double seconds) {
  int event, error;
  if (!XDamageQueryExtension(d, &event, &error)) return 1;
  Damage damage = XDamageCreate(d, w, 3 /* XDamageReportNonEmpty */);
  const double end = NowMs() + seconds * 1000;
  XSync(d, False);
  while (NowMs() < end) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == event + XDamageNotify) {
        printf("%.2f\n", NowMs());
        XDamageSubtract(d, damage, None, None);
      }
    }
    usleep(200);
  }
  return 0;
}

// The window's rows that show rows r0..r1 of the 640 x 350 picture, which is
// drawn at 4:3 in the middle of the window.
static int WindowRows(Display *d, Window w, int r0, int r1, int *y0, int *y1) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 0;
  const int height = a.height < a.width * 3 / 4 ? a.height : a.width * 3 / 4;
  const int top = (a.height - height) / 2;
  *y0 = top + r0 * height / 350;
  *y1 = top + (r1 + 1) * height / 350 - 1;
  return 1;
}

static int Latency(Display *d, Window w, int count, int r0, int r1) {
  int event, error, y0, y1;
  if (!XDamageQueryExtension(d, &event, &error) || !WindowRows(d, w, r0, r1, &y0, &y1)) return 1;
  Damage damage = XDamageCreate(d, w, 0 /* XDamageReportRawRectangles */);
  const KeyCode keys[2] = {XKeysymToKeycode(d, XK_Right), XKeysymToKeycode(d, XK_Left)};
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  for (int i = 0; i < count; ++i) {
    usleep(150000 + rand() % 250000);
    // Every update drawn before the press has reached us after a round trip:
    // drop them, so that only what follows the press is timed.
    XSync(d, False);
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
    const KeyCode key = keys[i % 2];
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XFlush(d);
    const double t0 = NowMs();
    double seen = -1;
    while (seen < 0 && NowMs() - t0 < 1000) {
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != event + XDamageNotify) continue;
        const XDamageNotifyEvent *n = (const XDamageNotifyEvent *)&e;
        if (seen < 0 && n->area.y <= y1 && n->area.y + n->area.height > y0) seen = NowMs() - t0;
      }
      usleep(100);
    }
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XFlush(d);
    printf("%.2f\n", seen);
    fflush(stdout);
  }
  (void)damage;
  return 0;
}

int main(int argc, char **argv) {
  Display *d = XOpenDisplay(NULL);
  if (!d) return 2;
  XSetErrorHandler(IgnoreErrors);
  if (argc >= 4 && !strcmp(argv[1], "start") && !strcmp(argv[2], "--")) return Start(d, argv + 3);
  if (argc == 4 && !strcmp(argv[1], "updates")) return Updates(d, strtoul(argv[2], 0, 0), atof(argv[3]));
  if (argc == 6 && !strcmp(argv[1], "latency"))
    return Latency(d, strtoul(argv[2], 0, 0), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
  fprintf(stderr, "usage: see the comment at the top of xprobe.c\n");
  return 2;
}
