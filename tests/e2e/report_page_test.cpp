// The report's index.html as people see it: loaded in headless Chromium at a
// desktop width and at a phone's, with every picture loaded, no error on the
// console, nothing wider than the screen, the whole network with its legend
// in the first view, and, a click on it later, the network at 100 % with its
// labels at a readable size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "headless_browser.h"
#include "lab/report/report_run.h"
#include "support/run_fixture.h"
#include "support/scratch_dir.h"

namespace {

using nlohmann::json;

// What the page reports about itself once loaded.
constexpr const char* kInspect = R"JS(
(() => {
  const images = Array.from(document.images).map(img => ({
    src: img.getAttribute('src'),
    complete: img.complete,
    naturalWidth: img.naturalWidth,
    naturalHeight: img.naturalHeight,
    left: img.getBoundingClientRect().left,
    right: img.getBoundingClientRect().right,
    top: img.getBoundingClientRect().top,
    bottom: img.getBoundingClientRect().bottom,
    shownWidth: img.getBoundingClientRect().width,
    // A picture shown at its own size scrolls inside its frame; that frame,
    // not the picture, must fit the screen.
    frameRight: (img.closest('.zoom') || img).getBoundingClientRect().right,
  }));
  let smallestText = 1000;
  for (const element of document.body.querySelectorAll('*')) {
    const own = Array.from(element.childNodes).some(
        node => node.nodeType === Node.TEXT_NODE && node.textContent.trim() !== '');
    if (own) {
      smallestText = Math.min(smallestText, parseFloat(getComputedStyle(element).fontSize));
    }
  }
  return {
    images: images,
    viewportWidth: window.innerWidth,
    viewportHeight: window.innerHeight,
    pageWidth: document.documentElement.scrollWidth,
    smallestText: smallestText,
  };
})()
)JS";

struct Screen {
    const char* name;
    int width;
    int height;
    bool mobile;
};

// A click on the network's picture, as a viewer who wants it at 100 %.
constexpr const char* kClickNetwork = "document.querySelector('#network-at-100 a').click()";

struct Loaded {
    json page;    // the first view
    json zoomed;  // after a click on the network
    std::vector<std::string> errors;
};

Loaded load(const std::filesystem::path& page, const Screen& screen, const std::string& profile) {
    HeadlessBrowser browser(profile);
    const std::string target =
        browser.call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
    const std::string session = browser.call(
        "Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"];
    browser.call("Runtime.enable", {}, session);
    browser.call("Log.enable", {}, session);
    browser.call("Page.enable", {}, session);
    browser.call("Emulation.setDeviceMetricsOverride",
                 {{"width", screen.width},
                  {"height", screen.height},
                  {"deviceScaleFactor", screen.mobile ? 3 : 1},
                  {"mobile", screen.mobile}},
                 session);
    browser.call("Page.navigate", {{"url", "file://" + page.string()}}, session);
    browser.waitForEvent("Page.loadEventFired");

    Loaded loaded;
    const auto inspect = [&] {
        return browser.call("Runtime.evaluate", {{"expression", kInspect}, {"returnByValue", true}},
                            session)["result"]["value"];
    };
    loaded.page = inspect();
    browser.call("Runtime.evaluate", {{"expression", kClickNetwork}}, session);
    loaded.zoomed = inspect();
    for (const json& event : browser.events()) {
        const std::string method = event["method"];
        const json& params = event["params"];
        if (method == "Runtime.exceptionThrown") {
            loaded.errors.push_back("exception: " + params["exceptionDetails"].dump());
        } else if (method == "Runtime.consoleAPICalled" &&
                   (params["type"] == "error" || params["type"] == "assert")) {
            loaded.errors.push_back("console." + params["type"].get<std::string>() + ": " +
                                    params["args"].dump());
        } else if (method == "Log.entryAdded" && params["entry"]["level"] == "error") {
            loaded.errors.push_back(params["entry"]["source"].get<std::string>() + ": " +
                                    params["entry"]["text"].get<std::string>() + " " +
                                    params["entry"].value("url", ""));
        }
    }
    return loaded;
}

// The network picture as drawn: its width and its smallest text, both in
// the picture's points, read from its SVG (the PNG is drawn from the same
// layout over the same area of points).
struct NetworkText {
    double widthPoints = 0.0;
    double smallestPoints = 0.0;
    int texts = 0;
};

NetworkText readNetworkSvg(const std::filesystem::path& svg) {
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    NetworkText found;
    std::smatch width;
    if (std::regex_search(text, width, std::regex("<svg width=\"([0-9.]+)pt\""))) {
        found.widthPoints = std::stod(width[1]);
    }
    found.smallestPoints = 1000.0;
    const std::regex fontSize("<text[^>]* font-size=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), fontSize);
         it != std::sregex_iterator(); ++it) {
        found.smallestPoints = std::min(found.smallestPoints, std::stod((*it)[1]));
        ++found.texts;
    }
    return found;
}

class ReportPageInBrowser : public ::testing::TestWithParam<lab::PictureFormat> {};

