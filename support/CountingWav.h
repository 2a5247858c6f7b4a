#pragma once

#include <QString>

// A 16-bit stereo WAV at 44.1 kHz in which every frame names itself: frame n holds
// (n mod 32768) - 16384 on the left and (n div 32768) - 16384 on the right. No frame of it is
// silent, so a recording of a sink that played it tells which frames were heard, to the frame.
void WriteCountingWav(const QString& path, double seconds);
