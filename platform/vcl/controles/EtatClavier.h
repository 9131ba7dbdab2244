#pragma once
// The state of the keyboard, behind a source that tests replace: GetKeyState gives bit 0x8000 for
// a key held down and bit 1 for a toggled lock key (Caps Lock). By default Shift, Ctrl and Alt come
// from Qt, and Caps Lock from the X server's keyboard state (its own connection to DISPLAY; off
// without X). Main thread only.
#include <cstdint>
#include <memory>

class ISourceEtatClavier {
 public:
  virtual ~ISourceEtatClavier() = default;
  virtual bool Enfoncee(uint16_t AVk) const = 0;
  virtual bool Verrouillee(uint16_t AVk) const = 0;
};

int16_t GetKeyState(int AVk);
// Replaces the source (none: the default one again).
void SetSourceEtatClavier(std::unique_ptr<ISourceEtatClavier> ASource);
// Caps Lock as the X server of DISPLAY has it; false without X server.
bool CapsLockX();
