/*
 * Runs a private Xvfb as a child process and talks to it through Xlib: finding windows by caption,
 * copying their pixels, resizing them and asking them to close. The constructor learns the display
 * number through a pipe and only then connects; the destructor undoes both in reverse. The free
 * functions take a bare connection, so they also work on a display that was opened elsewhere.
 * TopLevelWatch gathers window events on the connection it is given and sorts them into lists when
 * update() is called.
 */
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Xlib's default handler ends the process on any protocol error, which would
// leave Xvfb behind; a window that vanishes between two requests is normal
// here (the program may end at any moment), so errors are only counted.
int xErrors = 0;
int countError(::Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// Xvfb picks a free display itself and writes its number to the given descriptor.
std::string readDisplayNumber(int fd) {
    std::string number;
    char c = 0;
    // Reads byte by byte up to the newline, so "99\n" gives "99". If the writer ends without
    // writing, read returns 0 and the result is empty, which the constructor takes as a failed
    // start.
    while (read(fd, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    return number;
}

// Depth first, a window before its children. A window counts only when it is viewable, that is,
// mapped along with all its ancestors; one with the right name that is still hidden is passed over
// and its children are searched. A window that vanishes during the search makes its requests fail
// and simply yields nothing.
std::optional<Window> searchTree(::Display* display, Window window, const std::string& name) {
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) != 0 && windowName != nullptr) {
        const bool match = name == windowName;
        XFree(windowName);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            return window;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = searchTree(display, children[i], name);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

XServer::XServer(const std::string& screen) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(pipeFds[0]);
        // The server must not outlive the test, nor hold the test's output open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // The pipe was made without close-on-exec, so its write end stays open in Xvfb under this
        // same number.
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, and it closes the pipe, which ends the parent's read.
        _exit(127);
    }
    // The parent must drop its own write end before reading, or the read would block forever if
    // Xvfb died without writing.
    close(pipeFds[1]);
    const std::string number = readDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }
    displayName_ = ":" + number;
    // The handler holds for the whole process, so it covers every Xlib connection in it, not just
    // this one.
    XSetErrorHandler(countError);
    connection_ = XOpenDisplay(displayName_.c_str());
    if (connection_ == nullptr) {
        throw std::runtime_error("cannot connect to Xvfb on " + displayName_);
    }
}

XServer::~XServer() {
    // The connection is closed while the server still runs, since Xlib ends the process when it
    // finds its server gone. waitpid then reaps the child.
    if (connection_ != nullptr) {
        XCloseDisplay(connection_);
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<Window> findWindowByName(::Display* display, const std::string& name) {
    return searchTree(display, DefaultRootWindow(display), name);
}

std::optional<Size> windowSize(::Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return std::nullopt;
    }
    return Size{attributes.width, attributes.height};
}

Screenshot takeScreenshot(::Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        throw std::runtime_error("the window is gone");
    }
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        throw std::runtime_error("XGetImage failed");
    }
    Screenshot shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Expects 8 bits per channel with red on top: 0x782814 gives 120, 40, 20.
            shot.pixels.push_back(Rgb{static_cast<std::uint8_t>((pixel & image->red_mask) >> 16),
                                      static_cast<std::uint8_t>((pixel & image->green_mask) >> 8),
                                      static_cast<std::uint8_t>(pixel & image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return shot;
}

void sendDeleteWindow(::Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. The server
    // closes nothing itself, so callers have to wait for the window to go.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

TopLevelWatch::TopLevelWatch(::Display* display) : display_(display) {
    // On the root window this mask reports only its direct children, the top-level windows. Those
    // created before this point are not reported, so the watch must exist before the program
    // starts; the sync makes sure the server has the selection by then.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

void TopLevelWatch::update() {
    // The round trip brings in every event the server has sent so far, so the loop below can drain
    // the queue without blocking. Kinds other than the three listed are dropped.
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        switch (event.type) {
            case CreateNotify:
                created_.push_back(event.xcreatewindow.window);
                break;
            case MapNotify:
                mapped_.push_back(event.xmap.window);
                break;
            case DestroyNotify:
                destroyed_.push_back(event.xdestroywindow.window);
                break;
            default:
                break;
        }
    }
}

void resizeWindow(::Display* display, Window window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Returns without waiting for the resize; the new size has to be looked for in a later shot.
    XFlush(display);
}
