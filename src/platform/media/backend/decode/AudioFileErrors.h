#pragma once

#include <QString>

#include "rtl/Exceptions.h"

// The errors of opening an audio file, each with a text a user understands. name is the file
// name as the user gave it.
EMCIDeviceError NoFileNameError();
EMCIDeviceError NotFoundError(const QString& name);
EMCIDeviceError FolderError(const QString& name);
EMCIDeviceError EmptyFileError(const QString& name);
EMCIDeviceError UnreadableError(const QString& name, const QString& reason);
EMCIDeviceError NotAudioError(const QString& name);
EMCIDeviceError CannotOpenError(const QString& name, const QString& reason);
// coding names what the file holds, for a user ("AIFF-C DWVW", "PCM, 36 bitů na vzorek").
EMCIDeviceError CannotDecodeError(const QString& name, const QString& coding);
EMCIDeviceError BadMidiError(const QString& name, const QString& reason);
