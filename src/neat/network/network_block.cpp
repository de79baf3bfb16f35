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
    // The list of the size last asked for: most networks of a generation
    // share one size, and each is built and dropped once, so this spares
    // two hash look-ups per network. Entries of the map never move.
    std::size_t lastBytes = 0;
    std::vector<std::byte*>* lastList = nullptr;

    std::vector<std::byte*>& listFor(std::size_t blockBytes) {
        if (lastList == nullptr || lastBytes != blockBytes) {
            lastList = &bySize[blockBytes];
            lastBytes = blockBytes;
        }
        return *lastList;
    }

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
        keptBlocks.listFor(bytes).push_back(block);
        keptBlocks.bytes += bytes;
    } catch (...) {
        // No memory to remember it by: it goes back to the allocator.
        delete[] allocationOf(block);
    }
}

NetworkBlock makeNetworkBlock(std::size_t bytes) {
    if (!keptBlocksGone) {
        std::vector<std::byte*>& kept = keptBlocks.listFor(bytes);
        if (!kept.empty()) {
            std::byte* block = kept.back();
            kept.pop_back();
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
