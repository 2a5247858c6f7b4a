#pragma once

#include <QString>

#include "rtl/Exceptions.h"

// The errors a sound output raises, each with a text a user understands.
EMCIDeviceError NoOutputError(const QString& reason);
EMCIDeviceError OutputLostError();
