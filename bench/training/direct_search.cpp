// Is the limit of our trained champions the NEAT engine or the rule they are
// trained under? Our training plays every genome of a generation on ONE fresh
// course, the same for all, so a genome's fitness is one noisy sample. This
// benchmark takes the engine out: it optimises the weights and biases of a
// fixed, fully connected 4-H-1 sigmoid network (the shipped genome settings
// with num_hidden = H, every weight and bias clamped to the configured range)
// directly, with a separable CMA-ES (diagonal covariance, weighted
// recombination of the best half, cumulative step-size adaptation; Hansen &
// Ostermeier's method with Ros & Hansen's diagonal learning rates), under the
// same rule: every iteration draws one fresh course from a stream seeded by
// the run's seed and plays every candidate of the iteration alone on it,
// capped at SOLVED_FRAMES frames, fitness = frames survived. The budget is
// counted in course plays, so lambda x iterations can match a NEAT run's
// population x generations.
//
// At the end the distribution mean is the champion; the best-ranked
// candidate of the last iteration is scored as well. Both are scored exactly
// like learn_bench --champions: alone on CHAMPION_COURSES fresh courses from
// RandomSource(1'000'000'000 + seed), capped at SOLVED_FRAMES frames.
//
//   direct_search [config-file] [--hidden H] [--lambda L] [--iterations N]
//                 [--runs R] [--first-seed S] [--fixed-courses K]
//                 [--sigma S0] [--progress N]
//
// Defaults: H = 3, L = 50, N = 1800 (50 x 1800 = 90,000 course plays, what a
// 30-generation run of 3,000 genomes at most plays), seeds 1 ... 3.
//
// --fixed-courses K is the control: K courses drawn once at the start of the
// run from the same stream, every candidate playing all of them and its
// fitness the sum of its frames. With no noise between candidates the
// optimiser must find a controller that survives nearly every fresh course;
// if it does not, the one-course figures say nothing about the rule.
//
// --sigma S0 is the initial step size around a zero mean (default 1). With
// the config's weight_init_stdev of 10 (and with 3) the control stalled
// below 2,000 frames a course: wide weights make every hidden node a sharp
// threshold, and the search sits on the plateaus between them. --progress N
// writes every N-th iteration's state to standard error.
//
// Measured on seeds 1-3 (share of the 200 fresh courses the mean survives,
// per seed, then the median; one course per iteration, 90,000 course plays):
//   4-8-1, lambda 50, 1800 iterations      84.5, 80.0, 78.5 %   median 80.0 %
//   4-8-1, lambda 100, 900 iterations      68.5, 62.5, 78.0 %   median 68.5 %
//   4-8-1, lambda 300, 300 iterations       0.0,  0.0,  0.0 %
//   4-8-1, lambda 3000, 30 iterations       0.0,  0.0,  0.0 %   (a NEAT run's shape)
//   4-3-1, lambda 50, 1800 iterations       3.0, 12.0, 38.0 %   median 12.0 %
//   4-3-1, lambda 300, 300 iterations       0.0,  0.0,  0.0 %
// Control, 40 fixed courses, seed 1: 4-8-1, lambda 20, 300 iterations 98.0 %;
// 4-3-1, lambda 20, 600 iterations 8.0 % (stuck on a plateau, so the 4-3-1
// figures say as much about this search as about the rule).
//
// One line per seed, then a MEDIAN line over seeds. Run one at a time on a
// shared machine, e.g.
//   nice -n 10 build/bench/training/direct_search --hidden 8 --lambda 300 --iterations 300

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "champion_courses.h"
#include "game/config_fit.h"
#include "game/course.h"
#include "game/play_alone.h"
#include "lab/score/champion_score.h"
#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"

using champion_courses::median;
using champion_courses::scoreChampion;
using champion_courses::SOLVED_FRAMES;

