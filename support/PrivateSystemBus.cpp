/*
 * Points DBUS_SYSTEM_BUS_ADDRESS at a private dbus-daemon and then starts it; destruction stops
 * it.
 */
#include "PrivateSystemBus.h"

PrivateSystemBus::PrivateSystemBus()
    : daemon_(QStringLiteral("--config-file=" TIRVO_PRIVATE_BUS_CONF),
              QStringLiteral("system_bus_socket")) {
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", daemon_.Address().toUtf8());
  daemon_.Start();
}

PrivateSystemBus::~PrivateSystemBus() = default;
