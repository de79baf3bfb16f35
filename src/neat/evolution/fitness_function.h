#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "neat/config/config.h"
#include "neat/speciation/species.h"

namespace neat {

// What an evaluation answers once it has returned.
enum class Evaluation {
    // Every genome of the generation has its fitness: the run goes on.
    Continue,
    // The run is to end now (a user closed the game, say). The fitness of the
    // generation is incomplete: the run forgets it and unwinds.
    Stop,
};

namespace fitness_function_detail {
// The callables that may hold nothing: a function pointer, a std::function.
template <typename Callable>
struct CanBeEmpty : std::is_pointer<Callable> {};
template <typename Signature>
struct CanBeEmpty<std::function<Signature>> : std::true_type {};
}  // namespace fitness_function_detail

// Gives every genome of the list a fitness. Called on the caller's thread,
// once per generation; it may change nothing but the genomes' fitness.
//
// Made from any callable taking (const GenomeList&, const Config&). One that
// returns nothing always lets the run go on, which is what most evaluations
// want; one that may end the run early returns an Evaluation. An empty
// function or null pointer makes an empty FitnessFunction.
class FitnessFunction {
  public:
    FitnessFunction() = default;

    // Not explicit: a function or a lambda is passed as it is.
    template <typename Evaluate,
              typename = std::enable_if_t<
                  !std::is_same_v<std::decay_t<Evaluate>, FitnessFunction> &&
                  std::is_invocable_v<Evaluate&, const GenomeList&, const Config&>>>
    FitnessFunction(Evaluate evaluate) {
        using Answer = std::invoke_result_t<Evaluate&, const GenomeList&, const Config&>;
        static_assert(std::is_void_v<Answer> || std::is_same_v<Answer, Evaluation>,
                      "a fitness function returns nothing or an Evaluation");
        if constexpr (fitness_function_detail::CanBeEmpty<Evaluate>::value) {
            if (!static_cast<bool>(evaluate)) {
                return;
            }
        }
        if constexpr (std::is_void_v<Answer>) {
            evaluate_ = [scoreAll = std::move(evaluate)](const GenomeList& genomes,
                                                         const Config& config) mutable {
                scoreAll(genomes, config);
                return Evaluation::Continue;
            };
        } else {
            evaluate_ = std::move(evaluate);
        }
    }

    Evaluation operator()(const GenomeList& genomes, const Config& config) const {
        return evaluate_(genomes, config);
    }
    explicit operator bool() const { return static_cast<bool>(evaluate_); }

  private:
    std::function<Evaluation(const GenomeList&, const Config&)> evaluate_;
};

}  // namespace neat
