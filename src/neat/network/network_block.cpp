#include "neat/network/network_block.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace neat {

namespace {

// The size word takes a whole default alignment, so that the block after it
// keeps the alignment that new gives.
constexpr std::size_t kSizeWord = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::byte* allocationOf(std::byte* block) {
    return block - kSizeWord;
}

// Enough for the networks of several generations of the program's game.
constexpr std::size_t kMaxKeptBytes = std::size_t{64} << 20;

struct KeptBlocks {
    std::unordered_map<std::size_t, std::vector<std::byte*>> bySize;
    std::size_t bytes = 0;

    ~KeptBlocks();
};

// Set once the thread's KeptBlocks is gone: a network dropped later in the
// thread's (or program's) end frees its block at once.
thread_local bool keptBlocksGone = false;
thread_local KeptBlocks keptBlocks;

KeptBlocks::~KeptBlocks() {
    keptBlocksGone = true;
    for (auto& entry : bySize) {
        for (std::byte* block : entry.second) {
            delete[] allocationOf(block);
        }
    }
}

}  // namespace

std::size_t networkBlockBytes(const std::byte* block) {
    std::size_t bytes = 0;
    std::memcpy(&bytes, block - kSizeWord, sizeof bytes);
    return bytes;
}

void NetworkBlockDeleter::operator()(std::byte* block) const noexcept {
    const std::size_t bytes = networkBlockBytes(block);
    if (keptBlocksGone || keptBlocks.bytes + bytes > kMaxKeptBytes) {
        delete[] allocationOf(block);
        return;
    }
    try {
        keptBlocks.bySize[bytes].push_back(block);
        keptBlocks.bytes += bytes;
    } catch (...) {
        // No memory to remember it by: it goes back to the allocator.
        delete[] allocationOf(block);
    }
}

NetworkBlock makeNetworkBlock(std::size_t bytes) {
    if (!keptBlocksGone) {
        const auto found = keptBlocks.bySize.find(bytes);
        if (found != keptBlocks.bySize.end() && !found->second.empty()) {
            std::byte* block = found->second.back();
            found->second.pop_back();
            keptBlocks.bytes -= bytes;
            return NetworkBlock(block);
        }
    }
    static_assert(sizeof(std::size_t) <= kSizeWord);
    std::byte* allocation = new std::byte[kSizeWord + bytes];
    std::memcpy(allocation, &bytes, sizeof bytes);
    return NetworkBlock(allocation + kSizeWord);
}

}  // namespace neat
