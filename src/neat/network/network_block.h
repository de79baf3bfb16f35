#pragma once

#include <cstddef>
#include <memory>

namespace neat {

// The one block of storage of a FeedForwardNetwork.
//
// A program drops a whole generation's networks at once and builds as many
// of the same sizes right after. Handed back to the allocator, the dropped
// blocks would merge and go back to the system, only to be faulted in again
// page by page for the next generation; so a dropped block is kept instead,
// by the thread that drops it and up to a limit, for the next network of the
// same size that thread builds.
//
// A block knows its own size, in a word before its first byte, rather than
// the pointer that owns it: that keeps the network object, of which a program
// writes 10,000 a generation, a word smaller.
struct NetworkBlockDeleter {
    void operator()(std::byte* block) const noexcept;
};

using NetworkBlock = std::unique_ptr<std::byte[], NetworkBlockDeleter>;

// A block of `bytes` bytes (> 0), aligned for any object of fundamental
// alignment; its contents are unspecified.
NetworkBlock makeNetworkBlock(std::size_t bytes);

// The `bytes` the block was made with.
std::size_t networkBlockBytes(const std::byte* block);

}  // namespace neat
