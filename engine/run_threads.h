#pragma once
// The threads of a run, started before the previous outputs are deleted.
namespace vostik {

// Starts the threads that the run's parallel work will use, at most
// `wanted` (the calling thread counts as one) and as many as the system lets
// this process start now, and makes that the number every later parallel
// stretch of the run uses, so that none has to start a thread once the run
// has begun to change files. Returns the number, at least 1.
int START_RUN_THREADS(int wanted);

}  // namespace vostik
