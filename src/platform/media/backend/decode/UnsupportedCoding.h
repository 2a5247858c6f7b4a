#pragma once

#include <QByteArray>
#include <QString>

#include "rtl/Exceptions.h"
#include "rtl/NativeName.h"

struct AVCodecParameters;
struct AVFormatContext;

// Names, for a user, the coding of a file whose container the player knows but whose coding
// this build cannot decode ("AIFF-C DWVW", "PCM, 36 bitů na vzorek", "MP3 ve volném formátu
// (free format)"), so that the refusal says what the file holds instead of calling it no audio.

// From the first bytes of a file that FFmpeg would not open: an AIFF or AIFF-C whose COMM chunk
// names a coding without a decoder or a sample size out of range, an au file of an encoding
// without one, or an mp3 in free format. Empty when the bytes are none of these.
QString UnsupportedCoding(const QByteArray& head);

// From an audio stream that FFmpeg found in format but has no decoder for.
QString UnsupportedCoding(const AVFormatContext& format, const AVCodecParameters& parameters);

// The refusal of the file at absolutePath, which FFmpeg cannot play: the coding it holds when
// its container is one the player knows (UnsupportedCoding of its first bytes), else that it is
// not audio. displayName names the file for the user.
EMCIDeviceError UnplayableError(const NativeName& absolutePath, const QString& displayName);
