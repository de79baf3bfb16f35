/*
 * Derives a course's obstacle count from its length in frames; its memory size and the obstacles
 * drawn for it follow from that same count.
 */
#include "game/course.h"

#include "playfield/constants.h"
#include "playfield/obstacle.h"

namespace game {

// Were the spacing 100, frames 1 to 100 would give 1 and 101 would give 2.
std::size_t obstaclesForFrames(long frames) {
    if (frames <= 0) {
        return 1;
    }
    // Appended at the start of frames 1 + FRAMES_BETWEEN_OBSTACLES, 1 + 2 *
    // FRAMES_BETWEEN_OBSTACLES, ...
    return 1 + static_cast<std::size_t>((frames - 1) / playfield::FRAMES_BETWEEN_OBSTACLES);
}

std::size_t courseBytes(long frames) {
    return obstaclesForFrames(frames) * sizeof(ObstacleShape);
}

std::size_t coursesFitting(long frames, std::size_t bytes) {
    // The divisor is never zero: even 0 frames count one obstacle.
    return bytes / courseBytes(frames);
}

Course drawCourse(RandomSource& random, long frames) {
    Course course;
    const std::size_t count = obstaclesForFrames(frames);
    course.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const playfield::Obstacle obstacle(random);
        course.push_back({obstacle.height, obstacle.hole});
    }
    return course;
}

}  // namespace game
