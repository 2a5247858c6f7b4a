/*
 * Starts a private dbus-daemon with the session configuration at construction; destruction stops
 * it.
 */
#include "PrivateSessionBus.h"

PrivateSessionBus::PrivateSessionBus()
    : daemon_(QStringLiteral("--session"), QStringLiteral("session_bus_socket")) {
  daemon_.Start();
}

PrivateSessionBus::~PrivateSessionBus() = default;
