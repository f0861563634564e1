#include "engine/run_threads.h"

#include <omp.h>
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/run_resources.h"
#include "fileio/float_mode.h"

namespace vostik {

namespace {

// Threads that wait until they are let go: how many the system starts side
// by side.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
};

extern "C" void* wait_at_gate(void* arg) {
    auto* gate = static_cast<Gate*>(arg);
    std::unique_lock<std::mutex> hold(gate->lock);
    gate->opened.wait(hold, [gate] { return gate->open; });
    return nullptr;
}

// Threads with the stack the threading runtime will give its own, so that
// the count holds for the runtime's threads too (a stack that the address
// space cannot hold, say).
int threads_the_system_starts(int wanted) {
    Gate gate;
    std::vector<pthread_t> started;
    started.reserve(static_cast<std::size_t>(std::max(wanted - 1, 0)));
    pthread_attr_t attr;
    const bool sized = wanted > 1 && ::pthread_attr_init(&attr) == 0;
    const bool stack_set =
        sized && ::pthread_attr_setstacksize(&attr, static_cast<std::size_t>(thread_stack_bytes())) == 0;
    for (int t = 1; t < wanted; ++t) {
        pthread_t id;
        if (::pthread_create(&id, stack_set ? &attr : nullptr, wait_at_gate, &gate) != 0) break;
        started.push_back(id);
    }
    if (sized) ::pthread_attr_destroy(&attr);
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        gate.open = true;
    }
    gate.opened.notify_all();
    for (pthread_t id : started) ::pthread_join(id, nullptr);
    return static_cast<int>(started.size()) + 1;
}

}  // namespace

int START_RUN_THREADS(int wanted) {
    const int threads = threads_the_system_starts(std::max(wanted, 1));
    omp_set_num_threads(threads);
    // The threading runtime keeps the threads of its first team for every
    // later parallel stretch.
    const std::uint32_t mode = fileio::current_float_mode();
#pragma omp parallel num_threads(threads)
    { fileio::apply_float_mode(mode); }
    return threads;
}

}  // namespace vostik
