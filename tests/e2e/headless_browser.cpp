/*
 * Starts Chromium as a child process and exchanges NUL-ended JSON messages with it over two pipes.
 * call writes a command and waitForEvent waits for a notification; both read through receive,
 * which takes one message from the shared buffer and files it under answers or events. Whatever
 * arrives while one of them waits is therefore kept for the other. Nothing here locks, and there
 * is no reader thread: messages are taken in only during these two calls. The destructor closes
 * the pipes and reaps the child.
 */
#include "headless_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);

// Clamped at 0 because poll takes a negative timeout as "wait for ever"; a deadline already passed
// thus becomes a single look without waiting.
int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool HeadlessBrowser::installed() {
    return access(kProgram, X_OK) == 0;
}

HeadlessBrowser::HeadlessBrowser(const std::string& profileDir) {
    int toBrowser[2];
    int fromBrowser[2];
    if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ == 0) {
        // The browser must not outlive the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Its descriptors 3 and 4 are the protocol's pipes; moved out of
        // the way first so that no dup2 overwrites the other end.
        const int in = fcntl(toBrowser[0], F_DUPFD, 10);
        const int out = fcntl(fromBrowser[1], F_DUPFD, 10);
        dup2(in, 3);
        dup2(out, 4);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Also closes the copies made from 10 up and the parent's pipe ends. If the browser kept a
        // write end of its own input, it would never see that pipe close.
        for (int fd = 5; fd < 64; ++fd) {
            close(fd);
        }
        const std::string profile = "--user-data-dir=" + profileDir;
        execl(kProgram, kProgram, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
              "--no-first-run", "--disable-background-networking", "--disable-component-update",
              "--disable-sync", "--remote-debugging-pipe", profile.c_str(), "about:blank",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process; the parent notices the failure later, when its pipe breaks.
        _exit(127);
    }
    // With the parent's copy of the browser's write end closed, read returns 0 once the browser is
    // gone.
    close(toBrowser[0]);
    close(fromBrowser[1]);
    toBrowser_ = toBrowser[1];
    fromBrowser_ = fromBrowser[0];
    if (pid_ < 0) {
        throw std::runtime_error("cannot start " + std::string(kProgram));
    }
    // Applies to the whole test process. Writing to a browser that has died then fails with an
    // error, which call turns into an exception, instead of killing the tests.
    signal(SIGPIPE, SIG_IGN);
}

HeadlessBrowser::~HeadlessBrowser() {
    if (toBrowser_ >= 0) {
        close(toBrowser_);
    }
    if (fromBrowser_ >= 0) {
        close(fromBrowser_);
    }
    if (pid_ > 0) {
        // Closing the pipe asks it to end; a browser that lingers is ended.
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                return;
            }
            // 200 rounds of 10 ms give the browser about two seconds to end by itself.
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool HeadlessBrowser::receive(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The buffer is searched before polling, since one read can bring several messages: after
        // "A\0B\0" the first call files A and the next files B without touching the pipe. An
        // incomplete message stays until the rest arrives.
        const std::size_t end = buffer_.find('\0');
        if (end != std::string::npos) {
            nlohmann::json message = nlohmann::json::parse(buffer_.substr(0, end));
            buffer_.erase(0, end + 1);
            (message.contains("id") ? answers_ : events_).push_back(std::move(message));
            return true;
        }
        pollfd ready{fromBrowser_, POLLIN, 0};
        if (poll(&ready, 1, remainingMs(deadline)) <= 0) {
            return false;
        }
        char chunk[65536];
        const ssize_t got = read(fromBrowser_, chunk, sizeof chunk);
        if (got <= 0) {
            throw std::runtime_error("the browser closed its DevTools pipe");
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

nlohmann::json HeadlessBrowser::call(const std::string& method, const nlohmann::json& params,
                                     const std::string& session) {
    const int id = nextId_++;
    nlohmann::json message = {{"id", id}, {"method", method}};
    // The default argument is a null JSON value, which is sent as an empty object.
    message["params"] = params.is_null() ? nlohmann::json::object() : params;
    if (!session.empty()) {
        message["sessionId"] = session;
    }
    const std::string text = message.dump() + std::string(1, '\0');
    // A pipe may accept only part of a long message, so the rest is sent from where the last write
    // stopped.
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t wrote = write(toBrowser_, text.data() + sent, text.size() - sent);
        if (wrote <= 0) {
            throw std::runtime_error("cannot send " + method + " to the browser");
        }
        sent += static_cast<std::size_t>(wrote);
    }
    const auto deadline = Clock::now() + kPatience;
    for (;;) {
        for (auto it = answers_.begin(); it != answers_.end(); ++it) {
            // Matched by id, so an answer left over from an earlier command that timed out is not
            // mistaken for this one.
            if ((*it)["id"] == id) {
                nlohmann::json answer = std::move(*it);
                answers_.erase(it);
                if (answer.contains("error")) {
                    throw std::runtime_error(method + ": " + answer["error"].dump());
                }
                return answer["result"];
            }
        }
        if (!receive(remainingMs(deadline))) {
            throw std::runtime_error("no answer from the browser to " + method);
        }
    }
}

nlohmann::json HeadlessBrowser::waitForEvent(const std::string& method) {
    const auto deadline = Clock::now() + kPatience;
    for (;;) {
        // eventsSeen_ only moves forward: with events A, B, C, waiting for B returns the second
        // and leaves the index at 2, so a later wait for A needs a new A. Events that arrived
        // before the call still count if no earlier wait has passed them.
        for (; eventsSeen_ < events_.size(); ++eventsSeen_) {
            if (events_[eventsSeen_]["method"] == method) {
                return events_[eventsSeen_++];
            }
        }
        if (!receive(remainingMs(deadline))) {
            throw std::runtime_error("no " + method + " from the browser");
        }
    }
}