namespace {

// Frames a candidate loses per course for each squared unit it lies outside
// the weight and bias range (see boxExcess): a slight overshoot costs little,
// ten units cost half a course.
constexpr double BOX_PENALTY = 100.0;

// Separable CMA-ES, maximising. The covariance matrix is kept diagonal, so
// sampling and updating cost O(n) per candidate; the learning rates of the
// rank-one and rank-mu updates are raised by (n + 2) / 3, as a diagonal has
// only n entries to learn instead of n (n + 1) / 2.
class SepCmaEs {
  public:
    SepCmaEs(std::vector<double> mean, double sigma, int lambda, RandomSource& random)
        : n_(mean.size()),
          lambda_(lambda),
          mu_(lambda / 2),
          mean_(std::move(mean)),
          sigma_(sigma),
          variance_(n_, 1.0),
          pathSigma_(n_, 0.0),
          pathC_(n_, 0.0),
          random_(random) {
        if (lambda_ < 4) {
            throw std::invalid_argument("lambda must be at least 4");
        }
        // Weights ln(mu + 1/2) - ln(i), largest for the best, summing to 1.
        for (int i = 1; i <= mu_; ++i) {
            weights_.push_back(std::log(mu_ + 0.5) - std::log(static_cast<double>(i)));
        }
        const double sum = std::accumulate(weights_.begin(), weights_.end(), 0.0);
        double squares = 0.0;
        for (double& w : weights_) {
            w /= sum;
            squares += w * w;
        }
        muEff_ = 1.0 / squares;

        const double n = static_cast<double>(n_);
        cSigma_ = (muEff_ + 2.0) / (n + muEff_ + 5.0);
        dSigma_ = 1.0 + 2.0 * std::max(0.0, std::sqrt((muEff_ - 1.0) / (n + 1.0)) - 1.0) + cSigma_;
        cC_ = (4.0 + muEff_ / n) / (n + 4.0 + 2.0 * muEff_ / n);
        const double c1 = 2.0 / ((n + 1.3) * (n + 1.3) + muEff_);
        const double cMu = 2.0 * (muEff_ - 2.0 + 1.0 / muEff_) / ((n + 2.0) * (n + 2.0) + muEff_);
        const double diagonalBoost = (n + 2.0) / 3.0;
        c1_ = std::min(1.0, c1 * diagonalBoost);
        cMu_ = std::min(1.0 - c1_, cMu * diagonalBoost);
        chiN_ = std::sqrt(n) * (1.0 - 1.0 / (4.0 * n) + 1.0 / (21.0 * n * n));
    }

    // The next iteration's lambda candidates, m + sigma * D z with z ~ N(0, I).
    const std::vector<std::vector<double>>& ask() {
        z_.assign(lambda_, std::vector<double>(n_));
        candidates_.assign(lambda_, std::vector<double>(n_));
        for (int k = 0; k < lambda_; ++k) {
            for (std::size_t j = 0; j < n_; ++j) {
                z_[k][j] = random_.gaussian(0.0, 1.0);
                candidates_[k][j] = mean_[j] + sigma_ * std::sqrt(variance_[j]) * z_[k][j];
            }
        }
        return candidates_;
    }

    // Updates the distribution from the fitness of each candidate of ask(),
    // higher being better. Ties keep the order of sampling, which is random.
    void tell(const std::vector<double>& fitness) {
        std::vector<int> order(lambda_);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&fitness](int a, int b) { return fitness[a] > fitness[b]; });
        best_ = candidates_[order[0]];
        ++generation_;

        // Weighted means of the selected steps: zMean in the isotropic
        // coordinates, yMean = D zMean in the search space (in units of sigma).
        std::vector<double> zMean(n_, 0.0);
        std::vector<double> yMean(n_, 0.0);
        for (int i = 0; i < mu_; ++i) {
            for (std::size_t j = 0; j < n_; ++j) {
                zMean[j] += weights_[i] * z_[order[i]][j];
            }
        }
        for (std::size_t j = 0; j < n_; ++j) {
            yMean[j] = std::sqrt(variance_[j]) * zMean[j];
            mean_[j] += sigma_ * yMean[j];
        }

