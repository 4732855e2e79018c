#pragma once
// The short warning sound of a refused key. Tests replace the sound with a
// counter.

namespace platform::qt {

void Beep();

using BeepHook = void (*)();

// Routes Beep() to hook instead of the system sound (nullptr restores the
// sound); returns the previous hook.
BeepHook SetBeepHook(BeepHook hook);

}  // namespace platform::qt
