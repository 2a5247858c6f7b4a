// The media module as the program loads it at the first Open: a module that cannot be loaded,
// or one of another program or interface version, is an error of that Open, and the real one
// plays as the device linked directly does.
#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include "MediaTestSupport.h"
#include "media/MediaModule.h"
#include "media/backend/MediaBackend.h"
#include "rtl/Exceptions.h"

using namespace std::chrono_literals;

namespace {

const QString kLoadError = QStringLiteral("Nelze načíst dekodéry: ");

struct BadModule {
  const char* name;
  std::function<QString(const QTemporaryDir&)> path;
  // The loader's reason, where this program words it; else any reason the system gives.
  QString reason;
};

void PrintTo(const BadModule& c, std::ostream* os) {
  *os << c.name;
}

class BadModuleTest : public testing::TestWithParam<BadModule> {};

TEST_P(BadModuleTest, EveryOpenRaisesTheLoadErrorAndTheDeviceStaysClosed) {
  QTemporaryDir dir;
  const std::unique_ptr<MediaDevice> device = CreateModuleMediaDevice(GetParam().path(dir));
  EXPECT_EQ(device->Mode(), mpNotReady);
  device->Close();  // nothing loaded, nothing to close
  for (int open = 0; open < 2; ++open) {
    try {
      device->Open(Fixture(QStringLiteral("tone.wav")));
      ADD_FAILURE() << "opened";
    } catch (const EMCIDeviceError& error) {
      EXPECT_TRUE(error.Message().startsWith(kLoadError)) << error.what();
      EXPECT_GT(error.Message().size(), kLoadError.size()) << "no reason given";
      if (!GetParam().reason.isEmpty()) {
        EXPECT_EQ(error.Message(), kLoadError + GetParam().reason) << error.what();
      }
    }
    EXPECT_FALSE(device->IsOpen());
    EXPECT_EQ(device->Mode(), mpNotReady);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BadModuleTest,
    testing::Values(
        BadModule{"Missing",
                  [](const QTemporaryDir& dir) { return dir.filePath("libtirvo-media.so"); },
                  QString()},
        BadModule{"NotALibrary",
                  [](const QTemporaryDir& dir) {
                    QFile file(dir.filePath("libtirvo-media.so"));
                    if (file.open(QIODevice::WriteOnly)) file.write("not a library\n");
                    return file.fileName();
                  },
                  QString()},
        BadModule{"ALibraryWithoutTheEntry",
                  [](const QTemporaryDir&) {
                    return QLibraryInfo::path(QLibraryInfo::LibrariesPath) +
                           QStringLiteral("/libQt6Core.so.6");
                  },
                  QString()},
        BadModule{"TheNextVersion",
                  [](const QTemporaryDir&) { return QStringLiteral(TIRVO_NEXT_VERSION_MODULE); },
                  QStringLiteral("modul verze %1, program čeká verzi %2")
                      .arg(kMediaModuleVersion + 1)
                      .arg(kMediaModuleVersion)},
        BadModule{"AnotherProgramsModule",
                  [](const QTemporaryDir&) { return QStringLiteral(TIRVO_FOREIGN_MODULE); },
                  QStringLiteral("modul jiného programu")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleTest, TheModulesDevicePlaysAsTheLinkedOneDoes) {
  QTemporaryDir dir;
  UseSdlDriver("disk", dir.filePath(QStringLiteral("played.raw")));
  const QString tone = Fixture(QStringLiteral("tone.mp3"));
  const std::unique_ptr<MediaDevice> linked = CreateBackendDevice();
  linked->Open(tone);
  const std::unique_ptr<MediaDevice> device =
      CreateModuleMediaDevice(QStringLiteral(TIRVO_MEDIA_MODULE));

  device->Open(tone);
  EXPECT_EQ(device->Length(), linked->Length());
  device->Play();

  EXPECT_TRUE(WaitFor([&] { return device->Mode() == mpStopped; }, 10s))
      << "mode " << device->Mode() << ", position " << device->Position();
  EXPECT_EQ(device->Position(), device->Length());
  // A missing file is the device's own error, raised through the module.
  try {
    device->Open(Fixture(QStringLiteral("no such file.mp3")));
    ADD_FAILURE() << "opened";
  } catch (const EMCIDeviceError& error) {
    EXPECT_FALSE(error.Message().startsWith(kLoadError)) << error.what();
  }
}

}  // namespace
