#pragma once

#include <cstddef>

namespace neat {

// The values a FeedForwardNetwork's activate() returns: one per output, in
// output-key order. A view into the network's own storage, so that evaluating
// copies nothing out; it stays valid until the network's next activate() call
// and as long as the network lives.
class NetworkOutputs {
  public:
    NetworkOutputs(const double* values, std::size_t count) : values_(values), count_(count) {}

    std::size_t size() const { return count_; }
    const double* data() const { return values_; }
    const double* begin() const { return values_; }
    const double* end() const { return values_ + count_; }
    double operator[](std::size_t i) const { return values_[i]; }

  private:
    const double* values_;
    std::size_t count_;
};

}  // namespace neat
