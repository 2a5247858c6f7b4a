// Files whose names are no UTF-8 open by their exact bytes, through every decoder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <tuple>

#include "MediaTestSupport.h"
#include "RawNames.h"
#include "media/backend/AudioFileDevice.h"
#include "rtl/Exceptions.h"

namespace {

class NativeNameOpenTest : public testing::TestWithParam<std::tuple<RawName, const char*>> {
 protected:
  void SetUp() override { UseSdlDriver("dummy"); }
  // The current directory is restored in the destructor, so it happens even when an ASSERT ends
  // the test after a test has changed it.
  ~NativeNameOpenTest() override { QDir::setCurrent(previous_); }

  const RawName& Name() const { return std::get<0>(GetParam()); }
  QString Kind() const { return QString::fromLatin1(std::get<1>(GetParam())); }
  // The raw name with the fixture's extension in place of ".wav".
  QByteArray Bytes() const {
    // chopped(3) keeps the dot and swaps only the three-letter suffix: a raw name ending ".wav"
    // with kind "tone.mp3" ends ".mp3".
    return Name().bytes.chopped(3) + QFileInfo(Kind()).suffix().toLatin1();
  }
  // The fixture's bytes under the raw name in a folder of their own; its absolute path.
  QByteArray CopyFixture() const {
    QFile fixture(Fixture(Kind()));
    EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The path is kept as bytes throughout, so bytes that are no UTF-8 reach the file system
    // unchanged.
    const QByteArray path = dir_.path().toUtf8() + '/' + Bytes();
    EXPECT_TRUE(MakeRawFile(path, fixture.readAll()));
    return path;
  }
  static int LengthOf(const NativeName& path) {
    AudioFileDevice device;
    device.Open(path);
    return device.Length();
  }

  QTemporaryDir dir_;
  // Declared after dir_, so it is built from dir_'s path and destroyed before dir_.
  EmptiedAtEnd emptied_{dir_.path().toUtf8()};
  QString previous_ = QDir::currentPath();
};

TEST_P(NativeNameOpenTest, OpensByItsBytesAbsoluteOrRelative) {
  // The fixture under its plain name gives the length each raw-named copy must match.
  const int length = LengthOf(Fixture(Kind()));
  const QByteArray path = CopyFixture();
  EXPECT_EQ(LengthOf(NativeName::FromBytes(path)), length);
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  EXPECT_EQ(LengthOf(NativeName::FromBytes(Bytes())), length);
}

TEST_P(NativeNameOpenTest, AMissingFileIsNamedReadably) {
  const NativeName missing = NativeName::FromBytes(dir_.path().toUtf8() + '/' + Bytes());
  AudioFileDevice device;
  try {
    device.Open(missing);
    FAIL() << "opened";
  } catch (const EMCIDeviceError& error) {
    // The readable text of the name must appear without the replacement character, so bytes that
    // are no UTF-8 are never shown as lost.
    EXPECT_EQ(error.Message(), QStringLiteral("Soubor „%1“ nebyl nalezen").arg(missing.Text()));
    EXPECT_FALSE(error.Message().contains(QChar::ReplacementCharacter));
  }
}

INSTANTIATE_TEST_SUITE_P(NamesAndKinds, NativeNameOpenTest,
                         testing::Combine(testing::ValuesIn(RawNames()),
                                          testing::Values("tone.wav", "tone.mp3", "tone.wma",
                                                          "tone.au", "tone.aiff", "tone.mid")));

}  // namespace
