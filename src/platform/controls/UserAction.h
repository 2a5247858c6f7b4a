#pragma once

#include <functional>

// How a control runs what the user asks of it (opening a folder, choosing a drive). Such an
// action can fail with an exception, and no exception may leave through Qt's event loop: the
// window hands each control its exception barrier, which shows the failure in the error box.
using UserActionGuard = std::function<void(const std::function<void()>& action)>;

// The guard of a control that has not been given one: runs the action as it is.
inline void RunDirectly(const std::function<void()>& action) {
  action();
}
