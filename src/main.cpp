// Tirvo Přehrávač: a desktop audio player with a power-off timer.
#include <QApplication>

#include "Application.h"
#include "Unit1.h"
#include "media/MediaModule.h"
#include "power/PowerServices.h"
#include "rtl/Random.h"

int main(int argc, char* argv[]) {
  Randomize();
  QApplication app(argc, argv);
  Application::Initialize();
  SteadyClock clock;
  MessageBoxPresenter messages;
  const std::unique_ptr<PowerService> power = CreatePowerService();
  TForm1 form(Services{CreateMediaDevice, *power, clock, messages});
  form.show();
  return QApplication::exec();
}