        // Step-size path: with D diagonal, C^(-1/2) yMean is just zMean.
        const double sigmaScale = std::sqrt(cSigma_ * (2.0 - cSigma_) * muEff_);
        double pathNorm2 = 0.0;
        for (std::size_t j = 0; j < n_; ++j) {
            pathSigma_[j] = (1.0 - cSigma_) * pathSigma_[j] + sigmaScale * zMean[j];
            pathNorm2 += pathSigma_[j] * pathSigma_[j];
        }
        const double pathNorm = std::sqrt(pathNorm2);
        // Stalls the covariance path while the step-size path is long (sigma
        // about to grow), so that C does not grow too fast along it.
        const double bias = std::sqrt(1.0 - std::pow(1.0 - cSigma_, 2.0 * generation_));
        const bool hSigma = pathNorm / bias < (1.4 + 2.0 / (static_cast<double>(n_) + 1.0)) * chiN_;

        const double cScale = std::sqrt(cC_ * (2.0 - cC_) * muEff_);
        for (std::size_t j = 0; j < n_; ++j) {
            pathC_[j] = (1.0 - cC_) * pathC_[j] + (hSigma ? cScale * yMean[j] : 0.0);
        }

        // Rank-one update from the path, rank-mu update from the selected steps.
        const double lost = hSigma ? 0.0 : c1_ * cC_ * (2.0 - cC_);
        for (std::size_t j = 0; j < n_; ++j) {
            double rankMu = 0.0;
            for (int i = 0; i < mu_; ++i) {
                const double y = std::sqrt(variance_[j]) * z_[order[i]][j];
                rankMu += weights_[i] * y * y;
            }
            variance_[j] = (1.0 - c1_ - cMu_ + lost) * variance_[j] + c1_ * pathC_[j] * pathC_[j] +
                           cMu_ * rankMu;
        }

        sigma_ *= std::exp((cSigma_ / dSigma_) * (pathNorm / chiN_ - 1.0));
    }

    const std::vector<double>& mean() const { return mean_; }
    // The best-ranked candidate of the latest tell().
    const std::vector<double>& best() const { return best_; }
    double sigma() const { return sigma_; }
    double maxStdev() const {
        return sigma_ * std::sqrt(*std::max_element(variance_.begin(), variance_.end()));
    }
    double minStdev() const {
        return sigma_ * std::sqrt(*std::min_element(variance_.begin(), variance_.end()));
    }

  private:
    std::size_t n_;
    int lambda_;
    int mu_;
    std::vector<double> weights_;
    double muEff_ = 0.0;
    double cSigma_ = 0.0;
    double dSigma_ = 0.0;
    double cC_ = 0.0;
    double c1_ = 0.0;
    double cMu_ = 0.0;
    double chiN_ = 0.0;
    std::vector<double> mean_;
    double sigma_;
    std::vector<double> variance_;  // the diagonal of C
    std::vector<double> pathSigma_;
    std::vector<double> pathC_;
    std::vector<std::vector<double>> z_;
    std::vector<std::vector<double>> candidates_;
    std::vector<double> best_;
    long generation_ = 0;
    RandomSource& random_;
};

// A search point is every connection weight (in the genome's key order) then
// every node bias (in key order). Values are clamped to the configured
// ranges, as the engine's mutation clamps them; the response stays as
// created (the shipped config fixes it at 1).
int parameterCount(const neat::Genome& genome) {
    return static_cast<int>(genome.connections.size() + genome.nodes.size());
}

void writeParameters(const std::vector<double>& x, const neat::GenomeConfig& config,
                     neat::Genome& genome) {
    std::size_t i = 0;
    for (auto& entry : genome.connections) {
        entry.second.weight = std::clamp(x[i++], config.weight.minValue, config.weight.maxValue);
    }
    for (auto& entry : genome.nodes) {
        entry.second.bias = std::clamp(x[i++], config.bias.minValue, config.bias.maxValue);
    }
}

