// Binds the MIDI output device's table to winmm.dll. Compiled on Windows only.
#include <windows.h>
// mmsystem.h needs the types of windows.h.
#include <mmsystem.h>

#include <cstddef>

#include "WinMmApi.h"

namespace win32 {

// Header below casts the table's header to MIDIHDR, so its size, alignment and field offsets must
// match the real struct.
static_assert(sizeof(MidiHeader) == sizeof(MIDIHDR) && alignof(MidiHeader) == alignof(MIDIHDR));
static_assert(offsetof(MidiHeader, dwFlags) == offsetof(MIDIHDR, dwFlags) &&
              offsetof(MidiHeader, dwOffset) == offsetof(MIDIHDR, dwOffset));
// The constants the device passes and compares against must equal winmm's own values.
static_assert(MIDI_MAPPER == kMidiMapper && CALLBACK_NULL == kCallbackNull &&
              MMSYSERR_NOERROR == kMmSysErrNoError && MIDIERR_STILLPLAYING == kMidiErrStillPlaying);

namespace {

// MidiOut is an untyped pointer; each call turns it back into the handle that midiOutOpen gave.
HMIDIOUT Port(MidiOut out) {
  return static_cast<HMIDIOUT>(out);
}

// This holds only because the static_asserts above prove that the two layouts are the same.
MIDIHDR* Header(MidiHeader* header) {
  return reinterpret_cast<MIDIHDR*>(header);
}

}  // namespace

MidiApi RealMidiApi() {
  MidiApi api{};
  // Lambdas without captures convert to the plain function pointers that the table holds.
  api.midiOutOpen = [](MidiOut* out, std::uint32_t id, std::uintptr_t callback,
                       std::uintptr_t instance, std::uint32_t flags) -> MmResult {
    // midiOutOpen writes the new handle through out, straight into the caller's MidiOut.
    return ::midiOutOpen(reinterpret_cast<HMIDIOUT*>(out), id, callback, instance, flags);
  };
  api.midiOutShortMsg = [](MidiOut out, std::uint32_t message) -> MmResult {
    return ::midiOutShortMsg(Port(out), message);
  };
  api.midiOutPrepareHeader = [](MidiOut out, MidiHeader* header, std::uint32_t size) -> MmResult {
    return ::midiOutPrepareHeader(Port(out), Header(header), size);
  };
  api.midiOutLongMsg = [](MidiOut out, MidiHeader* header, std::uint32_t size) -> MmResult {
    return ::midiOutLongMsg(Port(out), Header(header), size);
  };
  api.midiOutUnprepareHeader = [](MidiOut out, MidiHeader* header, std::uint32_t size) -> MmResult {
    return ::midiOutUnprepareHeader(Port(out), Header(header), size);
  };
  api.midiOutReset = [](MidiOut out) -> MmResult { return ::midiOutReset(Port(out)); };
  api.midiOutClose = [](MidiOut out) -> MmResult { return ::midiOutClose(Port(out)); };
  return api;
}

}  // namespace win32
