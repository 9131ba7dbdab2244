#pragma once
// TFrameParametresServeurDonnees: the right-hand panel of the plannings tab for the one element
// selected. A data server shows two pages, its publication parameters and the users assigned to
// it on that planning; a secondary server only its publication parameters, which scroll when the
// page is narrower or shorter than they are. The frame owns both
// publication frames, the users list and its content (made again at each display). Main thread
// only.
#include <memory>

#include "admin/principale/FormServeurLicences.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

class TKvbsSkinPageControl;
class TKvbsSkinTabSheet;
class TPanel;
class TKvbsSkinScrollBox;
class TListeSelec;
class TContenuSelecSV_Utilisateurs;
class TFrameParametresPublicationServeurDonnees;
class TFrameParametresPublicationServeurSecondaire;
struct IUtilisateurConnecte;

class TFrameParametresServeurDonnees : public TKvSkinFrame {
 public:
  explicit TFrameParametresServeurDonnees(TWinControl* AParent = nullptr);
  ~TFrameParametresServeurDonnees() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // The administrator whose rights the pages follow.
  void SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur);
  // Shows the data server ANumeroServeurDonnees, or its secondary server ANumeroServeurSecondaire
  // when not 0, in a client area of AHauteur x ALargeur.
  void Afficher(Cardinal ANumeroServeurDonnees, Cardinal ANumeroServeurSecondaire, int AHauteur, int ALargeur);
  Cardinal NumeroServeurDonnees() const { return FNumeroServeurDonnees; }
  Cardinal NumeroServeurSecondaire() const { return FNumeroServeurSecondaire; }

  TKvbsSkinPageControl& OngletsParametres() const { return *FOngletsParametres; }
  TKvbsSkinTabSheet& TabSheetPublication() const { return *FTabSheetPublication; }
  TKvbsSkinTabSheet& TabSheetUtilisateurs() const { return *FTabSheetUtilisateurs; }
  // Scrolls the publication frame shown when the page is too small for it.
  TKvbsSkinScrollBox& PanelParametresPublication() const { return *FPanelParametresPublication; }
  TPanel& PanelUtilisateurs() const { return *FPanelUtilisateurs; }
  TFrameParametresPublicationServeurDonnees& FramePublicationServeurDonnees() const { return *FFramePublicationServeurDonnees; }
  TFrameParametresPublicationServeurSecondaire& FramePublicationServeurSecondaire() const {
    return *FFramePublicationServeurSecondaire;
  }
  TListeSelec& ListeUtilisateurs() const { return *FListeUtilisateurs; }
  // The users content of the data server shown, none for a secondary server.
  TContenuSelecSV_Utilisateurs* ContenuUtilisateurs() const { return FContenuUtilisateurs.get(); }

 protected:
  void InitialiserFrame() override;

 private:
  TKvbsSkinPageControl* FOngletsParametres = nullptr;
  TKvbsSkinTabSheet* FTabSheetPublication = nullptr;
  TKvbsSkinTabSheet* FTabSheetUtilisateurs = nullptr;
  TKvbsSkinScrollBox* FPanelParametresPublication = nullptr;
  TPanel* FPanelUtilisateurs = nullptr;
  std::unique_ptr<TFrameParametresPublicationServeurDonnees> FFramePublicationServeurDonnees;
  std::unique_ptr<TFrameParametresPublicationServeurSecondaire> FFramePublicationServeurSecondaire;
  std::unique_ptr<TListeSelec> FListeUtilisateurs;
  Ref<TContenuSelecSV_Utilisateurs> FContenuUtilisateurs;
  Ref<IUtilisateurConnecte> FUtilisateurConnecte;
  Cardinal FNumeroServeurDonnees = 0;
  Cardinal FNumeroServeurSecondaire = 0;
};