// How far `x` lies outside the box the engine keeps weights and biases in:
// the sum of squared excesses. Clamping alone leaves the search blind
// outside the box, where a network depends only on the signs of the
// coordinates; on such a function the step size grows without end (a
// first version reached sigma 1e14 under the one-course rule), so points
// outside pay for their distance, as in Hansen's boundary handling.
double boxExcess(const std::vector<double>& x, const neat::GenomeConfig& config,
                 std::size_t weightCount) {
    double excess = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const neat::FloatAttributeConfig& range = i < weightCount ? config.weight : config.bias;
        const double inside = std::clamp(x[i], range.minValue, range.maxValue);
        excess += (x[i] - inside) * (x[i] - inside);
    }
    return excess;
}

// Frames survived on every course, added up; each play is capped at SOLVED_FRAMES.
long framesOn(neat::Genome& genome, const neat::Config& config,
              const std::vector<Course>& courses) {
    long total = 0;
    for (const Course& course : courses) {
        total += playAlone(genome, config, course, SOLVED_FRAMES).frames;
    }
    return total;
}

struct Options {
    std::string configFile = ZINDLE_CONFIG;
    int hidden = 3;
    int lambda = 50;
    int iterations = 1800;
    int runs = 3;
    int firstSeed = 1;
    int fixedCourses = 0;  // 0: one fresh course per iteration
    double sigma = 1.0;
    int progress = 0;  // 0: no progress lines
};

struct RunResult {
    ChampionScore mean;
    ChampionScore best;
    double seconds = 0.0;
    double finalSigma = 0.0;
    long long framesPlayed = 0;
    int lastCapped = 0;  // candidates of the last iteration that reached the cap everywhere
};

RunResult searchOnce(const neat::Config& baseConfig, const Options& options, std::uint64_t seed) {
    neat::Config config = baseConfig;
    config.genome.numHidden = options.hidden;
    // The template: the engine's own fully connected genome, so that the
    // network the game builds from it is the real one.
    RandomSource genomeRandom(seed);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config.genome);
    neat::Genome genome = neat::Genome::createNew(1, config.genome, tracker, genomeRandom);
    const int n = parameterCount(genome);

    // The same stream of courses as learn_bench's training run for this seed.
    RandomSource courseRandom(seed * 7919 + 104729);
    std::vector<Course> courses;
    for (int i = 0; i < options.fixedCourses; ++i) {
        courses.push_back(drawCourse(courseRandom, SOLVED_FRAMES));
    }
    const long cap = SOLVED_FRAMES * std::max(1, options.fixedCourses);

    RandomSource searchRandom(seed * 104729 + 7919);
    SepCmaEs search(std::vector<double>(n, 0.0), options.sigma, options.lambda, searchRandom);

    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    for (int iteration = 1; iteration <= options.iterations; ++iteration) {
        if (options.fixedCourses == 0) {
            courses.assign(1, drawCourse(courseRandom, SOLVED_FRAMES));
        }
        const std::vector<std::vector<double>>& candidates = search.ask();
        std::vector<double> fitness;
        int capped = 0;
        for (const std::vector<double>& x : candidates) {
            writeParameters(x, config.genome, genome);
            const long frames = framesOn(genome, config, courses);
            result.framesPlayed += frames;
            capped += frames >= cap ? 1 : 0;
            fitness.push_back(static_cast<double>(frames) -
                              BOX_PENALTY * static_cast<double>(courses.size()) *
                                  boxExcess(x, config.genome, genome.connections.size()));
        }
        search.tell(fitness);
        result.lastCapped = capped;
        if (options.progress > 0 && iteration % options.progress == 0) {
            std::fprintf(
                stderr,
                "  seed %llu iteration %4d: best %7.0f, median %7.0f, %3d/%d capped, "
                "sigma %.3g, stdev %.3g ... %.3g\n",
                static_cast<unsigned long long>(seed), iteration,
                *std::max_element(fitness.begin(), fitness.end()),
                [&fitness] {
                    std::vector<double> sorted = fitness;
                    std::sort(sorted.begin(), sorted.end());
                    return sorted[sorted.size() / 2];
                }(),
                capped, options.lambda, search.sigma(), search.minStdev(), search.maxStdev());
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.finalSigma = search.sigma();

    writeParameters(search.mean(), config.genome, genome);
    result.mean = scoreChampion(genome, config, seed);
    writeParameters(search.best(), config.genome, genome);
    result.best = scoreChampion(genome, config, seed);
    return result;
}

int wholeNumber(const std::string& text, const char* what, int least) {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size() || value < least) {
        throw std::invalid_argument(std::string(what) + ": expected a whole number >= " +
                                    std::to_string(least) + ", got '" + text + "'");
    }
    return value;
}

