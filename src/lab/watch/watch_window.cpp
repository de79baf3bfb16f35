/*
 * Plays the genome a training run publishes in a resizable window until the viewer closes it.
 * WatchWindow::run is one loop: wait for the pace, take the input, read the run's files when half
 * a second has passed, start or step the course, then paint. The steps meet only in the object's
 * members, so a key pressed or a file read shows from the next paint on. Field, panel, plots and
 * status text are put together on view_ at a fixed size, and present fits that to the window as
 * the last step.
 */
#include "lab/watch/watch_window.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "draw/font.h"
#include "draw/frame_limiter.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "files/program_folder.h"
#include "files/standard_descriptors.h"
#include "game/generation_world.h"
#include "game/run_rules.h"
#include "lab/common/display_check.h"
#include "lab/common/lab_error.h"
#include "lab/common/option_numbers.h"
#include "lab/play/network_panel.h"
#include "lab/watch/live_folder.h"
#include "lab/watch/live_status.h"
#include "lab/watch/run_plots.h"
#include "lab/watch/view_fit.h"
#include "playfield/constants.h"
#include "playfield/floor.h"

namespace lab {

namespace {

// The view, drawn at its own size: on the left the play field at 0.6 of the
// window game's size with the two plots beneath it, on the right the
// network panel as `play` draws it with the run's state beneath it. At
// 1320 × 690 it fits a 1366 × 768 screen whole, title bar and desktop panel
// included.
constexpr double FIELD_SCALE = 0.6;
constexpr int FIELD_WIDTH = static_cast<int>(playfield::WINDOW_WIDTH * FIELD_SCALE);
constexpr int FIELD_HEIGHT = static_cast<int>(playfield::WINDOW_HEIGHT * FIELD_SCALE);
constexpr int PANEL_HEIGHT = playfield::WINDOW_HEIGHT;
constexpr int VIEW_WIDTH = FIELD_WIDTH + NetworkPanel::WIDTH;
constexpr int VIEW_HEIGHT = 690;
constexpr int PLOT_GAP = 4;
// The two plots share the height the field leaves, after one gap above each. The division rounds
// down, so an odd remainder leaves one pixel free at the bottom.
constexpr int PLOT_HEIGHT = (VIEW_HEIGHT - FIELD_HEIGHT - 2 * PLOT_GAP) / 2;
constexpr int STATUS_MARGIN = 12;
constexpr int STATUS_LINE = 21;
// Below this the text of the view cannot be read: the window shows part of it.
constexpr double LEAST_SCALE = 0.75;
constexpr int PAN_STEP = 60;

constexpr const char* TEXT_FAMILY = "DejaVu Sans";
constexpr int TEXT_SIZE = 14;

const draw::Color STATUS_BACKGROUND{16, 16, 20};
const draw::Color STATUS_TEXT{230, 230, 230};
const draw::Color NOTE_BACKGROUND{120, 40, 20};

constexpr int FRAMES_PER_SECOND = 200;
// In frames per second: 200, 400, 800, and 0 for no limit. SPEED_NAMES is read with the same
// index, so both arrays must keep the same length and order.
constexpr int SPEEDS[] = {FRAMES_PER_SECOND, 2 * FRAMES_PER_SECOND, 4 * FRAMES_PER_SECOND, 0};
constexpr int SPEED_COUNT = sizeof SPEEDS / sizeof SPEEDS[0];
constexpr const char* SPEED_NAMES[] = {"1x", "2x", "4x", "as fast as possible"};
// How often the run's files are read again.
constexpr std::chrono::milliseconds REFRESH(500);
constexpr const char* COURSE_LABEL = "Course: ";

// One course of the shown genome: its world, floor and network panel.
struct Course {
    // The course's own copy, so a newer genome read from the folder does not change the one being
    // played.
    neat::Genome genome;
    // Holds the address of the genome above, which must therefore be declared, and so built,
    // before it. A copied or moved Course would still point into the old object, which is why
    // WatchWindow keeps it behind a unique_ptr.
    neat::GenomeList one;
    playfield::Floor floor;
    game::GenerationWorld world;
    // Empty when NetworkPanel::draws turns the genome down; paint then writes a sentence in its
    // place.
    std::optional<NetworkPanel> panel;
    // Steps taken so far. Zero marks a course not yet stepped, which run moves once even while
    // paused.
    long frames = 0;
    double fitness = 0.0;

