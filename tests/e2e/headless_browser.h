#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Debian's Chromium without a window, driven over the DevTools protocol on
// the pipes of --remote-debugging-pipe (descriptors 3 and 4 of the browser:
// JSON messages, each ended by a NUL byte). A fresh profile folder per
// browser; the browser ends with this object.
class HeadlessBrowser {
  public:
    static constexpr const char* kProgram = "/usr/bin/chromium";
    // Whether kProgram is there to be started.
    static bool installed();

    // Starts the browser; throws std::runtime_error when it cannot.
    explicit HeadlessBrowser(const std::string& profileDir);
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // Sends a command (to the page's session when `session` is given) and
    // returns its result; throws std::runtime_error on a protocol error or
    // when no answer comes within a minute.
    nlohmann::json call(const std::string& method, const nlohmann::json& params = {},
                        const std::string& session = "");
    // Waits for an event of that name (from any session), keeping the
    // others; throws std::runtime_error when none comes within a minute.
    nlohmann::json waitForEvent(const std::string& method);
    // Every event received so far, in order.
    const std::vector<nlohmann::json>& events() const { return events_; }

  private:
    // Takes in one message; false when none came before the deadline.
    bool receive(int timeoutMs);

    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    int nextId_ = 1;
    std::string buffer_;
    std::vector<nlohmann::json> events_;
    std::vector<nlohmann::json> answers_;
    std::size_t eventsSeen_ = 0;
};
