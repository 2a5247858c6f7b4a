#pragma once

#include <QString>
#include <memory>

#include "MediaControls.h"

// The media controls of Linux desktops: MPRIS 2 (org.mpris.MediaPlayer2 and its Player
// interface) at /org/mpris/MediaPlayer2, under the bus name
// org.mpris.MediaPlayer2.tirvo_prehravac, or that name with ".instance" and the process id when
// another player of ours holds it. Connects to the bus when made: make it after the window is
// shown. Never raises.

// On the session bus.
std::unique_ptr<MediaControls> CreateMprisMediaControls();

// On the bus at this address (tests run a private one).
std::unique_ptr<MediaControls> CreateMprisMediaControls(const QString& busAddress);
