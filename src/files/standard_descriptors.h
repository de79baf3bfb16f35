#pragma once

namespace files {

// Opens /dev/null onto each of standard input, output and error that is
// closed. A program started with one of them closed would otherwise hand
// that number to the next file or connection it opens, and its own reports
// would go into that file or socket. Call first thing in main.
void openClosedStandardDescriptors();

}  // namespace files
