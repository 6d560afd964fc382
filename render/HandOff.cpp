// SPDX-License-Identifier: GPL-3.0-or-later
#include "HandOff.h"

#include <utility>

namespace {
// Blocks in flight: enough to ride out uneven blocks, few enough to keep memory flat.
constexpr std::size_t MaxWaiting = 4;
} // namespace

HandOff::HandOff(CurveSink& Inner) : Inner(Inner), Consumer([this] { Consume(); }) {}

HandOff::~HandOff() {
    Finish();
}

void HandOff::Consume() {
    std::vector<TFPoint> Block;
    for (;;) {
        {
            std::unique_lock<std::mutex> Hold(Lock);
            if (!Block.empty()) {
                Block.clear();
                Spare.push_back(std::move(Block));
                Changed.notify_all();
            }
            Changed.wait(Hold, [this] { return !Waiting.empty() || Closed; });
            if (Waiting.empty())
                return;
            Block = std::move(Waiting.front());
            Waiting.pop_front();
        }
        bool Going = false;
        try {
            Going = Inner.Take(Block);
        } catch (...) {
            const std::lock_guard<std::mutex> Hold(Lock);
            Failure = std::current_exception();
        }
        if (!Going) {
            const std::lock_guard<std::mutex> Hold(Lock);
            Stopped = true;
            Waiting.clear();
            Changed.notify_all();
            return;
        }
    }
}

bool HandOff::Take(std::span<const TFPoint> Points) {
    std::vector<TFPoint> Block;
    {
        std::unique_lock<std::mutex> Hold(Lock);
        Changed.wait(Hold, [this] { return Waiting.size() < MaxWaiting || Stopped; });
        if (Stopped)
            return false;
        if (!Spare.empty()) {
            Block = std::move(Spare.back());
            Spare.pop_back();
        }
    }
    Block.assign(Points.begin(), Points.end());
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        if (Stopped)
            return false;
        Waiting.push_back(std::move(Block));
    }
    Changed.notify_all();
    return true;
}

bool HandOff::Finish() {
    if (Consumer.joinable()) {
        {
            const std::lock_guard<std::mutex> Hold(Lock);
            Closed = true;
        }
        Changed.notify_all();
        Consumer.join();
    }
    if (Failure)
        std::rethrow_exception(std::exchange(Failure, nullptr));
    return !Stopped;
}
