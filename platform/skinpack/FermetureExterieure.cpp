/*
 * Watches mouse messages through a filter and, on a button press outside two given controls and
 * their descendants, removes the filter and calls back.
 */
#include "platform/skinpack/FermetureExterieure.h"

#include "platform/vcl/controles/FiltreSouris.h"

namespace {

// Climbs from AControle itself through its parents; a null AControle gives false, so a press on no
// control counts as outside.
bool Dans(const TWinControl* AControle, const TWinControl* AConteneur) {
  for (const TWinControl* c = AControle; c != nullptr; c = c->Parent())
    if (c == AConteneur) return true;
  return false;
}

}  // namespace

void TFermetureExterieure::Armer(TWinControl* ADeroulant, TWinControl* AProprietaire, std::function<void()> AFermer) {
  // One filter at most: arming again replaces the earlier one.
  Desarmer();
  FIdentifiant = InstallerFiltreSouris([this, ADeroulant, AProprietaire, AFermer](unsigned AMessage, TWinControl* ACible, TPoint) {
    const bool pression = AMessage == WM_LBUTTONDOWN || AMessage == WM_RBUTTONDOWN || AMessage == WM_MBUTTONDOWN ||
                          AMessage == WM_LBUTTONDBLCLK || AMessage == WM_RBUTTONDBLCLK;
    if (pression && !Dans(ACible, ADeroulant) && !Dans(ACible, AProprietaire)) {
      Desarmer();
      AFermer();
    }
    return false;
  });
}

void TFermetureExterieure::Desarmer() {
  if (FIdentifiant == 0) return;
  RetirerFiltreSouris(FIdentifiant);
  FIdentifiant = 0;
}
