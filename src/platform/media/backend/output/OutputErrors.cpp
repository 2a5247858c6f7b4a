/*
 * Builds the two output errors as EMCIDeviceError with fixed texts; only the first adds a reason.
 */
#include "OutputErrors.h"

EMCIDeviceError NoOutputError(const QString& reason) {
  return EMCIDeviceError(
      QStringLiteral("Zvukový výstup není k dispozici: %1").arg(ReasonOrUnknown(reason)));
}

EMCIDeviceError OutputLostError() {
  return EMCIDeviceError(
      QStringLiteral("Zvukové zařízení bylo odpojeno a žádné jiné není k dispozici"));
}
