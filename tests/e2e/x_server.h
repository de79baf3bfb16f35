#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A private Xvfb server for one test, and a client connection to it. Its
// screen (by default 1920 × 1080) holds the widest window whole, which
// reading a window's pixels needs; a smaller one stands for a laptop's.
class XServer {
  public:
    // Starts Xvfb on a free display with a screen of `screen` ("WxHxDepth");
    // throws when it cannot.
    explicit XServer(const std::string& screen = "1920x1080x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& displayName() const { return displayName_; }
    ::Display* connection() const { return connection_; }

  private:
    pid_t pid_ = -1;
    std::string displayName_;
    ::Display* connection_ = nullptr;
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A copy of a window's pixels.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Size {
    int width = 0;
    int height = 0;
};

// The top-level window, shown on the screen, whose name (caption) is `name`, if one exists now.
std::optional<Window> findWindowByName(::Display* display, const std::string& name);
std::optional<Size> windowSize(::Display* display, Window window);
// Throws when the window no longer exists.
Screenshot takeScreenshot(::Display* display, Window window);
// Records every top-level window that clients create, map or destroy on the
// server from the moment it is made, as a window manager would see them.
class TopLevelWatch {
  public:
    explicit TopLevelWatch(::Display* display);
    // Takes in what the server has reported so far.
    void update();
    const std::vector<Window>& created() const { return created_; }
    const std::vector<Window>& mapped() const { return mapped_; }
    const std::vector<Window>& destroyed() const { return destroyed_; }

  private:
    ::Display* display_;
    std::vector<Window> created_;
    std::vector<Window> mapped_;
    std::vector<Window> destroyed_;
};

// Asks the server to give `window` another size, as a tiling window manager does.
void resizeWindow(::Display* display, Window window, int width, int height);
// What a window manager sends when the user clicks the close button.
void sendDeleteWindow(::Display* display, Window window);
