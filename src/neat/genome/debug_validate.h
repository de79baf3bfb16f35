#pragma once

#include "neat/genome/genome.h"

// Checks a genome just made by creation, crossover, mutation or parsing against
// every invariant of Genome::validate, in builds without NDEBUG (Debug, and so
// the sanitizer build): there a broken invariant is a bug in the code that
// made the genome, and the exception names it at once instead of an index out
// of range somewhere later. Release builds skip the walk, which costs about as
// much as making the genome, but still compile it, so it cannot rot.
#ifdef NDEBUG
#define NEAT_DEBUG_VALIDATE(genome, config) \
    do {                                    \
        if (false) {                        \
            (genome).validate(config);      \
        }                                   \
    } while (false)
#else
#define NEAT_DEBUG_VALIDATE(genome, config) (genome).validate(config)
#endif
