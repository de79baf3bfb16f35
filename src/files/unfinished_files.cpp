#include "files/unfinished_files.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace files {
namespace {

// A result has a handful of files; a few dozen leave room for several at once.
constexpr int kSlots = 64;

enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot slots[kSlots];

struct Replacement {
    std::atomic<int> state{kFree};
    char temporary[PATH_MAX];
    char kept[PATH_MAX];
    char final[PATH_MAX];
};

Replacement replacements[kSlots];

bool exists(const char* path) {
    struct stat status {};
    return ::lstat(path, &status) == 0;
}

// The earlier version back under its name. A kept link is made before any
// rename, so with one the rename back is right whether or not the new file
// was renamed already (renaming a link over another link of the same file
// changes nothing). Without one there was no earlier file, and a new file
// that reached its name goes again.
void undoReplacement(Replacement& r) {
    if (r.kept[0] != '\0' && exists(r.kept)) {
        ::rename(r.kept, r.final);
    } else if (r.temporary[0] != '\0' && !exists(r.temporary)) {
        ::unlink(r.final);
    }
}

bool copyPath(char (&to)[PATH_MAX], const char* from) {
    const std::size_t length = std::strlen(from);
    if (length >= PATH_MAX) {
        return false;
    }
    std::memcpy(to, from, length + 1);
    return true;
}

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table lock-free");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void onSignal(int number) {
    const int savedErrno = errno;
    removeUnfinished();
    // The default action, so that the parent sees the process ended by the
    // signal it was sent, as if nothing had been in the way.
    ::signal(number, SIG_DFL);
    ::raise(number);
    errno = savedErrno;
}

// What stays unfinished at exit was begun by a call that never returned: a
// library ended the process, usually without a word that says which file.
void onExit() {
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == kHeld) {
            std::string shown = slot.path;
            const auto cut = shown.rfind(".tmp-");
            if (cut != std::string::npos) {
                shown.erase(cut);
            }
            std::fprintf(stderr, "%s: %s: could not be completed\n", program_invocation_short_name,
                         shown.c_str());
            break;
        }
    }
    removeUnfinished();
}

}  // namespace

int rememberUnfinished(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) {
            std::memcpy(slots[i].path, path, length + 1);
            slots[i].state.store(kHeld, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void forgetUnfinished(int slot) {
    if (slot >= 0 && slot < kSlots) {
        slots[slot].state.store(kFree, std::memory_order_release);
    }
}

int rememberReplacement(const char* temporary, const char* kept, const char* final) {
    for (int i = 0; i < kSlots; ++i) {
        Replacement& r = replacements[i];
        int expected = kFree;
        if (r.state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) {
            if (!copyPath(r.temporary, temporary) || !copyPath(r.kept, kept) ||
                !copyPath(r.final, final)) {
                r.state.store(kFree, std::memory_order_release);
                return -1;
            }
            r.state.store(kHeld, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void forgetReplacement(int slot) {
    if (slot >= 0 && slot < kSlots) {
        replacements[slot].state.store(kFree, std::memory_order_release);
    }
}

void removeUnfinished() {
    // Before the temporaries go: whether a new file was renamed yet is told
    // by its temporary name being gone.
    for (Replacement& r : replacements) {
        int expected = kHeld;
        if (r.state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) {
            undoReplacement(r);
            r.state.store(kFree, std::memory_order_release);
        }
    }
    for (Slot& slot : slots) {
        int expected = kHeld;
        // Taken first, so that a file is removed once even when a signal
        // interrupts the removal at exit.
        if (slot.state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) {
            ::unlink(slot.path);
            slot.state.store(kFree, std::memory_order_release);
        }
    }
}

void removeUnfinishedOnSignalOrExit() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    std::atexit(onExit);
    for (const int number : kSignals) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals) {
            sigaddset(&action.sa_mask, other);
        }
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace files
