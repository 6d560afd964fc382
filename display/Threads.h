#pragma once

#include <thread>

// The long loops of the curve picture share their work between this many threads: 2 on a machine with
// two cores or more, else 1. Their results never depend on it.
inline int DefaultThreads() {
    return std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}
