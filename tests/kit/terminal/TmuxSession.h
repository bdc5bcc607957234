// A detached tmux session of fixed size running a shell, for the terminal tests: commands are
// typed into it, keys and raw bytes are sent, and the screen is read back as text. Each
// session has a tmux server of its own (a socket named after the test) that is killed at the end.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class TmuxSession {
 public:
  TmuxSession(const std::string& name, int width, int height);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool available();
  bool started() const { return started_; }

  // Types a command line into the shell and presses Enter.
  void run(const std::string& commandLine);
  // tmux key names ("Tab", "Down", "C-c", "F5") or literal text with literal = true.
  void keys(const std::vector<std::string>& names);
  void text(const std::string& literal);
  // Bytes as the terminal would send them, e.g. a mouse report.
  void bytes(const std::string& raw);
  void resize(int width, int height);

  std::string screen() const;
  // Polls the screen until the condition holds; false (with the last screen kept) when it
  // did not within the bound.
  bool waitFor(const std::function<bool(const std::string&)>& condition,
               std::chrono::milliseconds bound = std::chrono::seconds(30));
  bool waitForText(const std::string& text,
                   std::chrono::milliseconds bound = std::chrono::seconds(30));
  const std::string& lastScreen() const { return lastScreen_; }

  // The shell's prompt, set so that a test can tell the shell from the program.
  static constexpr const char* kPrompt = "tov-shell$ ";

 private:
  int tmux(const std::vector<std::string>& arguments, std::string* output = nullptr) const;

  std::string socket_;
  bool started_ = false;
  std::string lastScreen_;
};

// Single-quotes a word for the shell.
std::string shellQuote(const std::string& word);
