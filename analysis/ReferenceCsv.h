#pragma once

#include "engine/LoopState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavlon {

// A frozen copy of the x and y traces, by tick since the run's start, so that
// a later run can be laid over it at the same simulated times.
struct ReferenceRun {
    std::int32_t FirstTick{1}; // tick number of X[0] and Y[0]
    std::vector<Real> X;       // process value after each tick
    std::vector<Real> Y;       // controller output after each tick
    bool Empty() const { return X.empty(); }
};

// Reads a reference from a previous run's CSV as kavlon-sim writes it (header
// t,w,x,y,...): the rows of its last run from rest (t counts up from 1 again
// after a reset). Returns false with a one-line reason on a file that is not
// such a CSV; `run` is then left as it was.
bool ReadReferenceCsv(const std::string &path, ReferenceRun &run, std::string &error);

} // namespace kavlon
