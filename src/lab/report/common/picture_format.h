#pragma once

#include <optional>
#include <string>

namespace lab {

enum class PictureFormat { Png, Svg };

// "png" or "svg": the option's value and the files' extension.
const char* formatName(PictureFormat format);
std::optional<PictureFormat> formatFromName(const std::string& name);

// The pictures of a report, in the order the page shows them.
enum class Picture { Fitness, Species, SpeciesFitness, Network };
constexpr Picture kPictures[] = {Picture::Fitness, Picture::Species, Picture::SpeciesFitness,
                                 Picture::Network};

// "fitness.png", "species.svg", ...
std::string pictureFileName(Picture picture, PictureFormat format);

// Every picture of a report has this size: pixels for PNG, points for SVG.
constexpr int kPictureWidth = 960;
constexpr int kPictureHeight = 600;

}  // namespace lab
