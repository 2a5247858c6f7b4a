#pragma once

#include <cstdint>

// The winmm functions that the MIDI output device calls, as a table, so that its call sequence
// runs against a recording table in tests. The types mirror the Win32 ones in size and layout;
// only Windows builds bind the real functions (RealMidiApi).
namespace win32 {

using MmResult = std::uint32_t;
using MidiOut = void*;

// MIDIHDR, packed to the byte as mmsystem.h packs it.
#pragma pack(push, 1)
struct MidiHeader {
  char* lpData;
  std::uint32_t dwBufferLength;
  std::uint32_t dwBytesRecorded;
  std::uintptr_t dwUser;
  std::uint32_t dwFlags;
  MidiHeader* lpNext;
  std::uintptr_t reserved;
  std::uint32_t dwOffset;
  std::uintptr_t dwReserved[8];
};
#pragma pack(pop)

constexpr std::uint32_t kMidiMapper = 0xFFFFFFFF;
constexpr std::uint32_t kCallbackNull = 0;
constexpr MmResult kMmSysErrNoError = 0;
constexpr MmResult kMidiErrStillPlaying = 65;

struct MidiApi {
  MmResult (*midiOutOpen)(MidiOut* out, std::uint32_t deviceId, std::uintptr_t callback,
                          std::uintptr_t instance, std::uint32_t flags);
  MmResult (*midiOutShortMsg)(MidiOut out, std::uint32_t message);
  MmResult (*midiOutPrepareHeader)(MidiOut out, MidiHeader* header, std::uint32_t size);
  MmResult (*midiOutLongMsg)(MidiOut out, MidiHeader* header, std::uint32_t size);
  MmResult (*midiOutUnprepareHeader)(MidiOut out, MidiHeader* header, std::uint32_t size);
  MmResult (*midiOutReset)(MidiOut out);
  MmResult (*midiOutClose)(MidiOut out);
};

#ifdef _WIN32
// The table bound to winmm.dll. Windows builds only.
MidiApi RealMidiApi();
#endif

}  // namespace win32