    Course(const neat::Genome& shown, const neat::Config& config, RandomSource& random,
           const std::string& floorPicture)
        : genome(shown),
          one{{genome.key, &genome}},
          floor(floorPicture),
          world(one, config, random) {}
};

class WatchWindow {
  public:
    WatchWindow(LiveFolder& live, RandomSource& courses, display::Display& display)
        : live_(live),
          courses_(courses),
          display_(display),
          floorPicture_(playfield::floorPicturePathOrBesideProgram(files::programFolder())),
          text_(draw::Font::openFamily(TEXT_FAMILY, TEXT_SIZE)),
          panelFont_(draw::Font::openFamily(NetworkPanel::FONT_FAMILY, NetworkPanel::FONT_SIZE)),
          panelSmallFont_(
              draw::Font::openFamily(NetworkPanel::FONT_FAMILY, NetworkPanel::SMALL_FONT_SIZE)),
          view_(VIEW_WIDTH, VIEW_HEIGHT),
          field_(playfield::WINDOW_WIDTH, playfield::WINDOW_HEIGHT),
          panelArea_(NetworkPanel::WIDTH, PANEL_HEIGHT),
          fitnessPlot_(FIELD_WIDTH, PLOT_HEIGHT),
          speciesPlot_(FIELD_WIDTH, PLOT_HEIGHT),
          pace_(SPEEDS[0]),
          idle_(FRAMES_PER_SECOND) {}

    void run() {
        refresh();
        // Starts true so that the first pass starts a course. While nothing is published,
        // startCourse leaves course_ empty and this stays true, so each pass tries again.
        bool ended = true;
        // A paused course waits on idle_, not pace_: at the highest speed pace_ has no limit, and
        // a still picture would keep the processor busy.
        for (;;) {
            (paused_ && course_ ? idle_ : pace_).wait();
            const draw::WindowInput input = display_.takeInput();
            bool next = false;
            bool step = false;
            if (input.closeRequested) {
                return;
            }
            // Next and Step only set flags, so either acts once per pass however often its key
            // came; Pause toggles at each press, so two in one pass cancel out.
            for (const draw::Key key : input.keys) {
                switch (key) {
                    case draw::Key::Quit:
                        return;
                    case draw::Key::Pause:
                        paused_ = !paused_;
                        break;
                    case draw::Key::Step:
                        step = true;
                        break;
                    case draw::Key::Faster:
                    case draw::Key::Slower:
                        setSpeed(speed_ + (key == draw::Key::Faster ? 1 : -1));
                        break;
                    case draw::Key::Next:
                        next = true;
                        break;
                    case draw::Key::ScrollUp:
                    case draw::Key::ScrollDown:
                        scroll(0, key == draw::Key::ScrollDown ? 1 : -1);
                        break;
                    case draw::Key::ScrollLeft:
                    case draw::Key::ScrollRight:
                        scroll(key == draw::Key::ScrollRight ? 1 : -1, 0);
                        break;
                }
            }
            const auto now = std::chrono::steady_clock::now();
            if (now - lastRefresh_ >= REFRESH) {
                refresh();
            }
            // Comes after the refresh, so a new course takes the newest genome read.
            if (ended || next) {
                startCourse();
            }
            // While paused, a course moves one frame per pass that had a Step key, or when it has
            // no frame yet: Next during a pause thus shows the start of the new course.
            if (course_ && (!paused_ || step || course_->frames == 0)) {
                course_->fitness = course_->world.step();
                course_->floor.update();
                ++course_->frames;
            }
            // Worked out after the step but acted on in the next pass, so the last frame of a
            // course is still painted. The frame cap ends a course whose ball is still in play.
            ended = !course_ || course_->world.ballsLeft() == 0 ||
                    course_->frames >= game::COURSE_FRAME_CAP;
            paint();
        }
    }

  private:
    // A step past either end is ignored: Slower at index 0 asks for -1 and changes nothing. The
    // limiter is replaced because its rate is given when it is built.
    void setSpeed(int speed) {
        if (speed >= 0 && speed < SPEED_COUNT && speed != speed_) {
            speed_ = speed;
            pace_ = draw::FrameLimiter(SPEEDS[speed_]);
        }
    }

