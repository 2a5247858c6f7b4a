#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

// Runs a request of the bus from the event loop once the call has been answered: the caller
// never waits for what it asked, even when that opens an error box, and the request never runs
// inside the bus's own dispatch.
template <typename Request>
void RunAfterReply(QObject* context, Request&& request) {
  QMetaObject::invokeMethod(context, std::forward<Request>(request), Qt::QueuedConnection);
}
