// The Windows media device's choice of device by the kind of file, and its passing on of every
// call to the device that holds the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/backend/KindDevice.h"
#include "rtl/Exceptions.h"

namespace {

// Records its calls as "NAME Call", in one list for both devices.
class RecordingDevice : public MediaDevice {
 public:
  // Keeps a reference to the shared list, which must outlive the device. The fixture declares
  // calls_ before device_, so the list is built first and destroyed last.
  RecordingDevice(std::string name, std::vector<std::string>& calls)
      : name_(std::move(name)), calls_(calls) {}

  void Open(const NativeName& path) override {
    // Records only the file name, the part after the last '/', so the expected lists don't depend
    // on the fixture directory.
    Record("Open " + path.Text().section(u'/', -1).toStdString());
    open_ = true;
  }
  void Close() override {
    Record("Close");
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  void Play() override { Record("Play"); }
  void Pause() override { Record("Pause"); }
  void Stop() override { Record("Stop"); }
  // Stopped once open and not ready otherwise, which is what KindDevice is expected to report
  // before and after Close.
  TMPModes Mode() const override { return open_ ? mpStopped : mpNotReady; }
  // Length and Position differ by device name so a test can tell which device answered: 1000 and
  // 10 for midi, 2000 and 20 for audio.
  int Length() const override { return name_ == "midi" ? 1000 : 2000; }
  int Position() const override { return name_ == "midi" ? 10 : 20; }
  void Seek(int position) override { Record("Seek " + std::to_string(position)); }

 private:
  void Record(const std::string& call) { calls_.push_back(name_ + " " + call); }

  std::string name_;
  std::vector<std::string>& calls_;
  bool open_ = false;
};

QString Fixture(const char* name) {
  // TIRVO_FIXTURES is a string literal macro pasted in front of the slash.
  return QStringLiteral(TIRVO_FIXTURES "/") + QLatin1String(name);
}

class KindDeviceTest : public testing::Test {
 protected:
  std::vector<std::string> calls_;
  // Both devices write into calls_, and each entry starts with the device's name.
  KindDevice device_{std::make_unique<RecordingDevice>("midi", calls_),
                     std::make_unique<RecordingDevice>("audio", calls_)};
};

struct KindCase {
  const char* file;
  const char* device;
};

class KindChoiceTest : public KindDeviceTest, public testing::WithParamInterface<KindCase> {};

TEST_P(KindChoiceTest, OpensOnTheDeviceOfItsKindAndPassesEveryCallThere) {
  const std::string device = GetParam().device;
  device_.Open(Fixture(GetParam().file));
  device_.Play();
  device_.Pause();
  device_.Seek(5);
  device_.Stop();
  EXPECT_TRUE(device_.IsOpen());
  EXPECT_EQ(device_.Mode(), mpStopped);
  EXPECT_EQ(device_.Length(), device == "midi" ? 1000 : 2000);
  EXPECT_EQ(device_.Position(), device == "midi" ? 10 : 20);
  device_.Close();
  EXPECT_FALSE(device_.IsOpen());
  EXPECT_EQ(device_.Mode(), mpNotReady);
  // The recorded Open carries only the file name, so it matches GetParam().file.
  const std::string opened = device + " Open " + GetParam().file;
  EXPECT_EQ(calls_,
            (std::vector<std::string>{opened, device + " Play", device + " Pause",
                                      device + " Seek 5", device + " Stop", device + " Close"}));
}

// Known as the Linux player knows them: by extension or by the MIDI header.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindChoiceTest,
    testing::Values(KindCase{"tone.mid", "midi"}, KindCase{"tone.midi", "midi"},
                    KindCase{"tone.wav", "audio"}, KindCase{"tone.mp3", "audio"},
                    KindCase{"tone.wma", "audio"}, KindCase{"tone.aiff", "audio"}));

// Opening a file of the other kind first closes the open file on the device that holds it, then
// opens the new one.
TEST_F(KindDeviceTest, AnotherFileClosesTheFirstOnItsOwnDevice) {
  device_.Open(Fixture("tone.mid"));
  device_.Open(Fixture("tone.wav"));
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"midi Open tone.mid", "midi Close", "audio Open tone.wav"}));
}

// missing.mid never reaches the midi device: the open audio file is closed and the throw leaves
// nothing open.
TEST_F(KindDeviceTest, AFileThatCannotBeReadOpensNothing) {
  device_.Open(Fixture("tone.wav"));
  EXPECT_THROW(device_.Open(Fixture("missing.mid")), EMCIDeviceError);
  EXPECT_FALSE(device_.IsOpen());
  EXPECT_EQ(device_.Mode(), mpNotReady);
  EXPECT_EQ(calls_, (std::vector<std::string>{"audio Open tone.wav", "audio Close"}));
}

}  // namespace
