// The tmux session of the terminal tests, driven through the tmux command line.
#include "TmuxSession.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

// Inside single quotes the shell takes every character as it is except the quote itself, so that
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
// empty word becomes '' and still counts as an argument.
std::string shellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

bool TmuxSession::available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The process id in the socket name keeps test runs going on at the same time on separate servers.
TmuxSession::TmuxSession(const std::string& name, int width, int height)
    : socket_("tov-" + name + "-" + std::to_string(getpid())) {
  // A plain shell with a prompt of our own and no start-up files: what the screen shows
  // after the program ends is known.
  std::string shell = "env -u TMUX PS1=" + shellQuote(kPrompt) + " sh";
  // The configuration is read from /dev/null, so the user's own tmux settings can't change the
  // screen. The shell command goes as one argument, with its prompt quoted once more inside it.
  started_ = tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(width), "-y",
                   std::to_string(height), shell}) == 0;
  if (started_) {
    // The status line would take a row from the pane, and programs would see 29 rows instead of
    // 30.
    tmux({"set-option", "-g", "status", "off"});
    // Waited for without the prompt's last space, since tmux drops trailing spaces when it
    // captures a pane.
    started_ = waitForText("tov-shell$");
  }
}

TmuxSession::~TmuxSession() {
  // The server leaves its socket file behind; each run of the tests would add to them.
  std::string path;
  // Asked before the kill, as only a running server can tell its socket path.
  tmux({"display-message", "-p", "#{socket_path}"}, &path);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  tmux({"kill-server"});
  if (!path.empty()) ::unlink(path.c_str());
}

// Returns tmux's exit status, or -1 when the pipe could not be opened or the command did not exit
// normally. Output is appended to the string, and error messages are dropped.
int TmuxSession::tmux(const std::vector<std::string>& arguments, std::string* output) const {
  std::string command = "tmux -L " + shellQuote(socket_);
  for (const auto& a : arguments) command += " " + shellQuote(a);
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  // Reads to the end even when nobody wants the output, so the command can finish writing before
  // pclose waits for it.
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    if (output) output->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TmuxSession::run(const std::string& commandLine) {
  // Sent literally, so a word that is also a key name is typed as letters; Enter has to be a call
  // of its own.
  tmux({"send-keys", "-l", commandLine});
  tmux({"send-keys", "Enter"});
}

void TmuxSession::keys(const std::vector<std::string>& names) {
  std::vector<std::string> arguments = {"send-keys"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  tmux(arguments);
}

void TmuxSession::text(const std::string& literal) { tmux({"send-keys", "-l", literal}); }

void TmuxSession::bytes(const std::string& raw) {
  std::vector<std::string> arguments = {"send-keys", "-H"};
  char hex[3];
  // Unsigned, so that a byte from 0x80 up stays two digits: 0xC3 gives "c3". All bytes go in one
  // tmux call, which keeps a mouse report or a double click together.
  for (unsigned char c : raw) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    arguments.push_back(hex);
  }
  tmux(arguments);
}

void TmuxSession::resize(int width, int height) {
  tmux({"resize-window", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string TmuxSession::screen() const {
  std::string out;
  tmux({"capture-pane", "-p"}, &out);
  return out;
}

bool TmuxSession::waitFor(const std::function<bool(const std::string&)>& condition,
                          std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // Stored before the condition runs, so a condition may read lastScreen() itself. The deadline
    // is tested after the check, so even a zero bound looks at the screen once.
    lastScreen_ = screen();
    if (condition(lastScreen_)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds bound) {
  return waitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, bound);
}
