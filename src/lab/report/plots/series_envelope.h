#pragma once

#include <cstddef>
#include <vector>

namespace lab {

// A long series drawn point by point costs time and memory in proportion to
// the table, though the picture has only so many pixel columns. Reduced to
// the lowest and the highest point of every column (in their order), its
// line looks the same: every peak and trough a pixel can show is kept.
//
// The indices of the points of (x, y) to draw, x ascending. A series of at
// most four points per column is kept whole, so short runs are drawn exactly
// as before.
std::vector<std::size_t> envelopeIndices(const std::vector<double>& x, const std::vector<double>& y,
                                         int columns);

// The points at `indices`.
std::vector<double> pick(const std::vector<double>& values,
                         const std::vector<std::size_t>& indices);

// Columns across a picture: its width in pixels.
constexpr int kEnvelopeColumns = 960;

}  // namespace lab
