/*
 * Runs an action once the user has been idle for a set delay. A message hook feeds input events to
 * the monitor through a process-wide pointer, and those counted as activity switch the timer off
 * and on to begin a full interval again. The delay is kept apart from the timer's interval, so a
 * changed delay reaches the timer only at the next start call. Input is ignored while the timer is
 * stopped, so activity alone never starts a countdown.
 */
#include "application/verrouillage/ControleurActiviteUtilisateur.h"

#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"
#include "platform/vcl/controles/CrochetMessages.h"
#include "platform/vcl/controles/Messages.h"

namespace {

TControleurActiviteUtilisateur* GCourant = nullptr;

// Keyboard and mouse messages restart the countdown.
bool EstClavier(unsigned AMessage) { return AMessage >= 0x100 && AMessage <= 0x109; }
bool EstSouris(unsigned AMessage) { return AMessage >= 0x200 && AMessage <= 0x20E; }

}  // namespace

bool LireDelai(std::u16string_view ATexte, Cardinal& ADelai) {
  Int64 valeur = 0;
  // Ten digits at most keep the sum well within 64 bits; ADelai is written only on success, so a
  // caller's default survives.
  if (ATexte.empty() || ATexte.size() > 10) return false;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    valeur = valeur * 10 + (c - u'0');
  }
  if (valeur > TControleurActiviteUtilisateur::DelaiMaximum) return false;
  ADelai = static_cast<Cardinal>(valeur);
  return true;
}

TControleurActiviteUtilisateur::TControleurActiviteUtilisateur(Ref<IPersistanceParametresApplicatif> AParametres,
                                                               Cardinal ADelai, std::function<void()> AAction)
    : TObjetInterfacable(true),
      FParametres(std::move(AParametres)),
      FTimer(std::make_unique<TTimer>()),
      FAction(std::move(AAction)) {
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this] { SurTimer(); });
  // 0 asks for the default and a larger value is capped; a stored 0, read below, is accepted and
  // makes the start call stop the countdown.
  FDelai = ADelai != 0 ? std::min(ADelai, DelaiMaximum) : DelaiDefaut;
  if (FParametres) {
    if (const DomNode noeud =
            SelectionnerNoeud(FParametres->GetRacine(), String(NomSection) + u"/" + NomDelai + u"/text()")) {
      Cardinal lu = 0;
      if (LireDelai(String(noeud.nodeValue()), lu)) FDelai = lu;
    }
  }
  FHeureVerrouillage = Now();
  GCourant = this;
  FCrochet = InstallerCrochetMessages(
      [](unsigned AMessage, bool AActive, TPoint APoint) {
        if (GCourant) GCourant->SurMessage(AMessage, AActive, APoint.X, APoint.Y);
      });
}

TControleurActiviteUtilisateur::~TControleurActiviteUtilisateur() {
  RetirerCrochetMessages(FCrochet);
  // A newer monitor may have taken the pointer, and freeing the older one must not clear it.
  if (GCourant == this) GCourant = nullptr;
}

TControleurActiviteUtilisateur* TControleurActiviteUtilisateur::Courant() { return GCourant; }

void TControleurActiviteUtilisateur::Arreter() {
  if (FTimer->Enabled()) FTimer->SetEnabled(false);
}

void TControleurActiviteUtilisateur::Demarrer() {
  if (FDelai == 0) {
    Arreter();
    return;
  }
  const bool actif = FTimer->Enabled();
  // The cap keeps the product within an int: 2147483 * 1000 = 2147483000, below 2147483647.
  FTimer->SetInterval(static_cast<int>(FDelai * 1000));
  if (!actif) RedemarrerDecompte();
}

void TControleurActiviteUtilisateur::SetDelai(Cardinal ASecondes) {
  FDelai = std::min(ASecondes, DelaiMaximum);
  if (!FParametres) return;
  const DomNode section = FParametres->ObtenirSection(NomSection, 1, true);
  if (section) AjouterElementTexte(section, NomDelai, IntToStr(static_cast<Int64>(FDelai)));
  FParametres->Sauvegarder();
}

void TControleurActiviteUtilisateur::SurMessage(unsigned AMessage, bool AApplicationActive, int AX, int AY) {
  if (!FTimer->Enabled()) return;
  if (AMessage == WM_MOUSEMOVE) {
    // A still cursor, or one moving over another application, is no activity.
    if (!AApplicationActive || (AX == FDernierX && AY == FDernierY)) return;
    FDernierX = AX;
    FDernierY = AY;
  } else if (!EstClavier(AMessage) && !EstSouris(AMessage)) {
    return;
  }
  RedemarrerDecompte();
}

void TControleurActiviteUtilisateur::RedemarrerDecompte() {
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
  // Dates count in days of 86400 seconds, so a delay of 180 adds about 0.00208.
  FHeureVerrouillage = Now() + static_cast<double>(FDelai) / 86400.0;
}

void TControleurActiviteUtilisateur::SurTimer() {
  // The action may free the monitor's owner but not the monitor: the lock keeps it.
  Ref<IControleurActiviteUtilisateur> garde(this);
  if (FAction) FAction();
  // Stopping after the action also ends a countdown that the action itself started.
  FTimer->SetEnabled(false);
}