TEST_P(ReportPageInBrowser, ShowsEveryPictureWithoutErrorsAtADesktopAndAPhoneWidth) {
    if (!HeadlessBrowser::installed()) {
        GTEST_SKIP() << HeadlessBrowser::kProgram
                     << " is not installed (scripts/setup.sh installs Debian's chromium)";
    }
    ScratchDir scratch;
    const std::filesystem::path run = scratch.file("run");
    run_fixture::writeRun(run);
    lab::ReportOptions options;
    options.dir = run.string();
    options.out = scratch.file("report");
    options.format = GetParam();
    lab::runReport(options);
    const std::filesystem::path page = std::filesystem::path(options.out) / "index.html";
    // The same run drawn in SVG, whose text sizes can be read.
    lab::ReportOptions vector = options;
    vector.out = scratch.file("report-svg");
    vector.format = lab::PictureFormat::Svg;
    lab::runReport(vector);
    const NetworkText network =
        readNetworkSvg(std::filesystem::path(vector.out) /
                       lab::pictureFileName(lab::Picture::Network, lab::PictureFormat::Svg));
    ASSERT_GT(network.texts, 0) << "no text found in the network's SVG";
    ASSERT_GT(network.widthPoints, 0.0) << "no width found in the network's SVG";
    const std::string networkFile = lab::pictureFileName(lab::Picture::Network, GetParam());

    const Screen screens[] = {{"desktop", 1280, 800, false}, {"phone", 390, 844, true}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        const Loaded loaded =
            load(page, screen, scratch.file(std::string("profile-") + screen.name));
        EXPECT_TRUE(loaded.errors.empty()) << ::testing::PrintToString(loaded.errors);
        const json& shown = loaded.page;
        ASSERT_EQ(shown["images"].size(), 4u) << shown.dump();
        for (const json& image : shown["images"]) {
            EXPECT_TRUE(image["complete"].get<bool>()) << image.dump();
            EXPECT_GT(image["naturalWidth"].get<double>(), 0) << image.dump();
            EXPECT_GT(image["naturalHeight"].get<double>(), 0) << image.dump();
            EXPECT_LE(image["frameRight"].get<double>(), screen.width) << image.dump();
            if (image["src"] == networkFile) {
                // The first view holds the whole network, legend and all.
                EXPECT_GE(image["left"].get<double>(), 0.0) << image.dump();
                EXPECT_LE(image["right"].get<double>(), screen.width) << image.dump();
                EXPECT_GE(image["top"].get<double>(), 0.0) << image.dump();
                EXPECT_LE(image["bottom"].get<double>(), shown["viewportHeight"].get<double>())
                    << image.dump();
            }
        }
        // A click shows the network at 100 %: as many CSS pixels as the
        // picture has (PNG) or points (SVG, 4/3 pixel a point), and its
        // 1-pixel border on both sides, scrolled inside its frame, which
        // still fits the screen.
        bool zoomedSeen = false;
        for (const json& image : loaded.zoomed["images"]) {
            if (image["src"] != networkFile) {
                continue;
            }
            zoomedSeen = true;
            EXPECT_LE(image["frameRight"].get<double>(), screen.width) << image.dump();
            const double ownWidth = GetParam() == lab::PictureFormat::Png
                                        ? image["naturalWidth"].get<double>()
                                        : network.widthPoints * 4.0 / 3.0;
            EXPECT_NEAR(image["shownWidth"].get<double>(), ownWidth + 2.0, 1.0) << image.dump();
            // CSS pixels per point of the picture, as shown; a CSS
            // pixel is 3/4 of a point.
            const double shownScale = image["shownWidth"].get<double>() / network.widthPoints;
            EXPECT_GE(network.smallestPoints * shownScale * 0.75, 10.0)
                << "smallest text " << network.smallestPoints << " pt in a picture "
                << network.widthPoints << " pt wide, shown " << image.dump();
        }
        EXPECT_TRUE(zoomedSeen) << loaded.zoomed.dump();
        // Laid out for the screen's own width (a phone would otherwise lay
        // the page out at 980 px and shrink it), with nothing to scroll
        // sideways and no text too small to read.
        EXPECT_EQ(shown["viewportWidth"].get<int>(), screen.width);
        EXPECT_LE(shown["pageWidth"].get<int>(), screen.width);
        EXPECT_GE(shown["smallestText"].get<double>(), 12.0);
    }
}

// The checks above would pass on a page that showed nothing if the browser
// reported nothing: a picture gone missing must show as one.
TEST(ReportPageInBrowserCheck, SeesAPictureThatDoesNotLoad) {
    if (!HeadlessBrowser::installed()) {
        GTEST_SKIP() << HeadlessBrowser::kProgram
                     << " is not installed (scripts/setup.sh installs Debian's chromium)";
    }
    ScratchDir scratch;
    const std::filesystem::path run = scratch.file("run");
    run_fixture::writeRun(run);
    lab::ReportOptions options;
    options.dir = run.string();
    options.out = scratch.file("report");
    lab::runReport(options);
    std::filesystem::remove(std::filesystem::path(options.out) / "network.png");

    const Loaded loaded = load(std::filesystem::path(options.out) / "index.html",
                               {"desktop", 1280, 800, false}, scratch.file("profile"));
    EXPECT_FALSE(loaded.errors.empty());
    int unloaded = 0;
    for (const json& image : loaded.page["images"]) {
        unloaded += image["naturalWidth"].get<double>() == 0 ? 1 : 0;
    }
    EXPECT_EQ(unloaded, 1) << loaded.page.dump();
}

INSTANTIATE_TEST_SUITE_P(Formats, ReportPageInBrowser,
                         ::testing::Values(lab::PictureFormat::Png, lab::PictureFormat::Svg),
                         [](const auto& info) { return std::string(lab::formatName(info.param)); });

}  // namespace
