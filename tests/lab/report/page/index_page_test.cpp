/*
 * Checks the report's HTML page as plain text: a fixture run is written to a scratch directory,
 * read back with readRunFiles and rendered by indexPage once per picture format. The assertions
 * search for exact fragments of markup, so a change in the page's wording or tag order has to be
 * made here too. The run's directory name is full of HTML characters, which tests the escaping on
 * the finished page as well as in escapeHtml alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "lab/report/input/run_files.h"
#include "lab/report/page/index_page.h"
#include "support/run_fixture.h"

namespace lab {

namespace {

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// The ampersands that escaping itself adds must not be escaped again: "<" becomes "&lt;" and not
// "&amp;lt;".
TEST(IndexPage, EscapesEveryCharacterThatMeansSomethingInHtml) {
    EXPECT_EQ(lab::escapeHtml("<a href=\"x\">Tom & Jerry's</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
    EXPECT_EQ(lab::escapeHtml("plain text 1.5"), "plain text 1.5");
}

TEST(IndexPage, ShowsThePicturesAndTheRunsFigures) {
    ScratchDir scratch;
    // Holds all five characters that escapeHtml replaces.
    const std::string dir = scratch.file("run <b>&'\"");
    run_fixture::writeRun(dir);
    const lab::RunFiles run = lab::readRunFiles(dir);

    for (const auto format : {lab::PictureFormat::Png, lab::PictureFormat::Svg}) {
        const std::string page = lab::indexPage(run, dir, format);
        const std::string extension = lab::formatName(format);
        for (const char* stem : {"fitness", "species", "species-fitness", "network"}) {
            // The dot after the stem keeps "species" from also matching "species-fitness".
            EXPECT_EQ(count(page, "src=\"" + std::string(stem) + "." + extension + "\""), 1u)
                << stem;
        }
        // The network is missing from this list because its picture links to an anchor on the
        // page, not to its file.
        for (const char* stem : {"fitness", "species", "species-fitness"}) {
            // Opened at full size from a phone, where the page shrinks it.
            EXPECT_EQ(count(page, "<a href=\"" + std::string(stem) + "." + extension + "\"><img"),
                      1u)
                << stem;
        }
        // The network opens fitted to the page; the picture and a link show
        // it at 100 % on the page, another opens the picture alone.
        EXPECT_EQ(count(page, "<a href=\"#network-at-100\" title=\"Show at 100 %\"><img"), 1u);
        EXPECT_EQ(count(page, "<a href=\"#network-at-100\">Show it at 100 %</a>"), 1u);
        EXPECT_EQ(count(page, "<a href=\"network." + extension + "\">open the picture alone</a>"),
                  1u);
        // The network picture comes before the fitness plot.
        EXPECT_LT(page.find("src=\"network."), page.find("src=\"fitness."));
        // The run's name never reaches the page as markup.
        EXPECT_EQ(page.find("<b>"), std::string::npos);
        EXPECT_NE(page.find("run &lt;b&gt;&amp;&#39;&quot;"), std::string::npos);

        // The figures from here on are those of the run that run_fixture::writeRun wrote.
        EXPECT_NE(page.find("<th>Generations</th><td>4 (0 to 3)</td>"), std::string::npos);
        EXPECT_NE(page.find("<th>Best fitness</th><td>4 in generation 2</td>"), std::string::npos);
        EXPECT_NE(page.find("<td>3 in all, 2 in the last generation</td>"), std::string::npos);
        EXPECT_NE(page.find("<td>genome 17, fitness 4</td>"), std::string::npos);
        EXPECT_NE(page.find("<td>2 (1 output, 1 hidden) besides the inputs</td>"),
                  std::string::npos);
        EXPECT_NE(page.find("<td>3 enabled, 1 disabled</td>"), std::string::npos);
        EXPECT_NE(page.find("<tr><td>height</td><td>jump</td><td>2</td><td>enabled</td></tr>"),
                  std::string::npos);
        // A disabled connection keeps its row in the table, although the network graph leaves it
        // out.
        EXPECT_NE(page.find("<tr><td>distance to lower pipe</td><td>jump</td><td>1</td>"
                            "<td>disabled</td></tr>"),
                  std::string::npos);
    }
}

}  // namespace

}  // namespace lab
