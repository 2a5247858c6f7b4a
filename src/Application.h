#pragma once

#include <QString>
#include <exception>

class MessagePresenter;

// The application object's share of the program: its title and the one exception barrier.
namespace Application {

// Prepares the application object: the window font's faces and the hints' timing (shown after
// the mouse has rested 500 ms).
void Initialize();

// The title: the executable's file name without its folder, cut before its first dot, every
// letter after the first in lower case ("PLAYER.EXE" gives "Player").
QString Title();
QString TitleOf(const QString& executablePath);

// The message as the error box shows it: a full stop appended when the last character's code
// is above that of the full stop.
QString BoxText(const QString& message);

// Shows the exception's message in the standard error box under the title.
void HandleException(const std::exception& error, MessagePresenter& presenter);

}  // namespace Application