// The options that take a whole number, and the least each accepts.
struct WholeOption {
    const char* name;
    int Options::*field;
    int least;
};
constexpr WholeOption kWholeOptions[] = {
    {"--hidden", &Options::hidden, 1},         {"--lambda", &Options::lambda, 4},
    {"--iterations", &Options::iterations, 1}, {"--runs", &Options::runs, 1},
    {"--first-seed", &Options::firstSeed, 1},  {"--fixed-courses", &Options::fixedCourses, 1},
    {"--progress", &Options::progress, 1},
};

Options parseOptions(int argc, char** argv) {
    Options options;
    bool configGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const auto whole =
            std::find_if(std::begin(kWholeOptions), std::end(kWholeOptions),
                         [&arg](const WholeOption& option) { return arg == option.name; });
        if (whole != std::end(kWholeOptions) && hasValue) {
            options.*(whole->field) = wholeNumber(argv[++i], whole->name, whole->least);
        } else if (arg == "--sigma" && hasValue) {
            std::size_t used = 0;
            const std::string text = argv[++i];
            options.sigma = std::stod(text, &used);
            if (used != text.size() || !(options.sigma > 0.0)) {
                throw std::invalid_argument("--sigma: expected a number > 0, got '" + text + "'");
            }
        } else if (!configGiven && arg.rfind("--", 0) != 0) {
            options.configFile = arg;
            configGiven = true;
        } else {
            throw std::invalid_argument("unexpected argument '" + arg + "'");
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        const neat::Config config = neat::Config::load(options.configFile);
        checkConfigFitsGame(config, options.configFile);

        std::printf(
            "direct_search: 4-%d-1 network, separable CMA-ES, lambda %d, %d iterations "
            "(%lld course plays), %s\n",
            options.hidden, options.lambda, options.iterations,
            static_cast<long long>(options.lambda) * options.iterations *
                std::max(1, options.fixedCourses),
            options.fixedCourses == 0
                ? "one fresh course per iteration"
                : (std::to_string(options.fixedCourses) + " fixed courses").c_str());
        std::fflush(stdout);

        std::vector<double> meanShares, meanMedians, bestShares, bestMedians, seconds;
        for (int seed = options.firstSeed; seed < options.firstSeed + options.runs; ++seed) {
            const RunResult r = searchOnce(config, options, static_cast<std::uint64_t>(seed));
            meanShares.push_back(r.mean.survivedShare);
            meanMedians.push_back(r.mean.medianFrames);
            bestShares.push_back(r.best.survivedShare);
            bestMedians.push_back(r.best.medianFrames);
            seconds.push_back(r.seconds);
            std::printf(
                "seed %2d: mean survives %5.1f %%, median %5.0f, 10th percentile %5.0f frames; "
                "last best survives %5.1f %%, median %5.0f frames; final sigma %.3g, "
                "%d/%d capped in the last iteration, %.2e frames, %.1f s\n",
                seed, 100.0 * r.mean.survivedShare, r.mean.medianFrames, r.mean.percentile10,
                100.0 * r.best.survivedShare, r.best.medianFrames, r.finalSigma, r.lastCapped,
                options.lambda, static_cast<double>(r.framesPlayed), r.seconds);
            std::fflush(stdout);
        }
        std::printf(
            "MEDIAN: mean survives %.1f %% of fresh courses, median survival %.0f frames; "
            "last best survives %.1f %%, median %.0f frames; median wall seconds %.1f\n",
            100.0 * median(meanShares), median(meanMedians), 100.0 * median(bestShares),
            median(bestMedians), median(seconds));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "direct_search: %s\n", error.what());
        return 1;
    }
}
