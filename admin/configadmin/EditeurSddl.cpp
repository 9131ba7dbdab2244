/*
 * Edits an access list in a modal dialog that works on SDDL texts. The constructor parses the text
 * once, keeps what stands before the DACL in FDebut and turns each entry into its own text in
 * FEntrees. Adding and removing change that vector and then call Afficher, which rebuilds the
 * visible list from it. Sddl() joins the two parts again, and Editer compares the result with its
 * input after OK. A position in the visible list is therefore the index in FEntrees.
 */
#include "admin/configadmin/EditeurSddl.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>

#include "application/outils/AdminConfigHttp.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/security/Sddl.h"
#include "platform/vcl/controles/Messages.h"
#include "platform/vcl/standard/Edit.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/ListBox.h"
#include "platform/vcl/standard/Panel.h"

RESOURCESTRING(EditeurSddl_RS_Compte, u"Compte, @groupe ou SID :");
RESOURCESTRING(EditeurSddl_RS_Autoriser, u"Autoriser");
RESOURCESTRING(EditeurSddl_RS_Refuser, u"Refuser");
RESOURCESTRING(EditeurSddl_RS_Supprimer, u"Supprimer");
RESOURCESTRING(EditeurSddl_RS_Ok, u"OK");
RESOURCESTRING(EditeurSddl_RS_Annuler, u"Annuler");
RESOURCESTRING(EditeurSddl_RS_Ecouter, u"Écouter");
RESOURCESTRING(EditeurSddl_RS_Deleguer, u"Déléguer");
RESOURCESTRING(EditeurSddl_RS_EcouterEtDeleguer, u"Écouter et déléguer");
RESOURCESTRING(EditeurSddl_RS_SddlIllisible_S, u"La liste des droits \"%s\" ne peut pas être modifiée ici.");

namespace {

// Writes a mask equal to one generic right as its two-letter code, and another mask as eight
// hexadecimal digits so that a combination keeps its bits: GENERIC_READ with GENERIC_EXECUTE gives
// 0xA0000000.
String TexteMasque(Cardinal AMasque) {
  switch (AMasque) {
    case GENERIC_ALL: return u"GA";
    case GENERIC_READ: return u"GR";
    case GENERIC_WRITE: return u"GW";
    case GENERIC_EXECUTE: return u"GX";
    default: return u"0x" + IntToHex(static_cast<UInt64>(AMasque), 8);
  }
}

// The SID of what was typed: "@group", a user name, or a SID this system reads.
String SidDe(const String& ACompte) {
  const std::string nom = Utf8Encode(ACompte);
  if (nom.empty()) return String();
  // A Unix group or user is written as its number behind the prefix Samba uses: group 100 gives
  // S-1-22-2-100, user 1000 gives S-1-22-1-1000. An empty result means unknown.
  if (nom[0] == '@') {
    const group* g = ::getgrnam(nom.c_str() + 1);
    return g != nullptr ? u"S-1-22-2-" + IntToStr(static_cast<Integer>(g->gr_gid)) : String();
  }
  if (const passwd* p = ::getpwnam(nom.c_str())) return u"S-1-22-1-" + IntToStr(static_cast<Integer>(p->pw_uid));
  DACL_SDDL essai;
  // Neither group nor user: the text is tried as the SID of a throwaway entry and comes back as
  // typed when the parser accepts it. A user of that name wins, being looked up first.
  const String sddl = u"D:(A;;GX;;;" + ACompte + u")";
  return LireDaclSddl(sddl.c_str(), essai) ? ACompte : String();
}

// A panel standing for a push button.
std::unique_ptr<TPanel> Bouton(TWinControl* AParent, const String& ATexte, int AGauche, int AHaut, int ALargeur,
                               TWinControl::TNotifyEvent AClic) {
  auto bouton = std::make_unique<TPanel>(AParent);
  bouton->SetBounds(AGauche, AHaut, ALargeur, 24);
  bouton->SetCaption(ATexte);
  bouton->OnClick = std::move(AClic);
  return bouton;
}

}  // namespace

TypeDroitsEditablesSddl DroitsEditablesReservation() {
  return {{GENERIC_EXECUTE, EditeurSddl_RS_Ecouter},
          {GENERIC_WRITE, EditeurSddl_RS_Deleguer},
          {GENERIC_ALL, EditeurSddl_RS_EcouterEtDeleguer}};
}

