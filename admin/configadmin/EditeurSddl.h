#pragma once
// The editor of an access list (an SDDL text) for the Windows-administration screens: our own
// plain dialog on the standard widgets, listing the entries in words (SddlEnClair), adding an
// allowed or denied right for an account ("name"), a group ("@name") or a SID as written, and
// removing an entry. The owner and group parts of the text are kept as they were; the DACL is
// written again from the entries ("D:" then each "(A;;rights;;;SID)" or "(D;;...)"). Main thread.
#include <memory>
#include <vector>

#include "foundation/support/Types.h"
#include "platform/vcl/controles/Form.h"

class TLabel;
class TListBox;
class TEdit;
class TPanel;

// One right the editor offers: its access mask and the name shown.
struct TypeDroitEditableSddl {
  Cardinal Masque = 0;
  String Nom;
};
using TypeDroitsEditablesSddl = std::vector<TypeDroitEditableSddl>;

// The rights of a URL reservation: listen, delegate, both.
TypeDroitsEditablesSddl DroitsEditablesReservation();

class TFicheEditeurSddl : public TCustomForm {
 public:
  TFicheEditeurSddl(const String& ATitre, const TypeDroitsEditablesSddl& ADroits, const String& ASddl);
  ~TFicheEditeurSddl() override;

  // The DACL's entries as SDDL texts ("(A;;GX;;;BU)"), in order; their lines in words.
  const std::vector<String>& Entrees() const { return FEntrees; }
  String LigneEntree(int AIndex) const;
  // Adds an entry for the account typed (a user name, "@" and a group name, or a SID) with the
  // right of index ADroit; false, with nothing added, when the account or the right is unknown.
  bool AjouterEntree(const String& ACompte, int ADroit, bool ARefus);
  void SupprimerEntree(int AIndex);
  // The text as edited.
  String Sddl() const;

 private:
  void Afficher();
  String FDebut;  // the owner and group parts, kept
  bool FDaclPresente;
  std::vector<String> FEntrees;
  TypeDroitsEditablesSddl FDroits;
  std::unique_ptr<TLabel> FTitre;
  std::unique_ptr<TListBox> FListe;
  std::unique_ptr<TLabel> FLibelleCompte;
  std::unique_ptr<TEdit> FCompte;
  std::unique_ptr<TListBox> FListeDroits;
  std::unique_ptr<TPanel> FAutoriser, FRefuser, FSupprimer, FOk, FAnnuler;
};

class TEditeurSddl {
 public:
  // Runs the editor modally (centred on AProprietaire's form); true when the text changed, ASddl
  // then holding the new text. A text the editor cannot read raises Exception.
  static bool Editer(TCustomForm* AProprietaire, const String& ATitre, const TypeDroitsEditablesSddl& ADroits,
                     String& ASddl);
};
