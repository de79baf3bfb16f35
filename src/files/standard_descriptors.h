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

}  // namespace files
