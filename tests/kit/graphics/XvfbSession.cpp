// The Xvfb server, the program under test and the X calls of the graphics tests.
#include "tests/kit/graphics/XvfbSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Tries each directory of PATH in turn and stops at the first executable match. With
// "/usr/bin:/bin" it tests "/usr/bin/Xvfb" and then "/bin/Xvfb".
bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    // The last entry has no colon after it, so it ends at the end of the string; start then
    // becomes size + 1, which stops the loop.
    if (end == std::string::npos) end = dirs.size();
    std::string file = dirs.substr(start, end - start) + "/" + tool;
    if (::access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs argv with the environment, standard output and error to errorFile (or /dev/null).
pid_t spawn(const std::vector<std::string>& argv, const std::string& directory,
            const std::vector<std::string>& environment, const std::string& errorFile) {
  pid_t pid = ::fork();
  // The parent leaves here, also with -1 when fork failed, which is why callers test for a pid
  // above 0. The rest runs in the child, which puts itself into a process group of its own so that
  // stop() can signal the whole group.
  if (pid != 0) return pid;
  ::setpgid(0, 0);
  // _exit and not exit: the child holds copies of the parent's output buffers and exit handlers,
  // which must not run twice. 126 stands for a failed chdir, 127 for a failed exec.
  if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
  // putenv keeps the pointer instead of copying, which is fine as the strings live until the exec.
  // A later entry replaces an earlier one of the same name.
  for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
  int out = ::open(errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Keeps the program from reading the terminal the tests were started from.
  int in = ::open("/dev/null", O_RDONLY);
  if (out >= 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
  }
  if (in >= 0) ::dup2(in, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // execvp finds the end of the arguments by this null.
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Ends a process group started by spawn() and reaps its leader. SIGTERM gets about 2 seconds (100
// waits of 20 ms) before SIGKILL follows. The pid is set to -1 afterwards, so a second call does
// nothing; the guard also matters because kill() gives 0 and negative numbers meanings of their
// own.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// Empty when the window has no name. Xlib allocates the name, so it is copied and then released
// with XFree.
std::string windowTitle(Display* display, Window window) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return {};
  std::string title = name;
  XFree(name);
  return title;
}

// Searches the tree, since a window manager (if any) puts the window inside its frame.
Window findByTitle(Display* display, Window parent, const std::string& title) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  // Fails when the window has vanished since it was listed; the search then goes on elsewhere.
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    // A match counts only once it is visible on the screen. Otherwise the search goes down into
    // that child, depth first, and stops at the first hit.
    if (windowTitle(display, children[i]) == title &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      found = children[i];
    else
      found = findByTitle(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

// Xlib's default handler ends the process on an error. Here a window may well disappear between
// being listed and being asked about, so errors are dropped and the failed calls are noticed by
// their return values.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool XvfbSession::available() { return onPath("Xvfb") && onPath("xdotool"); }

// Tries display numbers until a server answers. If the tools are not installed or no number works,
// display_ stays null.
XvfbSession::XvfbSession() {
  if (!available()) return;
  XSetErrorHandler(ignoreXErrors);
  // A display number nobody uses, away from the usual ones.
  for (int number = 90 + ::getpid() % 100; number < 400; number += 7) {
    // X servers mark a number as taken with these two files. The search starts at a number derived
    // from the process ID, so that tests running side by side seldom meet: process 1234 tries 124,
    // 131, 138 and so on, below 400.
    std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) continue;
    name_ = ":" + std::to_string(number);
    server_ = spawn({"Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "", {}, "");
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // The server needs a moment before it accepts connections, so connecting is retried for up to
    // 10 seconds, with a check in each round that the server is still running.
    while (Clock::now() < deadline && !display_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (::waitpid(server_, nullptr, WNOHANG) == server_) {
        // Already reaped by the waitpid above; -1 keeps stop() from signalling a pid that may by
        // now belong to another process.
        server_ = -1;
        break;  // lost the race for this number
      }
      display_ = XOpenDisplay(name_.c_str());
    }
    if (display_) return;
    stop(server_);
  }
}

XvfbSession::~XvfbSession() {
  // The order matters: the program is a client of the server, and our own connection must be
  // closed while the server lives, because Xlib ends the process when a connection breaks.
  stop(program_);
  if (display_) XCloseDisplay(display_);
  stop(server_);
}

bool XvfbSession::launch(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory, const std::vector<std::string>& environment,
                         const std::string& errorFile) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The test's own entries come last, so that they may name another display.
  std::vector<std::string> env = {"DISPLAY=" + name_};
  env.insert(env.end(), environment.begin(), environment.end());
  program_ = spawn(argv, directory, env, errorFile);
  // True means that the process was started, not that the program was found: a failed exec shows
  // up later as exit status 127.
  return program_ > 0;
}

// Asks without waiting. The first call after the end reaps the program and fills status; later
// calls return true and leave status untouched, as they do when nothing was launched. A death by
// signal is reported as 128 plus its number, so SIGTERM (15) gives 143.
bool XvfbSession::programEnded(int* status) {
  if (program_ <= 0) return true;
  int raw = 0;
  if (::waitpid(program_, &raw, WNOHANG) != program_) return false;
  program_ = -1;
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

// Polls every 50 ms until the bound. On false the program is still running and is left to the
// destructor.
bool XvfbSession::waitForProgramEnd(int* status, std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  while (Clock::now() < deadline) {
    if (programEnded(status)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Searches the window tree again every 100 ms, and returns 0 when the time is up or there is no
// display.
unsigned long XvfbSession::waitForWindow(const std::string& title,
                                         std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  while (display_ && Clock::now() < deadline) {
    Window window = findByTitle(display_, DefaultRootWindow(display_), title);
    if (window) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

Screenshot XvfbSession::screenshot(unsigned long window) {
  Screenshot shot;
  XWindowAttributes attributes;
  // A failure returns the shot unfilled, so a caller that polls can simply try again.
  if (!display_ || !XGetWindowAttributes(display_, window, &attributes)) return shot;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  // Pixel (x, y) is stored at y * width + x. XGetPixel hides the image's byte order, and the mask
  // keeps the 24 colour bits so that values compare equal to 0xRRGGBB.
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.pixels[static_cast<size_t>(y) * shot.width + x] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  return shot;
}

bool XvfbSession::waitFor(unsigned long window,
                          const std::function<bool(const Screenshot&)>& condition,
                          std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  // The condition is tested at least once, even with a bound of zero. The last screenshot is kept
  // for the dump below.
  do {
    last_ = screenshot(window);
    if (condition(last_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < deadline);
  if (const char* dump = std::getenv("TOV_GRAPHICS_DUMP")) {
    FILE* f = std::fopen(dump, "wb");
    std::fprintf(f, "P6 %d %d 255\n", last_.width, last_.height);
    for (std::uint32_t p : last_.pixels) {
      // One byte each for red, green and blue, in the order the P6 format wants: 0x123456 is
      // written as 12, 34, 56.
      unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                              static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
  return false;
}

int XvfbSession::xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_t pid = spawn(argv, "", {"DISPLAY=" + name_}, "");
  int status = 0;
  // Waiting here keeps successive calls in order. The result is the raw wait status and not the
  // exit code, so an exit code of 1 comes back as 256; 0 also covers a failed fork.
  if (pid > 0) ::waitpid(pid, &status, 0);
  return status;
}

void XvfbSession::keys(unsigned long window, const std::vector<std::string>& names) {
  // The key calls below name no window, so the keys go to whichever has the focus. There may be no
  // window manager to set it.
  xdotool({"windowfocus", "--sync", std::to_string(window)});
  for (const std::string& name : names) {
    xdotool({"key", name});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Without --sync: xdotool would wait for ever for a move to where the pointer already is.
void XvfbSession::moveTo(unsigned long window, int x, int y) {
  xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void XvfbSession::click(unsigned long window, int x, int y) {
  // The click command takes no position and acts where the pointer is, so the move has to come
  // first.
  moveTo(window, x, y);
  xdotool({"click", "1"});
}

void XvfbSession::wheel(unsigned long window, int x, int y, int notches) {
  moveTo(window, x, y);
  // X reports the wheel as buttons: 5 is a notch down, 4 a notch up. With notches = 3, button 5 is
  // clicked three times; zero clicks nothing.
  for (int i = 0; i < std::abs(notches); ++i) xdotool({"click", notches > 0 ? "5" : "4"});
}

void XvfbSession::resize(unsigned long window, int width, int height) {
  xdotool({"windowsize", "--sync", std::to_string(window), std::to_string(width),
           std::to_string(height)});
}

void XvfbSession::requestClose(unsigned long window) {
  // Sends the message a window manager sends when the user closes a window. It is a request: the
  // program decides what to do, and nothing here waits for it.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  // 32-bit items are passed in the long array of the event, even where a long has 64 bits.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  // Without the flush the event could stay in Xlib's buffer until some later call sends it.
  XFlush(display_);
}
