#pragma once

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "PrivateSoundServer.h"
#include "media/backend/AudioFileDevice.h"
#include "rtl/Exceptions.h"

// Tests against a private PulseAudio daemon, which the devices opened in them play to through
// PulseAudio's own client library. Skipped where pulseaudio and its tools are not installed.
class SoundServerFixture : public testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
      GTEST_SKIP() << "parec (pulseaudio-utils) is not installed";
    if (!server_.Ready()) GTEST_SKIP() << "no PulseAudio daemon can be started here";
    server_.UseIt();
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  }

  QString File(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

  QTemporaryDir dir_;
  PrivateSoundServer server_{dir_.path()};
};

// What a device shows, for a failure's message.
inline std::string Seen(const AudioFileDevice& device) {
  return "mode " + std::to_string(device.Mode()) + ", position " +
         std::to_string(device.Position()) + " of " + std::to_string(device.Length());
}

// The message of the error that call raises, or "(nothing raised)".
template <typename Call>
std::string Raised(Call call) {
  try {
    call();
  } catch (const EMCIDeviceError& error) {
    return error.Message().toStdString();
  }
  return "(nothing raised)";
}
