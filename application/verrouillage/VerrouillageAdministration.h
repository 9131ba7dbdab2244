#pragma once
// The lock of the administration: while locked, the administration window shows its locked state
// and an administrator must log in again. It locks on demand, at the end of start-up, and after
// the activity monitor's delay without keyboard or mouse activity (through a deferred treatment
// that first closes every other window, so that the lock engages only once nothing is left open).
// Logging in a user through IUtilisateurConnecte unlocks it and restarts the monitor. Each change
// of state is announced on a multicast event (true: locked). Also the texts the lock button and
// its countdown show, and the choices of the delay menu. One object answers both interfaces.
// Main thread only.
#include <functional>
#include <vector>

#include "application/verrouillage/ControleurActiviteUtilisateur.h"
#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/objets/DictionnaireExtensions.h"

struct TNotificationChangementVerrouillageIU_Marque;
// The new state: true when locked.
using TEvenementNotificationChangementVerrouillageIU = TEvenement<const TNotificationChangementVerrouillageIU_Marque*, bool>;

struct IVerrouillageAdministrationAuthentification : IInterface {
  DECLARE_IID(IVerrouillageAdministrationAuthentification, "{93865882-AA0F-4021-8D62-758556098E53}")
  virtual bool EstVerrouille() = 0;
  // A new state stops (locked) or starts (unlocked) the monitor, then is announced; the same
  // state changes nothing.
  virtual void SetVerrouille(bool AValeur) = 0;
  // Locks whatever the state: the monitor stopped, the event raised with true.
  virtual void VerrouillerMaintenant() = 0;
  virtual Cardinal Delai() = 0;
  // The monitor's new delay (saved), then the monitor started.
  virtual void SetDelai(Cardinal ASecondes) = 0;
  virtual void SurveillerActivite(bool AValeur) = 0;
  virtual TDateTime HeureVerrouillage() = 0;
  virtual IInvocateurMultiple<TEvenementNotificationChangementVerrouillageIU>* EvenementChangement() = 0;
};

struct IUtilisateurConnecte : IInterface {
  DECLARE_IID(IUtilisateurConnecte, "{B0827ACD-6473-46D7-BD00-B65AE3759E1F}")
  // The article number of the kept user in the published user base (0 when none).
  virtual Cardinal Utilisateur() = 0;
  // Keeps that user (none when the number is no user of the base): a user unlocks, none locks.
  virtual void SetUtilisateur(Cardinal ANumeroUtilisateur) = 0;
  // The kept user's login (empty when none).
  virtual String LoginUtilisateur() = 0;
};

DECLARE_OBTENIR(IVerrouillageAdministrationAuthentification)
DECLARE_OBTENIR(IUtilisateurConnecte)

class TVerrouillageApplicationSV : public TObjetInterfacable,
                                   public IVerrouillageAdministrationAuthentification,
                                   public IUtilisateurConnecte {
  DECLARE_CLASS(TVerrouillageApplicationSV, TObjetInterfacable)
  INTERFACES(TVerrouillageApplicationSV, TObjetInterfacable, IVerrouillageAdministrationAuthentification,
             IUtilisateurConnecte)

 public:
  // AParametres: where the delay is kept (may be none). Starts unlocked, its monitor stopped. The
  // monitor's time-out queues the deferred lock in the published IGestionTraitementDiffere (locks
  // at once when none is published).
  explicit TVerrouillageApplicationSV(Ref<IPersistanceParametresApplicatif> AParametres);

  bool EstVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override;
  void VerrouillerMaintenant() override;
  Cardinal Delai() override { return FControleur->Delai(); }
  void SetDelai(Cardinal ASecondes) override;
  void SurveillerActivite(bool AValeur) override;
  TDateTime HeureVerrouillage() override { return FControleur->HeureVerrouillage(); }
  IInvocateurMultiple<TEvenementNotificationChangementVerrouillageIU>* EvenementChangement() override {
    return FEvenement.get();
  }

  Cardinal Utilisateur() override;
  void SetUtilisateur(Cardinal ANumeroUtilisateur) override;
  String LoginUtilisateur() override;

  // The window that stays shown, locked, through the automatic lock (the main window; none: every
  // window closes), and how an entry in progress is abandoned (true when there was one).
  void GarderFenetre(const void* AFenetre, std::function<bool()> AAbandonSaisie);
  // A choice of the delay menu: a delay other than the current one is set (and saved).
  void ChoisirDelai(Cardinal ASecondes);
  IControleurActiviteUtilisateur& Controleur() { return *FControleur; }

 protected:
  ~TVerrouillageApplicationSV() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void Annoncer(bool AValeur);
  void SurDelaiEcoule();

  Ref<TControleurActiviteUtilisateur> FControleur;
  Ref<IInvocateurMultiple<TEvenementNotificationChangementVerrouillageIU>> FEvenement;
  bool FVerrouille = false;
  Cardinal FIdentUtilisateur = 0;
  const void* FFenetreGardee = nullptr;
  std::function<bool()> FAbandonSaisie;
};

// The choices of the delay menu, in increasing delay: 3, 5, 10, 20, 30 and 60 minutes.
struct TChoixDelai {
  Cardinal Secondes;
  String Libelle;
};
std::vector<TChoixDelai> ChoixDelais();

// What the countdown panel beside the lock button shows: "off" when locked or when the monitor
// does not run; else the time left until AHeureVerrouillage, under one hour as minutes and seconds
// (4 min 59 s: "04'59''"), else as "hh:nn".
String TexteDelaiAvantVerrouillage(bool AVerrouille, bool AControleurActif, TDateTime AMaintenant,
                                   TDateTime AHeureVerrouillage);

// The picture and the hint of the lock button for a state.
struct TEtatBoutonVerrouillage {
  String Image;
  String Conseil;
};
TEtatBoutonVerrouillage EtatBoutonVerrouillage(bool AVerrouille);
