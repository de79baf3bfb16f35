#pragma once

namespace files {

// What a closed standard output or error becomes.
enum class ClosedOutput {
    // Writes go nowhere and succeed: for a program whose run matters more
    // than its report on the terminal.
    Discard,
    // Writes fail, so that a program which checks its output
    // (checkStandardOutput) tells that what it printed was lost.
    Fail,
};

// Opens /dev/null onto each of standard input, output and error that is
// closed. A program started with one of them closed would otherwise hand
// that number to the next file or connection it opens, and its own reports
// would go into that file or socket. Call first thing in main.
void openClosedStandardDescriptors(ClosedOutput output = ClosedOutput::Discard);

// Standard error goes to /dev/null for as long as this lives, and back after.
// For a call into a library that writes complaints of its own straight to
// the descriptor (libwayland's about XDG_RUNTIME_DIR when SDL probes for a
// display) while the program tells the failure itself, in one line.
class QuietStandardError {
  public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace files