TFicheEditeurSddl::TFicheEditeurSddl(const String& ATitre, const TypeDroitsEditablesSddl& ADroits, const String& ASddl)
    : FDroits(ADroits) {
  DACL_SDDL dacl;
  // A null DACL is refused along with unreadable text, because it has no entries to list or write
  // again.
  if (!LireDaclSddl(ASddl.c_str(), dacl) || dacl.Nulle)
    throw Exception(EditeurSddl_RS_SddlIllisible_S, {ASddl});
  const std::size_t d = ASddl.find(u"D:");
  // A text without "D:" is kept whole; "O:BAD:(A;;GX;;;BU)" leaves "O:BA".
  FDebut = d == String::npos ? ASddl : ASddl.substr(0, d);
  FDaclPresente = dacl.Presente;
  // Entries are rewritten from the parsed fields. One that does not apply to the object itself
  // keeps the inherit-only flag, as in "(A;IO;GX;;;SID)".
  for (const ENTREE_SDDL& e : dacl.Entrees)
    FEntrees.push_back(String(u"(") + (e.Refus ? u"D" : u"A") + (e.PourCetObjet ? u";;" : u";IO;") +
                       TexteMasque(e.Masque) + u";;;" + Utf8Decode(e.Sid) + u")");

  SetCaption(ATitre);
  SetBounds(0, 0, 420, 300);
  SetColor(0xF0F0F0);
  Position = TPosition::poOwnerFormCenter;
  FTitre = std::make_unique<TLabel>(this);
  FTitre->SetBounds(8, 8, 0, 0);
  FTitre->SetCaption(ATitre);
  FListe = std::make_unique<TListBox>(this);
  FListe->SetBounds(8, 28, 404, 110);
  FLibelleCompte = std::make_unique<TLabel>(this);
  FLibelleCompte->SetBounds(8, 148, 0, 0);
  FLibelleCompte->SetCaption(EditeurSddl_RS_Compte);
  FCompte = std::make_unique<TEdit>(this);
  FCompte->SetBounds(8, 166, 200, 22);
  FListeDroits = std::make_unique<TListBox>(this);
  FListeDroits->SetBounds(216, 148, 196, 60);
  for (const TypeDroitEditableSddl& droit : FDroits) FListeDroits->Add(droit.Nom);
  if (!FDroits.empty()) FListeDroits->SetItemIndex(0);
  // The typed account is cleared after a success and stays for correction after a refusal.
  const auto ajouter = [this](bool ARefus) {
    if (AjouterEntree(FCompte->Text(), FListeDroits->ItemIndex(), ARefus)) FCompte->Clear();
  };
  FAutoriser = Bouton(this, EditeurSddl_RS_Autoriser, 8, 216, 96, [ajouter](TWinControl*) { ajouter(false); });
  FRefuser = Bouton(this, EditeurSddl_RS_Refuser, 110, 216, 96, [ajouter](TWinControl*) { ajouter(true); });
  FSupprimer = Bouton(this, EditeurSddl_RS_Supprimer, 316, 216, 96,
                      [this](TWinControl*) { SupprimerEntree(FListe->ItemIndex()); });
  FOk = Bouton(this, EditeurSddl_RS_Ok, 236, 266, 84, [this](TWinControl*) { SetModalResult(mrOk); });
  FAnnuler = Bouton(this, EditeurSddl_RS_Annuler, 328, 266, 84, [this](TWinControl*) { SetModalResult(mrCancel); });
  Afficher();
}

TFicheEditeurSddl::~TFicheEditeurSddl() = default;

// An entry that SddlEnClair gives no words for shows as its raw text. The index must be valid, as
// at() throws otherwise.
String TFicheEditeurSddl::LigneEntree(int AIndex) const {
  const String& entree = FEntrees.at(static_cast<std::size_t>(AIndex));
  const String texte = TAdminConfigHttp::SddlEnClair(u"D:" + entree, false);
  return texte.empty() ? entree : texte;
}

void TFicheEditeurSddl::Afficher() {
  // Read before Clear, then capped to the new size: removing the last of three lines moves the
  // selection from 2 to 1, and an emptied list gets -1.
  const int selection = FListe->ItemIndex();
  FListe->Clear();
  for (int i = 0; i < static_cast<int>(FEntrees.size()); ++i) FListe->Add(LigneEntree(i));
  FListe->SetItemIndex(std::min(selection, FListe->Count() - 1));
}

bool TFicheEditeurSddl::AjouterEntree(const String& ACompte, int ADroit, bool ARefus) {
  const String sid = SidDe(ACompte);
  if (sid.empty() || ADroit < 0 || ADroit >= static_cast<int>(FDroits.size())) return false;
  FEntrees.push_back(String(ARefus ? u"(D;;" : u"(A;;") + TexteMasque(FDroits[static_cast<std::size_t>(ADroit)].Masque) +
                     u";;;" + sid + u")");
  // A first entry gives a DACL to a text that had none, so Sddl() must now write it.
  FDaclPresente = true;
  Afficher();
  return true;
}

void TFicheEditeurSddl::SupprimerEntree(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(FEntrees.size())) return;
  FEntrees.erase(FEntrees.begin() + AIndex);
  Afficher();
}

String TFicheEditeurSddl::Sddl() const {
  // No DACL and an empty one differ: removing the last entry still writes "D:", a list that grants
  // nobody access.
  if (!FDaclPresente) return FDebut;
  String texte = FDebut + u"D:";
  for (const String& e : FEntrees) texte += e;
  return texte;
}

bool TEditeurSddl::Editer(TCustomForm* AProprietaire, const String& ATitre, const TypeDroitsEditablesSddl& ADroits,
                          String& ASddl) {
  TFicheEditeurSddl fiche(ATitre, ADroits, ASddl);
  fiche.OwnerForm = AProprietaire;
  if (fiche.ShowModal() != mrOk) return false;
  const String resultat = fiche.Sddl();
  // The comparison is on spelling, so a list that Sddl() writes in another form counts as changed
  // even when no entry was touched.
  if (resultat == ASddl) return false;
  ASddl = resultat;
  return true;
}
