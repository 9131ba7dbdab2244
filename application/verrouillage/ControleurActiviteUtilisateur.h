#pragma once
// The monitor of the user's activity: a countdown of Delai seconds that every keyboard or mouse
// message of the program's windows restarts (a mouse move only while the application is active
// and when the cursor really moved); when it runs out, the monitor's action runs once and the
// countdown stops. The delay lives in the settings file, section "ControleurActiviteUtilisateur",
// element "Delai" (seconds; 180 by default; a text that is no delay is ignored). One monitor per
// process watches the input messages (platform/vcl/controles' hook); without windows none come
// and only the countdown runs. Main thread only; the timer counts on THorlogeTest when one exists.
#include <functional>
#include <memory>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "foundation/support/DateTime.h"
#include "platform/vcl/Timer.h"

struct IControleurActiviteUtilisateur : IInterface {
  DECLARE_IID(IControleurActiviteUtilisateur, "{86D044D6-FE7E-4514-A3D7-0A88B8DB5A63}")
  // Stops the countdown.
  virtual void Arreter() = 0;
  // A delay of 0 stops; otherwise the countdown runs with the delay (restarted when it was stopped,
  // only its length changed when it runs).
  virtual void Demarrer() = 0;
  // Keeps the delay and saves it in the settings file at once.
  virtual void SetDelai(Cardinal ASecondes) = 0;
  virtual bool EstActif() = 0;
  virtual Cardinal Delai() = 0;
  // The delay back to 180 seconds (not saved).
  virtual void DelaiParDefaut() = 0;
  // When the countdown will run out.
  virtual TDateTime HeureVerrouillage() = 0;
};

class TControleurActiviteUtilisateur : public TObjetInterfacable, public IControleurActiviteUtilisateur {
  DECLARE_CLASS(TControleurActiviteUtilisateur, TObjetInterfacable)
  INTERFACES(TControleurActiviteUtilisateur, TObjetInterfacable, IControleurActiviteUtilisateur)

 public:
  static constexpr char16_t NomSection[] = u"ControleurActiviteUtilisateur";
  static constexpr char16_t NomDelai[] = u"Delai";
  static constexpr Cardinal DelaiDefaut = 180;
  // The longest delay whose milliseconds a timer holds.
  static constexpr Cardinal DelaiMaximum = 2147483;

  // The delay: ADelai when not 0, else the default, then the settings file's when it holds one.
  // AParametres may be none (nothing read nor saved). Becomes the process's monitor (the one that
  // sees the input messages) until it is freed.
  TControleurActiviteUtilisateur(Ref<IPersistanceParametresApplicatif> AParametres, Cardinal ADelai,
                                 std::function<void()> AAction);

  void Arreter() override;
  void Demarrer() override;
  void SetDelai(Cardinal ASecondes) override;
  bool EstActif() override { return FTimer->Enabled(); }
  Cardinal Delai() override { return FDelai; }
  void DelaiParDefaut() override { FDelai = DelaiDefaut; }
  TDateTime HeureVerrouillage() override { return FHeureVerrouillage; }

  // One input message, as the hook hands it (codes of platform/vcl/controles/Messages.h).
  void SurMessage(unsigned AMessage, bool AApplicationActive, int AX, int AY);
  // The monitor that sees the input messages, or none.
  static TControleurActiviteUtilisateur* Courant();

 protected:
  ~TControleurActiviteUtilisateur() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void RedemarrerDecompte();
  void SurTimer();

  Ref<IPersistanceParametresApplicatif> FParametres;
  Cardinal FDelai = DelaiDefaut;
  std::unique_ptr<TTimer> FTimer;
  std::function<void()> FAction;
  TDateTime FHeureVerrouillage = 0;
  int FDernierX = -1, FDernierY = -1;
  int FCrochet = 0;
};

// The delay text of a settings file: a decimal integer from 0 to DelaiMaximum; false otherwise.
bool LireDelai(std::u16string_view ATexte, Cardinal& ADelai);