    // The scroll keys move a view cut off by a small window; otherwise they
    // scroll the network panel, as in play.
    void scroll(int right, int down) {
        // fit_ is the one from the last painted frame. Only the lower bound of the pan is kept
        // here; present applies the upper one, where the window's size is known.
        if (fit_.clipped) {
            panRight_ = std::max(0, panRight_ + right * PAN_STEP);
            panDown_ = std::max(0, panDown_ + down * PAN_STEP);
        } else {
            scrollRight_ += right;
            scrollDown_ += down;
        }
    }

    void refresh() {
        lastRefresh_ = std::chrono::steady_clock::now();
        // live_.refresh() must stand first in the condition, so that the files are read whatever
        // plotsDrawn_ says. The first call goes on even without news, so empty plots are there
        // before the run has published anything.
        if (!live_.refresh() && plotsDrawn_) {
            return;
        }
        const std::vector<LiveGeneration> none;
        const auto& rows = live_.published() ? live_.run().rows : none;
        drawFitnessPlot(fitnessPlot_, rows, text_);
        drawSpeciesPlot(speciesPlot_, rows, text_);
        plotsDrawn_ = true;
    }

    void startCourse() {
        if (!live_.published() || !live_.genome()) {
            course_.reset();
            return;
        }
        // Counted only when a course really starts, so the first one played is number 1 however
        // long the wait was.
        ++courseNumber_;
        // The same random source goes to course after course and is not seeded again between them.
        course_ =
            std::make_unique<Course>(*live_.genome(), live_.game().config, courses_, floorPicture_);
        // The panel is added only now, when the course has its final address, because it is built
        // from the course's own genome.
        if (NetworkPanel::draws(course_->genome)) {
            course_->panel.emplace(course_->genome, live_.game().config.genome, panelFont_,
                                   panelSmallFont_);
        }
    }

    std::vector<std::string> statusLines() const {
        if (!live_.published()) {
            return {"Waiting for the run to publish " + live_.liveFile(),
                    "(a training run writes it after its first generation)"};
        }
        return liveStatusLines(live_.run(), course_ ? course_->genome.key : -1);
    }

    std::string paceText() const {
        return (paused_ ? "paused, speed " : "speed ") + std::string(SPEED_NAMES[speed_]);
    }

    // Builds view_ anew each frame from the background up, so a part with nothing to show, such as
    // the field without a course, stays plain instead of keeping an old picture.
    void paint() {
        draw::fill(view_, STATUS_BACKGROUND);
        if (course_) {
            display::composeFrame(field_, display_.font(), course_->world.obstacles(),
                                  course_->world.balls(), course_->floor, courseNumber_,
                                  course_->fitness, COURSE_LABEL);
            // The field is composed at the window game's full size and shrunk here, so
            // composeFrame needs no notion of scale.
            draw::blitScaled(view_, field_, 0, 0, FIELD_WIDTH, FIELD_HEIGHT);
        }
        draw::fill(panelArea_, STATUS_BACKGROUND);
        if (course_ && course_->panel) {
            // The panel takes in the world's state before it is drawn, so that it shows the same
            // frame as the field.
            course_->panel->update(course_->world);
            course_->panel->draw(panelArea_, 0, paceText(), scrollDown_, scrollRight_);
        } else if (course_) {
            draw::blit(
                panelArea_,
                draw::renderText(text_, "The network is too large to draw here", STATUS_TEXT),
                STATUS_MARGIN, STATUS_MARGIN);
        }
        draw::blit(view_, panelArea_, FIELD_WIDTH, 0);
        draw::blit(view_, fitnessPlot_, 0, FIELD_HEIGHT + PLOT_GAP);
        draw::blit(view_, speciesPlot_, 0, FIELD_HEIGHT + 2 * PLOT_GAP + PLOT_HEIGHT);
        // Rendered again only when they change: text is the dearest part of a frame.
        std::vector<std::string> lines = statusLines();
        if (lines != statusText_) {
            statusPictures_.clear();
            for (const std::string& line : lines) {
                statusPictures_.push_back(draw::renderText(text_, line, STATUS_TEXT));
            }
            statusText_ = std::move(lines);
        }
        int y = PANEL_HEIGHT + 4;
        for (const draw::Picture& line : statusPictures_) {
            draw::blit(view_, line, FIELD_WIDTH + STATUS_MARGIN, y);
            y += STATUS_LINE;
        }
        present();
    }

