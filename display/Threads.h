#pragma once

#include <thread>

// The raster shares a long stroke between this many threads: 2 on a machine with two cores or more,
// else 1. The image never depends on it.
inline int DefaultThreads() {
    return std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}
