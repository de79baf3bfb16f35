#include "lab/train/hard_courses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "text/line_error.h"

namespace lab {

namespace {

constexpr long CAP = 1000;

// A course told apart from the others by its first pipe's height.
game::Course courseNumbered(int n) {
    return game::Course{{n, 100}, {n + 1, 100}};
}

// Forty genomes, the first two the fittest (the 5 % watched), and what each
// lasted on each course: the watched ones fail on the courses in `failed`,
// the rest fail everywhere, which must not count.
struct Generation {
    std::vector<neat::Genome> genomes;
    std::vector<long> frames;

    Generation(const std::vector<game::Course>& courses, const std::vector<int>& failed) {
        genomes.resize(40);
        for (std::size_t g = 0; g < genomes.size(); ++g) {
            genomes[g].key = static_cast<neat::GenomeKey>(g + 1);
            genomes[g].fitness = g < 2 ? 100.0 - static_cast<double>(g) : 1.0;
            for (std::size_t c = 0; c < courses.size(); ++c) {
                const bool fails = g >= 2 || std::find(failed.begin(), failed.end(),
                                                       courses[c].front().height) != failed.end();
                frames.push_back(fails ? CAP / 2 : CAP);
            }
        }
    }
    neat::GenomeList list() {
        neat::GenomeList list;
        for (neat::Genome& genome : genomes) {
            list.emplace_back(genome.key, &genome);
        }
        return list;
    }
};

std::vector<int> heights(const std::vector<game::Course>& courses) {
    std::vector<int> result;
    for (const game::Course& course : courses) {
        result.push_back(course.front().height);
    }
    return result;
}

TEST(HardCourses, ReplaysWhatTheFittestFailedAndDropsWhatTheyMastered) {
    HardCourses hard(2, 3);
    RandomSource random(1);
    const std::vector<game::Course> first = {courseNumbered(10), courseNumbered(20),
                                             courseNumbered(30)};
    Generation one(first, {20, 30});
    hard.learn(one.list(), first, one.frames, CAP);
    EXPECT_EQ(hard.size(), 2u);

    // The newest first, then fresh courses from the random source.
    const std::vector<game::Course> next = hard.nextCourses(random, 4, CAP);
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(heights(next)[0], 30);
    EXPECT_EQ(heights(next)[1], 20);
    RandomSource same(1);
    EXPECT_EQ(next[2], game::drawCourse(same, CAP));

    // Course 30 is mastered now, 20 failed again, and a fresh one failed.
    const std::vector<game::Course> second = {courseNumbered(30), courseNumbered(20),
                                              courseNumbered(40)};
    Generation two(second, {20, 40});
    hard.learn(two.list(), second, two.frames, CAP);
    EXPECT_EQ(heights(hard.nextCourses(random, 2, CAP)), (std::vector<int>{40, 20}));

    // The pool keeps the newest `capacity`.
    const std::vector<game::Course> third = {courseNumbered(50), courseNumbered(60)};
    Generation three(third, {50, 60});
    hard.learn(three.list(), third, three.frames, CAP);
    EXPECT_EQ(hard.size(), 3u);
}

TEST(HardCourses, NoReplaysLeavesTheCoursesOfTheWindowsRule) {
    HardCourses none(0, 8);
    const std::vector<game::Course> courses = {courseNumbered(10)};
    Generation failedAll(courses, {10});
    none.learn(failedAll.list(), courses, failedAll.frames, CAP);
    EXPECT_EQ(none.size(), 0u);
    RandomSource a(5);
    RandomSource b(5);
    const std::vector<game::Course> drawn = none.nextCourses(a, 3, CAP);
    for (const game::Course& course : drawn) {
        EXPECT_EQ(course, game::drawCourse(b, CAP));
    }
}

TEST(HardCourses, PoolSurvivesItsTextAndRefusesAMalformedOne) {
    // Heights and holes the play field draws, as a checkpoint's pool holds.
    HardCourses hard(1, 4);
    const std::vector<game::Course> courses = {courseNumbered(60), courseNumbered(70)};
    Generation g(courses, {60, 70});
    hard.learn(g.list(), courses, g.frames, CAP);
    const std::string text = hard.writeText();

    HardCourses back(1, 4);
    text::LineReader reader(text, "pool.txt");
    back.readText(reader, 2);
    EXPECT_EQ(back.writeText(), text);

    for (const std::string& bad : {
             std::string("hard-courses 9\n"),
             std::string("hard-courses 1\ncourse 2 60 100 3\n"),
             std::string("hard-courses 1\ncourse 99999999999 60 100\n"),
             // fewer obstacles than the run's courses show
             std::string("hard-courses 1\ncourse 0\n"),
             std::string("hard-courses 1\ncourse 1 60 100\n"),
             // sizes the play field never draws
             std::string("hard-courses 1\ncourse 2 2147483647 100 60 100\n"),
             std::string("hard-courses 1\ncourse 2 60 -2147483647 60 100\n"),
             std::string("hard-courses 1\ncourse 2 49 100 60 100\n"),
             std::string("hard-courses 1\ncourse 2 60 167 60 100\n"),
         }) {
        HardCourses refused(1, 4);
        text::LineReader badReader(bad, "pool.txt");
        EXPECT_THROW(refused.readText(badReader, 2), text::LineError) << bad;
    }
}

}  // namespace

}  // namespace lab
