/*
 * Maps picture formats to their names and back, and builds a picture's file name from a stem and
 * that same format name.
 */
#include "lab/report/common/picture_format.h"

namespace lab {

const char* formatName(PictureFormat format) {
    return format == PictureFormat::Png ? "png" : "svg";
}

// The match is exact, so "PNG" or ".png" gives nullopt.
std::optional<PictureFormat> formatFromName(const std::string& name) {
    if (name == "png") {
        return PictureFormat::Png;
    }
    if (name == "svg") {
        return PictureFormat::Svg;
    }
    return std::nullopt;
}

std::string pictureFileName(Picture picture, PictureFormat format) {
    // Picture::Network keeps this starting stem, hence its bare case below.
    const char* stem = "network";
    switch (picture) {
        case Picture::Fitness:
            stem = "fitness";
            break;
        case Picture::Species:
            stem = "species";
            break;
        case Picture::SpeciesFitness:
            stem = "species-fitness";
            break;
        case Picture::Network:
            break;
    }
    return std::string(stem) + "." + formatName(format);
}

}  // namespace lab
