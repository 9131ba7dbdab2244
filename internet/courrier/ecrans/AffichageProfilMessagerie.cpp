/*
 * Holds an editable list of messaging profiles and turns the edits into calls to the profile
 * service. A row's status and the list of deleted identifiers record what is pending; the created
 * status wins over the modified one, so a new profile is sent once with its final contents. Row
 * numbers come from a counter that Remplir does not reset, so a number kept from an earlier
 * filling finds no row. Envoyer changes nothing here: calling it again would send the same work
 * again.
 */
#include "internet/courrier/ecrans/AffichageProfilMessagerie.h"

#include <algorithm>

#include "application/messagerie/ServiceProfilsMessagerie.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "internet/courrier/ecrans/ControlesEcransCourrier.h"

RESOURCESTRING(FicheGestionProfilsMessagerie_RS_ErreurModificationProfil, u"%d échec(s)");

namespace {

// Login and password compared as typed (exact mode), never raising; one never set is the empty one
// the frame reads back.
template <class T>
bool MemeSecret(const T& A, const T& B) {
  // Settles the cases where a text is missing: two missing ones are equal, a missing one differs
  // from a present one. The comparison below is thus reached with two texts.
  if (TypeParametresSmtp::SansTexte(A) || TypeParametresSmtp::SansTexte(B))
    return TypeParametresSmtp::SansTexte(A) && TypeParametresSmtp::SansTexte(B);
  return T::ComparerPourIndex(A, B, 0) == 0;
}

// Sender name, addresses and copy options are not compared, so a difference in those alone does
// not mark a row. A server field added to the settings must be added here too, or ValiderSaisie
// would drop a change made to it alone.
bool MemesParametresServeur(const TypeParametresSmtp& A, const TypeParametresSmtp& B) {
  return A.NomServeur == B.NomServeur && A.PortTcpServeur == B.PortTcpServeur &&
         A.AvecAuthentification == B.AvecAuthentification && MemeSecret(A.Identifiant, B.Identifiant) &&
         MemeSecret(A.MotDePasse, B.MotDePasse) && A.TLSImplicite == B.TLSImplicite &&
         A.IgnorerStartTls == B.IgnorerStartTls && A.TimeOut == B.TimeOut;
}

}  // namespace

void TAffichageProfilMessagerie::Remplir(const TArrayProfilMessagerie& AProfils) {
  FLignes.clear();
  FSupprimes.clear();
  for (const TypeProfilMessagerie& profil : AProfils) {
    // The service keeps names unique; a second one of a name could not be shown apart.
    if (profil.Nom.empty() || NomPris(profil.Nom, 0)) continue;
    // The increment comes first, so numbers start at 1 and 0 stays free to mean no row.
    FLignes.push_back({++FDernierNumero, {profil, SMP_NonModifie}});
  }
}

int TAffichageProfilMessagerie::Creer(const String& ANom) {
  if (ANom.empty() || NomPris(ANom, 0)) return 0;
  TypeAffProfilMessagerie aff;
  aff.Profil.Nom = ANom;
  aff.Profil.Parametres = ParametresSmtpParDefaut();
  aff.Statut = SMP_Cree;
  FLignes.push_back({++FDernierNumero, std::move(aff)});
  return FDernierNumero;
}

bool TAffichageProfilMessagerie::Renommer(int ANumero, const String& ANom) {
  TLigne* ligne = Trouver(ANumero);
  if (ligne == nullptr || ANom.empty() || NomPris(ANom, ANumero)) return false;
  // The same spelling is accepted without marking the row. A change of case alone, "Paul" to
  // "PAUL", goes on and marks it, since NomPris leaves this row out.
  if (ligne->Aff.Profil.Nom == ANom) return true;
  ligne->Aff.Profil.Nom = ANom;
  // A created row is unknown to the service and has to be added, not modified, whatever happens to
  // it before the sending.
  if (ligne->Aff.Statut != SMP_Cree) ligne->Aff.Statut = SMP_Modifie;
  return true;
}

