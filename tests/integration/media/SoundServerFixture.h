#pragma once

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>

#include "PrivateSoundServer.h"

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
