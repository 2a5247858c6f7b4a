// Power-off: the arming, the countdown and the power actions.
#include "Unit1.h"
#include "rtl/DateTime.h"

void TForm1::CheckBox1Click() {
  LoadSkin(Image1, CheckBox1->isChecked() ? QStringLiteral("power on.png")
                                          : QStringLiteral("power off.png"));
}

void TForm1::Image1Click() {
  if (CheckBox1->isChecked()) {
    LoadSkin(Image1, QStringLiteral("power off.png"));
    ByCode([this] { CheckBox1->setChecked(false); });
    Label7->hide();
  } else {
    LoadSkin(Image1, QStringLiteral("power on.png"));
    ByCode([this] { CheckBox1->setChecked(true); });
  }
}

void TForm1::RadioButton6Click() {
  ShowIntervalControls();
}

void TForm1::RadioButton7Click() {
  ShowIntervalControls();
  // Choosing the timed mode builds the interval at once, so a countdown started right after it
  // uses the current spin values.
  if (RadioButton7->isChecked()) BuildInterval();
}

void TForm1::ShowIntervalControls() {
  const bool afterTime = RadioButton7->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{SpinEdit2, SpinEdit3, Label3, Label4})
    control->setVisible(afterTime);
}

void TForm1::SpinEdit2Change() {
  BuildInterval();
}
void TForm1::SpinEdit3Change() {
  BuildInterval();
}

void TForm1::BuildInterval() {
  // EncodeTime raises EConvertError unless SpinEdit2 is 0..23 and SpinEdit3 is 0..59; example: 1 h
  // 30 min gives 90/1440 = 0.0625 days.
  CasInterval = EncodeTime(SpinEdit2->Value(), SpinEdit3->Value(), 0, 0);
}

void TForm1::StartCountdown() {
  CasStart = services_.clock.Now();
  CasOdpocet = CasInterval;
  SwitchOn(Timer3);
}

void TForm1::FreezeCountdown() {
  Timer3.stop();
}

void TForm1::ResumeCountdown() {
  // CasInterval - CasOdpocet is the time already counted, and backdating the start by it keeps the
  // remaining time where the pause left it. Example: interval 1 h with 20 min left gives CasStart
  // = now - 40 min.
  CasStart = services_.clock.Now() - (CasInterval - CasOdpocet);
  SwitchOn(Timer3);
}

void TForm1::Timer3Timer() {
  // The remaining time is recomputed from the clock on each tick rather than decremented, so late
  // or missed ticks cause no drift.
  CasOdpocet = CasStart + CasInterval - services_.clock.Now();
  Label7->setVisible(true);
  SetCaption(Label7, TimeToStr(CasOdpocet));
  // Strictly below zero: a remaining time of exactly zero does not yet trigger the power action.
  if (CasOdpocet < 0) {
    Timer3.stop();
    PowerChecks(RadioButton7);
  }
}

void TForm1::PowerChecks(const QRadioButton* mode) {
  const auto due = [&](const QRadioButton* action) {
    // An action runs only when CheckBox1 is checked, the calling mode is the chosen one and that
    // action is selected.
    return CheckBox1->isChecked() && mode->isChecked() && action->isChecked();
  };
  if (due(RadioButton3)) {
    // Disarm comes before the request: it unchecks CheckBox1 and stops the set, so after a resume
    // nothing is armed or playing.
    Disarm();
    UkoncitWindows(static_cast<std::int8_t>(EWX_POWEROFF_FLAG));
  }
  if (due(RadioButton4)) {
    Disarm();
    services_.power.SetSuspendState(false, false, false);
  }
  if (due(RadioButton5)) {
    Disarm();
    services_.power.SetSuspendState(true, false, false);
  }
}

void TForm1::Disarm() {
  ByCode([this] { CheckBox1->setChecked(false); });
  Image3Click();
}

void TForm1::UkoncitWindows(std::int8_t aAkce) {
  services_.power.UkoncitWindows(aAkce);
}
