#pragma once
// Starting a program that shows a document (the desktop's opener) without
// waiting for it: it runs in a session of its own, with its standard input
// from /dev/null, and outlives the front end. The caller waits only for a
// short while, long enough to hear an opener that fails at once (a missing
// viewer); an opener that is still running then (a viewer or editor that
// stays open) is left alone. No child is left behind: the opener is the
// child of a short-lived helper process that the caller reaps before it
// returns, so the opener belongs to the system once the helper has ended.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vostik {

struct OpenerOutcome {
    enum class Kind {
        NOT_STARTED,  // the program could not be started; `error` says why
        ENDED,        // it ended within the wait; `status` is its exit status (-1: ended by a signal)
        STILL_OPEN,   // it was still running when the wait ended, and runs on on its own
    };
    Kind kind = Kind::NOT_STARTED;
    std::string error;
    int status = 0;
};

// Starts `argv` (argv[0] is searched on PATH when it holds no "/"; no shell
// is involved) and waits at most `wait` for it to end, calling `waiting`
// about every 20 ms meanwhile (to keep a window painted).
OpenerOutcome open_detached(const std::vector<std::string>& argv, std::chrono::milliseconds wait,
                            const std::function<void()>& waiting = {});

}  // namespace vostik
