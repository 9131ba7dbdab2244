#pragma once
// TFicheGestionProfilsMessagerie, the window "Gestion des profils de messagerie": the controller's
// messaging profiles in a skinned list (a creation row, names typed in place, deletion), the SMTP
// settings of the selected one in a TFrameParametresMessagerie. Everything is changed in a working
// copy (TAffichageProfilMessagerie); the profile service is only called when the user validates,
// its failures then counted and shown in one message. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "internet/courrier/ecrans/AffichageProfilMessagerie.h"
#include "ui/controls/fenetres/FormArrondie.h"

class TFrameParametresMessagerie;
class TKvSkinListe;
class TKvbsSkinButton;
class TPanel;
struct IServiceProfilsMessagerie;
enum class TypeToucheDeValidation : uint8_t;

class TFicheGestionProfilsMessagerie : public TKvSkinFormArrondie {
 public:
  static constexpr int LongueurMaxNom = 100;

  explicit TFicheGestionProfilsMessagerie(TWinControl* AParent = nullptr);
  ~TFicheGestionProfilsMessagerie() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  // The form made through the skin manager when one is published, its controls built.
  static std::unique_ptr<TFicheGestionProfilsMessagerie> Nouvelle();

  // The whole dialogue over the service (nothing without one): its profiles fetched, the window
  // shown modally; validated, the changes are sent and the failures shown in one message.
  static void Gerer(bool AModifiable, Ref<IServiceProfilsMessagerie> AService);

  // One unchanged row per profile.
  void Remplir(const TArrayProfilMessagerie& AProfils);
  // With editing: creation, deletion and renaming in the list, the settings open to changes.
  void SetModifiable(bool AValeur);
  bool Modifiable() const { return FModifiable; }

  // The frame's settings into the selected row (unless they are the row's already). False, with
  // the port's message, when the port typed is not one: the row keeps its settings.
  bool ValiderSaisie();
  // The row of that data-row number (from 1, in the list's order) selected, the frame showing it.
  void Selectionner(int ALigne);
  // The selected row's number in the working copy, 0 when none.
  int NumeroSelectionne() const;
  // The row number shown at a data row (from 1), 0 when none.
  int NumeroALaLigne(int ALigne) const;
  // The list rebuilt from the working copy, the selection kept on the same profile.
  void Actualiser();

  // The in-place entry of the name at grid row ARow (the creation row or a profile's), through the
  // list's only column (at most 100 characters).
  void EditerNom(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale);
  // The selected row deleted (remembered for the service unless created here); the frame hidden.
  void SupprimerSelection();

  void BtnValiderClick();

  const TAffichageProfilMessagerie& Affichage() const { return FAffichage; }
  TFrameParametresMessagerie& Frame() const { return *FFrame; }

  TPanel* PanelListe = nullptr;
  TKvSkinListe* ListeProfils = nullptr;
  TPanel* PanelParametres = nullptr;
  TPanel* PanelBoutons = nullptr;
  TKvbsSkinButton* BtnAnnuler = nullptr;
  TKvbsSkinButton* BtnValider = nullptr;

 private:
  void CreerControles();
  void AfficherSelection();

  TAffichageProfilMessagerie FAffichage;
  std::unique_ptr<TFrameParametresMessagerie> FFrame;
  // The row numbers in the list's order.
  std::vector<int> FOrdre;
  bool FModifiable = false;
};

// The menu command "Gérer les profils de messagerie": the dialogue over the profile service of
// interlocutor 8's list, changes allowed.
void GererProfilsMessagerie();
