/*
 * Reads the keyboard at the moment of the call and packs the answer into the bits of GetKeyState.
 * The replacement source, when there is one, answers for every key; otherwise the system source
 * asks Qt for the modifiers and CapsLockX for the lock.
 */
#include "platform/vcl/controles/EtatClavier.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
// The XKB header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

#include "platform/vcl/controles/Messages.h"

namespace {

class TSourceSysteme : public ISourceEtatClavier {
 public:
  bool Enfoncee(uint16_t AVk) const override {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    // Asks the windowing system for the current state; keyboardModifiers would give the one of the
    // last event received.
    const Qt::KeyboardModifiers modificateurs = QGuiApplication::queryKeyboardModifiers();
    switch (AVk) {
      case VK_SHIFT: return modificateurs & Qt::ShiftModifier;
      case VK_CONTROL: return modificateurs & Qt::ControlModifier;
      case VK_MENU: return modificateurs & Qt::AltModifier;
      default: return false;
    }
  }
  // The key is tested first, so other keys don't cost a connection to the X server.
  bool Verrouillee(uint16_t AVk) const override { return AVk == VK_CAPITAL && CapsLockX(); }
};

std::unique_ptr<ISourceEtatClavier>& Remplacante() {
  static std::unique_ptr<ISourceEtatClavier> source;
  return source;
}

}  // namespace

bool CapsLockX() {
  const char* affichage = std::getenv("DISPLAY");
  if (affichage == nullptr || *affichage == 0) return false;
  xcb_connection_t* connexion = xcb_connect(affichage, nullptr);
  bool verrouillee = false;
  // xcb_connect returns an object even when it fails, so the error is asked for here and the
  // disconnection below is needed in both cases.
  if (xcb_connection_has_error(connexion) == 0) {
    // The server must be asked for XKB before any other request of that extension.
    xcb_xkb_use_extension_reply_t* extension =
        xcb_xkb_use_extension_reply(connexion, xcb_xkb_use_extension(connexion, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    if (extension != nullptr && extension->supported) {
      xcb_xkb_get_state_reply_t* etat =
          xcb_xkb_get_state_reply(connexion, xcb_xkb_get_state(connexion, XCB_XKB_ID_USE_CORE_KBD), nullptr);
      // One bit per locked modifier: 0x12 & 0x02 is not 0, so the lock is on, whatever the other
      // bits say.
      if (etat != nullptr) verrouillee = (etat->lockedMods & XCB_MOD_MASK_LOCK) != 0;
      // The caller owns xcb replies; free accepts null.
      std::free(etat);
    }
    std::free(extension);
  }
  xcb_disconnect(connexion);
  return verrouillee;
}

void SetSourceEtatClavier(std::unique_ptr<ISourceEtatClavier> ASource) { Remplacante() = std::move(ASource); }

int16_t GetKeyState(int AVk) {
  static TSourceSysteme systeme;
  const ISourceEtatClavier& source = Remplacante() ? *Remplacante() : static_cast<const ISourceEtatClavier&>(systeme);
  const uint16_t vk = static_cast<uint16_t>(AVk);
  int16_t etat = 0;
  // This is the sign bit: a held key gives a negative result, and one both held and locked gives
  // 0x8001.
  if (source.Enfoncee(vk)) etat = static_cast<int16_t>(etat | int16_t(0x8000));
  if (source.Verrouillee(vk)) etat = static_cast<int16_t>(etat | 1);
  return etat;
}
