#pragma once

#include <exception>
#include <string>

namespace window {

// The one line "zindle: ..." that reports a failure on standard error.
// The program's own errors (std::runtime_error and its kinds) already say
// which file and what went wrong, and are shown as they are. Anything else
// (running out of memory, a broken invariant, an exception of no known kind)
// says nothing about where it came from, so the line adds `activity`: what
// the program was doing and with which file. The message is flattened as
// zindle-lab flattens its own (text::oneLine): line breaks become spaces and
// bad bytes read \xNN, so the report stays one line.
std::string failureLine(const std::exception_ptr& failure, const std::string& activity);

}  // namespace window
