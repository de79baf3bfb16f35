#pragma once

#include <cstddef>
#include <cstdint>

#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"

// The flat form a FeedForwardNetwork evaluates, and the loops that evaluate it.
namespace neat {

// One weighted input of an evaluated node.
struct LinkSlot {
    double weight;
    std::uint32_t source;  // index into the network's values
};

// One evaluated node; its inputs are links [linkBegin, linkEnd).
struct NodeSlot {
    double bias;
    double response;
    std::uint32_t linkBegin;
    std::uint32_t linkEnd;
    Activation activation;
    Aggregation aggregation;
};

// Evaluates the nodes [first, end), which must all have the same depth (no
// one feeds another), writing the value of node first + i to out[i]; reads
// every source from `values`.
using EvaluationKernel = void (*)(const NodeSlot* first, const NodeSlot* end, const LinkSlot* links,
                                  const double* values, double* out);

// The loop for nodes with these functions: one specialised for sum and
// sigmoid, which nearly every evolved network uses throughout, and general
// ones that take each node's functions from its slot, so that any function
// node_functions/ defines works without a change here. Consecutive nodes with
// the same kernel and depth are evaluated by one call.
EvaluationKernel evaluationKernel(Aggregation aggregation, Activation activation);

// Sum and sigmoid nodes of one depth with equal numbers of inputs, evaluated
// side by side in the lanes of a vector register: a network of such nodes
// only, the common case, then costs a fraction of the instructions per node
// and runs independent chains of additions at once. Lanes without a node of
// their own repeat the group's last node. Each lane does exactly the scalar
// work of its node, in the same order, so the results are those of the
// general kernels bit for bit.
constexpr int kMaxGroupNodes = 8;

struct NodeGroupStep {
    double weight[kMaxGroupNodes];
    std::uint32_t source[kMaxGroupNodes];  // indices into the network's values
};

// A group's steps follow those of the group before it, so the kernel walks
// the steps with one pointer.
struct NodeGroup {
    double bias[kMaxGroupNodes];
    double response[kMaxGroupNodes];
    std::uint32_t stepCount;
    std::uint32_t nodes;                   // lanes with a node of their own, the first ones
    std::uint32_t target[kMaxGroupNodes];  // where each lane's value goes in the values
    // Every step reads one source in all lanes, as in a fully connected layer:
    // one load serves every lane.
    bool sharedSources;
    // target[i] == target[0] + i for each node's lane: one store serves them.
    bool contiguousTargets;
};

// Evaluates groups in order, reading and writing `values`; a group may read
// only values written before it.
using NodeGroupKernel = void (*)(const NodeGroup* first, const NodeGroup* end,
                                 const NodeGroupStep* steps, double* values);

// The widest groups the chosen vector target (vector_targets.h) evaluates in
// one vector: 8 lanes with AVX-512, 4 with AVX2, else 2.
int nodeGroupWidth();

// The chosen target's kernel for groups of `width` lanes: 2, 4 or 8; wider
// than nodeGroupWidth(), a group is evaluated in parts.
NodeGroupKernel nodeGroupKernel(int width);

// Networks of one shape evaluated side by side:
// one network per lane, each lane doing exactly the scalar work of its
// network in the same order (network_batch.h). Row r of the values holds
// value r of every lane: values[r * kBatchLanes + lane], 64-byte aligned.
// Sixteen lanes: two AVX-512 registers, four AVX2 ones or eight of 128 bits,
// taken two at a time so that their chains of work overlap.
constexpr std::size_t kBatchLanes = 16;

struct BatchLayout {
    std::uint32_t firstNodeRow;  // node i writes row firstNodeRow + i
    std::uint32_t nodeCount;
    // Node i's links are [linkEnds[i - 1], linkEnds[i]), from 0 for node 0.
    const std::uint32_t* linkEnds;
    const std::uint32_t* sources;  // per link: the row it reads
    // Per link and per node respectively, kBatchLanes each, 64-byte aligned.
    const double* weights;
    const double* biases;
    const double* responses;
    // Per node: its functions, and whether they are other than sum and
    // sigmoid; such nodes are evaluated lane by lane with the general
    // functions. Null when every node is sum and sigmoid.
    const NodeSlot* functions;
    const bool* general;
};

// A batch may evaluate only its first lanes, a multiple of kBatchLaneStep
// (one AVX-512 register, two AVX2 ones): a caller with few networks left
// gathers them there and pays for those lanes only.
constexpr std::size_t kBatchLaneStep = 8;

// Evaluates lanes [0, lanes) of the batch; `lanes` is a multiple of
// kBatchLaneStep up to kBatchLanes. The other lanes' values are left as
// they are.
using BatchKernel = void (*)(const BatchLayout& layout, double* values, std::size_t lanes);

// The chosen vector target's batch kernel (vector_targets.h).
BatchKernel batchKernel();

}  // namespace neat
