#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace files {

// Why a file could not be read, without its name: the caller knows what the
// file was for and puts both in its own one-line message.
class ReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole content of `path`, which must be a regular file of at most
// `maxBytes` bytes. Anything else is refused before a byte is read: a FIFO or
// a device would block or never end, and a directory has no content. The file
// is opened without waiting, so a FIFO with no writer is refused at once.
// Throws ReadError with the reason, e.g. "it is a FIFO, not a regular file".
std::string readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace files
