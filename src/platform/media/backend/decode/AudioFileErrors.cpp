/*
 * Builds one EMCIDeviceError for each way an audio file can fail to open or play, setting the name
 * the user gave into a Czech message with QString::arg. The functions only return the error; the
 * callers throw it, as OpenChecked, ReadMidi and FfmpegStream do.
 */
#include "AudioFileErrors.h"

EMCIDeviceError NoFileNameError() {
  return EMCIDeviceError(QStringLiteral("Není zadán žádný soubor"));
}

EMCIDeviceError NotFoundError(const QString& name) {
  return EMCIDeviceError(QStringLiteral("Soubor „%1“ nebyl nalezen").arg(name));
}

EMCIDeviceError FolderError(const QString& name) {
  return EMCIDeviceError(QStringLiteral("„%1“ je složka, ne zvukový soubor").arg(name));
}

EMCIDeviceError EmptyFileError(const QString& name) {
  return EMCIDeviceError(QStringLiteral("Soubor „%1“ je prázdný").arg(name));
}

EMCIDeviceError UnreadableError(const QString& name, const QString& reason) {
  return EMCIDeviceError(
      QStringLiteral("Soubor „%1“ nelze číst: %2").arg(name, ReasonOrUnknown(reason)));
}

// OpenChecked raises this for a device, pipe or socket, so no system reason is added; the list
// names the kinds a user may pick.
EMCIDeviceError NotAudioError(const QString& name) {
  return EMCIDeviceError(
      QStringLiteral("Soubor „%1“ není zvukový soubor, který lze přehrát (mp3, wav, wma, au, "
                     "aiff, mid, midi)")
          .arg(name));
}

EMCIDeviceError CannotOpenError(const QString& name, const QString& reason) {
  return EMCIDeviceError(
      QStringLiteral("Soubor „%1“ nelze otevřít: %2").arg(name, ReasonOrUnknown(reason)));
}

EMCIDeviceError CannotDecodeError(const QString& name, const QString& coding) {
  return EMCIDeviceError(
      QStringLiteral("Soubor „%1“ obsahuje zvuk ve formátu %2, který nelze přehrát")
          .arg(name, ReasonOrUnknown(coding)));
}

// reason is the text from MidiFile::Parse, or the size check in ReadMidi.
EMCIDeviceError BadMidiError(const QString& name, const QString& reason) {
  return EMCIDeviceError(
      QStringLiteral("Soubor „%1“ není platný soubor MIDI: %2").arg(name, ReasonOrUnknown(reason)));
}
