// Tirvo Přehrávač: a desktop audio player with a power-off timer.
#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include "Application.h"
#include "CommandLine.h"
#include "Unit1.h"
#include "controls/TitleBar.h"
#include "desktop/MediaControls.h"
#include "media/MediaModule.h"
#include "power/PowerServices.h"
#include "rtl/NativeName.h"
#include "rtl/Random.h"

namespace {
QStringList RawArguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}
}  // namespace

int main(int argc, char* argv[]) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  CommandLine commandLine(CommandLine::UserSpeaksCzech());
  if (commandLine.Answer(RawArguments(argc, argv), out)) return 0;
  Randomize();
  QApplication app(argc, argv);
  if (!commandLine.Read(NativeArguments(argc, argv), err)) return 1;
  Application::Initialize();
  SteadyClock clock;
  MessageBoxPresenter messages;
  const std::unique_ptr<PowerService> power = CreatePowerService();
  std::unique_ptr<MediaControls> mediaControls;
  TForm1 form(Services{CreateMediaDevice, *power, clock, messages});
  // Qt's own frame on Wayland offers maximizing and resizing, which this window allows neither.
  if (TitleBar::FrameLeftToProgram()) TitleBar::Install(&form);
  form.show();
  if (!commandLine.Folder().isEmpty()) form.OpenFolder(commandLine.Folder());
  // The desktop learns of the player once the window is up, so the start does not wait on it.
  QTimer::singleShot(0, &form, [&] {
    mediaControls = CreateDesktopMediaControls();
    form.PublishMediaControls(*mediaControls);
  });
  return QApplication::exec();
}
