#pragma once

#include <chrono>
#include <functional>

// Polls condition every poll until it holds (true) or timeout has passed (false). The one
// bounded wait of the tests and benches: a test waits on a real event, never for a fixed time.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds poll = std::chrono::milliseconds(2));
