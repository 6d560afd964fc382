// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSink.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Passes the blocks a walk hands it on to Inner on a thread of its own, in order, so that expanding the
// curve and consuming it (mapping, drawing, printing) overlap. Holds a few blocks at most; when Inner says
// stop, Take says so too.
class HandOff final : public CurveSink {
  public:
    explicit HandOff(CurveSink& Inner);
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;
    ~HandOff();

    bool Take(std::span<const TFPoint> Points) override;
    // Waits until Inner has taken every block; what Inner's last Take returned. Rethrows what it threw.
    bool Finish();

  private:
    void Consume();

    CurveSink& Inner;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::vector<TFPoint>> Waiting;
    std::vector<std::vector<TFPoint>> Spare;
    bool Closed = false;
    bool Stopped = false;
    std::exception_ptr Failure;
    std::jthread Consumer;
};