void TAffichageProfilMessagerie::Supprimer(int ANumero) {
  const auto it = std::find_if(FLignes.begin(), FLignes.end(), [&](const TLigne& L) { return L.Numero == ANumero; });
  if (it == FLignes.end()) return;
  // The identifier is copied before the erase, which destroys the row.
  if (it->Aff.Statut != SMP_Cree) FSupprimes.push_back(it->Aff.Profil.Identifiant);
  FLignes.erase(it);
}

void TAffichageProfilMessagerie::ValiderSaisie(int ANumero, const TypeParametresSmtp& AParametres) {
  TLigne* ligne = Trouver(ANumero);
  // Equal settings leave the status alone, so merely looking at a profile sends nothing.
  if (ligne == nullptr || MemesParametresServeur(ligne->Aff.Profil.Parametres, AParametres)) return;
  ligne->Aff.Profil.Parametres = AParametres;
  if (ligne->Aff.Statut != SMP_Cree) ligne->Aff.Statut = SMP_Modifie;
}

// The pointer leads into the vector of rows: adding or removing a row can make it invalid, so it
// should not be kept across such a call.
const TypeAffProfilMessagerie* TAffichageProfilMessagerie::Ligne(int ANumero) const {
  for (const TLigne& ligne : FLignes)
    if (ligne.Numero == ANumero) return &ligne.Aff;
  return nullptr;
}

std::vector<int> TAffichageProfilMessagerie::NumerosParNom() const {
  std::vector<const TLigne*> lignes;
  for (const TLigne& ligne : FLignes) lignes.push_back(&ligne);
  // Pointers are sorted rather than the rows, which keeps FLignes in number order for Envoyer.
  std::stable_sort(lignes.begin(), lignes.end(),
                   [](const TLigne* A, const TLigne* B) { return AnsiCompareText(A->Aff.Profil.Nom, B->Aff.Profil.Nom) < 0; });
  std::vector<int> numeros;
  for (const TLigne* ligne : lignes) numeros.push_back(ligne->Numero);
  return numeros;
}

std::vector<String> TAffichageProfilMessagerie::Envoyer(IServiceProfilsMessagerie& AService) const {
  std::vector<String> echecs;
  // Deletions in their order; the first failure stops them.
  for (const String& identifiant : FSupprimes) {
    try {
      AService.SupprimerProfil(identifiant);
    } catch (const std::exception& e) {
      echecs.push_back(ecrans_courrier::TexteException(e));
      // Leaves the deletion loop alone; the creations and modifications below are still sent.
      break;
    }
  }
  for (const TLigne& ligne : FLignes) {
    // The try is inside the loop, so a refused row does not hold back the next ones. An unmodified
    // row makes no call.
    try {
      if (ligne.Aff.Statut == SMP_Cree)
        AService.AjouterProfil(ligne.Aff.Profil);
      else if (ligne.Aff.Statut == SMP_Modifie)
        AService.ModifierProfil(ligne.Aff.Profil.Identifiant, ligne.Aff.Profil);
    } catch (const std::exception& e) {
      echecs.push_back(ecrans_courrier::TexteException(e));
    }
  }
  return echecs;
}

TAffichageProfilMessagerie::TLigne* TAffichageProfilMessagerie::Trouver(int ANumero) {
  for (TLigne& ligne : FLignes)
    if (ligne.Numero == ANumero) return &ligne;
  return nullptr;
}

// AExclu is the row being renamed, which may keep its own name; 0 matches no row number and so
// excludes none.
bool TAffichageProfilMessagerie::NomPris(const String& ANom, int AExclu) const {
  return std::any_of(FLignes.begin(), FLignes.end(),
                     [&](const TLigne& L) { return L.Numero != AExclu && AnsiCompareText(L.Aff.Profil.Nom, ANom) == 0; });
}

String MessageEchecsProfils(const std::vector<String>& AEchecs) {
  String message = Format(FicheGestionProfilsMessagerie_RS_ErreurModificationProfil.Texte(), {static_cast<Integer>(AEchecs.size())});
  // Two failures give "2 échec(s)" followed by two lines, in the order Envoyer met them.
  for (const String& echec : AEchecs) message += u"\r\n" + echec;
  return message;
}
