#pragma once

// Gives the heap's freed memory back to the system. A closed decoder or SoundFont leaves
// megabytes free that glibc keeps mapped unless asked; elsewhere this does nothing.
void ReturnFreedMemory();