    // The view scaled to the window as it is now.
    void present() {
        draw::Surface& window = display_.window();
        fit_ = fitView(VIEW_WIDTH, VIEW_HEIGHT, window.width(), window.height(), LEAST_SCALE,
                       panRight_, panDown_);
        // Kept within what can be moved, so that a key back takes effect at once.
        panRight_ = std::min(panRight_, std::max(0, fit_.width - window.width()));
        // With a fitted height of 517 in a window 400 high, panDown_ is cut to 117. When the view
        // fits, the inner max gives 0 and the pan is dropped.
        panDown_ = std::min(panDown_, std::max(0, fit_.height - window.height()));
        draw::fill(window, draw::Color{0, 0, 0});
        // At its own size the view is copied without scaling; when it fits otherwise, it is scaled
        // straight onto the window.
        if (fit_.width == VIEW_WIDTH && fit_.height == VIEW_HEIGHT) {
            draw::blit(window, view_, fit_.left, fit_.top);
        } else if (!fit_.clipped) {
            draw::blitScaled(window, view_, fit_.left, fit_.top, fit_.width, fit_.height);
        } else {
            // A clipped view is scaled whole into shrunk_ and then copied at the fit's offset. The
            // surface is made again only when the fitted size changes, not each frame.
            if (shrunk_.width() != fit_.width || shrunk_.height() != fit_.height) {
                shrunk_ = draw::Surface(fit_.width, fit_.height);
            }
            draw::blitScaled(shrunk_, view_, 0, 0, fit_.width, fit_.height);
            draw::blit(window, shrunk_, fit_.left, fit_.top);
            const draw::Picture note = draw::renderText(
                text_,
                "The window is too small to show everything: enlarge it, or move the view "
                "with Up, Down, Home and End",
                STATUS_TEXT);
            // The band is 6 pixels higher than the text, which starts 3 below its top and so has 3
            // left beneath it.
            draw::filledRect(window, 0, window.height() - note.height() - 6, window.width(),
                             note.height() + 6, NOTE_BACKGROUND);
            draw::blit(window, note, 4, window.height() - note.height() - 3);
        }
        display_.present();
    }

    LiveFolder& live_;
    RandomSource& courses_;
    display::Display& display_;
    std::string floorPicture_;
    draw::Font text_;
    draw::Font panelFont_;
    draw::Font panelSmallFont_;
    draw::Surface view_;
    draw::Surface field_;
    draw::Surface panelArea_;
    draw::Surface fitnessPlot_;
    draw::Surface speciesPlot_;
    draw::Surface shrunk_;
    bool plotsDrawn_ = false;
    std::vector<std::string> statusText_;
    std::vector<draw::Picture> statusPictures_;
    // Declared after the fonts its panel is built with, so it is destroyed before them.
    std::unique_ptr<Course> course_;
    int courseNumber_ = 0;
    bool paused_ = false;
    int speed_ = 0;
    draw::FrameLimiter pace_;
    draw::FrameLimiter idle_;
    int scrollDown_ = 0;
    int scrollRight_ = 0;
    int panRight_ = 0;
    int panDown_ = 0;
    ViewFit fit_;
    std::chrono::steady_clock::time_point lastRefresh_;
};

}  // namespace

void watchInWindow(const WatchOptions& options) {
    // The seed is parsed and the folder taken up before the display is touched, so an error in
    // either is told without a window opening.
    RandomSource courses =
        options.seed.empty() ? RandomSource() : RandomSource(parseSeed("--seed", options.seed));
    LiveFolder live(options.folder);
    requireNamedDisplay("watch");
    // SDL's probes for a display write their own complaints; a failure is
    // told below, or by the window's error, in one line.
    std::optional<files::QuietStandardError> quiet(std::in_place);
    display::Display display(VIEW_WIDTH, VIEW_HEIGHT, true);
    // Ends the silence before the check below, so that its error can be seen. If the Display
    // constructor throws, leaving the scope ends it as well.
    quiet.reset();
    if (!display.seen()) {
        throw LabError("watch",
                       "expected a display to show the window on, got none that could "
                       "be opened (" +
                           namedDisplays() + "; SDL fell back to its " + display.videoDriver() +
                           " driver)");
    }
    WatchWindow(live, courses, display).run();
}

}  // namespace lab
