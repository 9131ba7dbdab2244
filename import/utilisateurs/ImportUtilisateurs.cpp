/*
 * Turns each imported line into one user created or updated in the user base, and describes the
 * table and the preview options around it. In a real run ValiderTuple checks the identification,
 * opens service, table and transaction on first need, finds or creates the user, skips a protected
 * one, and has MettreAJourUtilisateur write the differences. EntreTuples and TerminerImport both
 * end in ValiderLot, which lets go of these handles, so that the next tuple opens them again.
 * InitialiserImport has to run before the first tuple: it clears the handles and settles who may
 * write passwords. A simulation stops after the identification check.
 */
#include "import/utilisateurs/ImportUtilisateurs.h"

#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/parametres/Proprietes.h"
#include "foundation/support/ResourceString.h"
#include "import/noyau/ChampImportString.h"
#include "import/noyau/CorrespondanceImport.h"
#include "store/modele/TransactionBase.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(ImportUtilisateurs_RS_Utilisateurs, u"Utilisateurs");
// Report texts go in pairs, one for a single item and one whose %d takes the count;
// InitialiserImport hands them over in the order added, added in number, modified, modified in
// number.
RESOURCESTRING(ImportUtilisateurs_RS_UnAjoute, u"Un utilisateur a été ajouté");
RESOURCESTRING(ImportUtilisateurs_RS_Ajoutes_D, u"%d utilisateurs ont été ajoutés");
RESOURCESTRING(ImportUtilisateurs_RS_UnModifie, u"Un utilisateur a été modifié");
RESOURCESTRING(ImportUtilisateurs_RS_Modifies_D, u"%d utilisateurs ont été modifiés");
RESOURCESTRING(ImportUtilisateurs_RS_UneErreurCreationCAS, u"Une erreur pendant la création : Id CAS existe déjà");
RESOURCESTRING(ImportUtilisateurs_RS_ErreursCreationCAS_D, u"%d erreurs pendant la création : Id CAS existe déjà");
RESOURCESTRING(ImportUtilisateurs_RS_UneErreurModifCAS, u"Une erreur en modification : Id CAS existe déjà");
RESOURCESTRING(ImportUtilisateurs_RS_ErreursModifCAS_D, u"%d erreurs en modification : Id CAS existe déjà");
// The two refusal reasons go into FRaisonRefus when ValiderTuple turns a line down.
RESOURCESTRING(ImportUtilisateurs_RS_RefusIdentification,
               u"ni identifiant CAS, ni nom d'utilisateur et identifiant de connexion renseignés");
RESOURCESTRING(ImportUtilisateurs_RS_RefusCreation, u"l'utilisateur n'a pas pu être créé");
RESOURCESTRING(ImportUtilisateurs_RS_IdentifiantLDAP, u"Identifiant LDAP");
RESOURCESTRING(ImportUtilisateurs_RS_Civilite, u"Civilité");
RESOURCESTRING(ImportUtilisateurs_RS_Nom, u"Nom d'utilisateur");
RESOURCESTRING(ImportUtilisateurs_RS_Prenom, u"Prénom");
RESOURCESTRING(ImportUtilisateurs_RS_IdentifiantCAS, u"Identifiant CAS");
RESOURCESTRING(ImportUtilisateurs_RS_NouvelIdentifiantCAS, u"Nouvel Identifiant CAS");
RESOURCESTRING(ImportUtilisateurs_RS_Login, u"Identifiant de connexion");
RESOURCESTRING(ImportUtilisateurs_RS_MotDePasse, u"Mot de passe");
RESOURCESTRING(ImportUtilisateurs_RS_Email, u"Adresse EMail");
RESOURCESTRING(ImportUtilisateurs_RS_TelFixe, u"Téléphone fixe");
RESOURCESTRING(ImportUtilisateurs_RS_TelPortable, u"Téléphone mobile");

namespace {

// Keys of the report counters: the texts registered in InitialiserImport and the counts added in
// ValiderTuple meet through these same constants.
constexpr char16_t KEntiteUtilisateurs[] = u"Utilisateurs";
constexpr char16_t KEntiteIdCAS[] = u"IdCAS";
constexpr char16_t KTableUtilisateurs[] = u"Users";

// Makes an importable field and leaves a plain pointer to it in AChamp. The pointer does not own
// the field; it stays good when the unique_ptr is moved into the declared tree, as a move leaves
// the object where it is.
template <class T>
std::unique_ptr<T> Champ(const char16_t* ANom, T*& AChamp) {
  auto c = std::make_unique<T>(ANom, false);
  AChamp = c.get();
  return c;
}

// Built with push_back because an initializer list can only be copied from, and unique_ptr cannot
// be copied.
TListeChampsImportExport Liste(std::unique_ptr<TChampImportExport> A, std::unique_ptr<TChampImportExport> B) {
  TListeChampsImportExport l;
  l.push_back(std::move(A));
  l.push_back(std::move(B));
  return l;
}

bool AUneValeur(const TChampImportString* AChamp) { return AChamp->ValeurEstRenseignee(); }

}  // namespace

// -- TImportUtilisateurs ------------------------------------------------------------------------

void TImportUtilisateurs::DeclarerChamps() {
  // Identification is a choice nested in the field tree: either CAS alone, or the group IDetNOM
  // made of Login and Nom. ValiderTuple tests the same alternative by hand on the values.
  auto idEtNom = std::make_unique<TChampImportExport>(
      u"IDetNOM", false, Liste(Champ<TChampImportString>(u"Login", FLogin), Champ<TChampImportString>(u"Nom", FNom)));
  DeclarerChamp(std::make_unique<TChampImportExport>(u"CASouNOM", true,
                                                     Liste(Champ<TChampImportString>(u"CAS", FIdCAS), std::move(idEtNom))));
  DeclarerChamp(Champ<TChampImportString>(u"IDLDAP", FIdentLDAP));
  DeclarerChamp(Champ<TChampImportString>(u"Civ", FCiv));
  DeclarerChamp(Champ<TChampImportString>(u"Prenom", FPreNom));
  DeclarerChamp(Champ<TChampImportString>(u"NewCAS", FNewCAS));
  DeclarerChamp(Champ<TChampImportString>(u"Pwd", FPwd));
  DeclarerChamp(Champ<TChampImportString>(u"Mail", FEmail));
  DeclarerChamp(Champ<TChampImportTelephone>(u"Fixe", FFixe));
  DeclarerChamp(Champ<TChampImportTelephone>(u"Port", FPort));
}

void TImportUtilisateurs::InitialiserImport(TCorrespondanceImport& ACorresp) {
  TImportAvecRapport::InitialiserImport(ACorresp);
  InitialiserTexteRapport({{KEntiteUtilisateurs, &ImportUtilisateurs_RS_UnAjoute, &ImportUtilisateurs_RS_Ajoutes_D,
                            &ImportUtilisateurs_RS_UnModifie, &ImportUtilisateurs_RS_Modifies_D},
                           {KEntiteIdCAS, &ImportUtilisateurs_RS_UneErreurCreationCAS, &ImportUtilisateurs_RS_ErreursCreationCAS_D,
                            &ImportUtilisateurs_RS_UneErreurModifCAS, &ImportUtilisateurs_RS_ErreursModifCAS_D}});
  // Cleared so that the first tuple of this run looks the base up afresh instead of using what an
  // earlier run left.
  FService = nullptr;
  FTable = nullptr;
  // The first batch is timed from here, not from its first write.
  FDebutLot = std::chrono::steady_clock::now();
  // The right to write passwords comes from who runs the import, never from the data.
  Ref<IGestionUtilisateurConnecte> connecte;
  // False when no connected user can be obtained; passwords in the data are then ignored and the
  // other fields still imported.
  FParSuperviseur = EssayerObtenirIGestionUtilisateurConnecte(connecte) && connecte && connecte->EstSuperUtilisateur();
}

void TImportUtilisateurs::VerifierIdentification(Integer ANumeroLigne, TCorrespondanceImport& ACorresp,
                                                 const TypeHandlerImportExport& AHandlerErreur) {
  if (!AHandlerErreur) return;
  const Integer rang = ANumeroLigne - 1;
  const bool casAssocie = ACorresp.EstAssocie(FIdCAS);
  if (ANumeroLigne == 1 && !casAssocie) {
    const bool nomAssocie = ACorresp.EstAssocie(FNom);
    const bool loginAssocie = ACorresp.EstAssocie(FLogin);
    if (nomAssocie && loginAssocie) {
      if (!AUneValeur(FNom)) AHandlerErreur(CVIE_ChampObligatoire, FNom, nullptr, rang, {});
      else if (!AUneValeur(FLogin)) AHandlerErreur(CVIE_ChampObligatoire, FLogin, nullptr, rang, {});
    } else {
      // Lists the paths still to be mapped. With Login mapped but neither CAS nor Nom, the list
      // holds the CAS and Nom paths; CAS comes first since it would be enough alone.
      std::vector<String> chemins{FIdCAS->GetPath()};
      if (!nomAssocie) chemins.push_back(FNom->GetPath());
      if (!loginAssocie) chemins.push_back(FLogin->GetPath());
      AHandlerErreur(CVIE_IdentificationNonAssociee, FIdCAS, nullptr, rang, chemins);
    }
  }
  // An empty CAS is an error only if the other way is closed too: with both Nom and Login filled
  // the line can still be identified.
  if (casAssocie && !AUneValeur(FIdCAS) && !(AUneValeur(FNom) && AUneValeur(FLogin)))
    AHandlerErreur(CVIE_ChampObligatoire, FIdCAS, nullptr, rang, {});
}

// Returns true when the line was handled, false when it is refused or skipped. A refusal sets
// FRaisonRefus; a protected user adds to FNbLigneIgnoree instead and sets no reason.
bool TImportUtilisateurs::ValiderTuple(Integer ANumeroLigne, TCorrespondanceImport& ACorresp,
                                       const TypeHandlerImportExport& AHandlerErreur) {
  // A simulation leaves before the service or a transaction is opened, so the preview cannot write
  // to the base.
  if (FEnSimulation) {
    VerifierIdentification(ANumeroLigne, ACorresp, AHandlerErreur);
    return true;
  }
  // A way of identifying counts only when its fields are both mapped and filled; a line with CAS
  // empty but Nom and Login complete goes on.
  if (!(ACorresp.EstAssocie(FIdCAS) && AUneValeur(FIdCAS)) &&
      !(ACorresp.EstAssocie(FNom) && ACorresp.EstAssocie(FLogin) && AUneValeur(FNom) && AUneValeur(FLogin))) {
    FRaisonRefus = ImportUtilisateurs_RS_RefusIdentification.Texte();
    return false;
  }
  // Opened at the first usable line, and again after each ValiderLot, which sets FService back to
  // null. The transaction is created before any change, so that the writes of the batch fall
  // inside it.
  if (!FService) {
    TBaseXiUTI* base = GetBaseXiUTI();
    ObtenirIServiceUtilisateur(base, FService);
    FTable = GetXiUtilisateur();
    FTransaction = base->CreerTransaction(false);
  }
  bool cree = false;
  // From here 0 means no user. It happens for a line with only a CAS identifier that nobody holds:
  // there is no name or login to create one from.
  const Cardinal numero = TrouverOuCreerUtilisateur(cree);
  if (numero == 0) {
    FRaisonRefus = ImportUtilisateurs_RS_RefusCreation.Texte();
    return false;
  }
  // Must stay ahead of the counters and of the update: a CAS identifier or a login can lead
  // straight to the supervisor or the guest.
  if (EstProtege(numero)) {
    ++FNbLigneIgnoree;
    return false;
  }
  // A new user counts as one addition only. Its mail or phone is written by the update below and
  // sets modifie, but the test on cree keeps it out of the modifications.
  if (cree) AjouterCreationEntite(KEntiteUtilisateurs, true);
  bool modifie = false, erreurCAS = false;
  MettreAJourUtilisateur(numero, modifie, erreurCAS);
  if (!cree && modifie) AjouterModificationEntite(KEntiteUtilisateurs, true);
  // A CAS conflict does not undo the line: the user stays added or modified with its other fields,
  // and the conflict is counted apart under IdCAS.
  if (erreurCAS) {
    if (cree) AjouterCreationEntite(KEntiteIdCAS, false);
    else AjouterModificationEntite(KEntiteIdCAS, false);
  }
  return true;
}

// Commits what the last batch still holds, as EntreTuples only commits those that reached
// FDureeLot.
void TImportUtilisateurs::TerminerImport() { ValiderLot(); }

// The members are emptied before Valider is called, so that if it throws, no later tuple goes on
// with the service or table of the ended batch. With no transaction open, as after a simulation,
// it does nothing.
void TImportUtilisateurs::ValiderLot() {
  Ref<ITransactionBase> transaction = std::move(FTransaction);
  FService = nullptr;
  FTable = nullptr;
  if (transaction) transaction->Valider();
}

// Returns false to stop the run. The time is looked at between tuples only, so with the default 50
// ms a batch at 49 ms takes one more tuple and may end a little late.
bool TImportUtilisateurs::EntreTuples(Integer) {
  if (!FEntreLots || FEnSimulation) return true;
  if (std::chrono::steady_clock::now() - FDebutLot < FDureeLot) return true;
  // Committed before the callback, because other code may use the base while FEntreLots runs.
  ValiderLot();
  const bool continuer = FEntreLots();
  // Restarted after the callback, so that time spent there is not charged to the next batch.
  FDebutLot = std::chrono::steady_clock::now();
  return continuer;
}

// Number of the user holding this CAS identifier, or 0. Only the indexed field of the key record
// is filled. FTable must be open, hence calls only after ValiderTuple has set it.
Cardinal TImportUtilisateurs::TitulaireCAS(const String& AIdentifiantCAS) const {
  TypeUtilisateur cle{};
  cle.IdentifiantCAS = AIdentifiantCAS;
  return TXiUtilisateur::ChercherParCle(FTable->IndexIdentifiantCAS(), cle);
}

// Two tests: the two reserved numbers, then the kind stored in the record, which also covers other
// users of those kinds. A number with no record is not protected.
bool TImportUtilisateurs::EstProtege(Cardinal ANumero) const {
  if (ANumero == FTable->NumeroSuperviseur() || ANumero == FTable->NumeroInvite()) return true;
  TypeUtilisateur u{};
  return FTable->LireArticleSiExiste(ANumero, u) && (u.GenreUtilisateur == GU_SuperUtilisateur || u.GenreUtilisateur == GU_Invite);
}

// CAS goes first and decides alone: when it finds a holder, login and surname are not compared. An
// unknown CAS falls through to login and surname, and then to creation.
Cardinal TImportUtilisateurs::TrouverOuCreerUtilisateur(bool& ACree) {
  ACree = false;
  if (AUneValeur(FIdCAS))
    if (const Cardinal n = TitulaireCAS(FIdCAS->FVal); n != 0) return n;
  const String& nom = FNom->FVal;
  const String& login = FLogin->FVal;
  // Creation needs both, and so does the search by login; the caller turns this 0 into a refusal.
  if (nom.empty() || login.empty()) return 0;
  if (const Cardinal n = FTable->ChercherParLogin(login); n != 0) {
    // The login of the supervisor or of the guest names them whatever the surname: the line is
    // theirs, and is skipped.
    if (EstProtege(n)) return n;
    // The login alone is not enough for an ordinary user: with another surname the record is not
    // taken as a match, and the line goes on to creation.
    TypeUtilisateur u{};
    if (FTable->LireArticleSiExiste(n, u) && u.Nom == nom) return n;
  }
  Cardinal numero = 0;
  // Creer reports the new number through its last argument. It is preset to 0, and ACree follows
  // from it, so a creation that gives no number is treated as failed.
  FService->Creer(String(), nom, FPreNom->FVal, TypeLoginChiffre::DepuisTexte(login), GU_Standard, numero);
  ACree = numero != 0;
  if (ACree) ModifierAdminPotentielUtilisateur(numero, false);
  return numero;
}

void TImportUtilisateurs::MettreAJourUtilisateur(Cardinal ANumero, bool& AModifie, bool& AErreurCAS) {
  // One reading serves all comparisons below: they are made against the user as it was before this
  // line, whatever the service writes meanwhile.
  const TypeUtilisateur u = FTable->LireArticle(ANumero);
  // True when the field has a value other than the stored one, and then marks the user as
  // modified. An empty field is no change, so an import cannot erase a value by leaving it blank.
  const auto change = [&](const TChampImportString* AChamp, const String& AStocke) {
    const bool c = AUneValeur(AChamp) && AChamp->FVal != AStocke;
    if (c) AModifie = true;
    return c;
  };
  if (change(FNom, u.Nom)) FService->ModifierNom(ANumero, FNom->FVal);
  // The stored login is kept enciphered; EstVide is asked first, so that an absent one compares as
  // an empty text and is not read.
  if (change(FLogin, u.LoginUtilisateur.EstVide() ? String() : u.LoginUtilisateur.GetValeur()))
    FService->ModifierLogin(ANumero, TypeLoginChiffre::DepuisTexte(FLogin->FVal));
  if (change(FCiv, u.Civilite)) FService->ModifierCivilite(ANumero, FCiv->FVal);
  if (change(FPreNom, u.Prenom)) FService->ModifierPrenom(ANumero, FPreNom->FVal);
  // Errors of the CAS changes are caught here and become a counted conflict, so the run goes on
  // with the next field. The calls outside this block let theirs through.
  try {
    // NewCAS replaces whatever identifier the user has, CAS only fills a missing one. A user found
    // by login with no identifier takes the line's A12; one who already has B7 keeps it unless
    // NewCAS is filled.
    if (AUneValeur(FNewCAS) && FNewCAS->FVal != u.IdentifiantCAS) {
      if (TitulaireCAS(FNewCAS->FVal) != 0) {
        AErreurCAS = true;
      } else {
        // A filled identifier goes through empty before it takes the new value; a missing one is
        // set directly.
        if (!u.IdentifiantCAS.empty()) FService->ModifierIdentifiantCAS(ANumero, String());
        FService->ModifierIdentifiantCAS(ANumero, FNewCAS->FVal);
        AModifie = true;
      }
    } else if (AUneValeur(FIdCAS) && u.IdentifiantCAS.empty()) {
      if (TitulaireCAS(FIdCAS->FVal) != 0) {
        AErreurCAS = true;
      } else {
        FService->ModifierIdentifiantCAS(ANumero, FIdCAS->FVal);
        AModifie = true;
      }
    }
  } catch (const Exception&) {
    AErreurCAS = true;
  }
  if (change(FIdentLDAP, u.IdentifiantLDAP)) FService->ModifierIdentifiantLDAP(ANumero, FIdentLDAP->FVal);
  // Only the supervisor sets passwords through an import; a stored value that cannot be read is
  // replaced.
  if (FParSuperviseur && AUneValeur(FPwd)) {
    bool egal = false;
    try {
      // Left false when nothing is stored or the reading throws, which leads to a write.
      egal = !u.MotDePasse.EstVide() && u.MotDePasse.GetValeur() == FPwd->FVal;
    } catch (const Exception&) {
    }
    // An identical password is neither written again nor counted, so the same import run twice
    // does not report it as a modification.
    if (!egal) {
      FService->ModifierMotDePasse(ANumero, TypeMotDePasseChiffre::DepuisTexte(FPwd->FVal));
      AModifie = true;
    }
  }
  if (change(FEmail, u.Email)) FService->ModifierEmail(ANumero, FEmail->FVal);
  if (change(FFixe, u.NumTelephoneFixe)) FService->ModifierTelephoneFixe(ANumero, FFixe->FVal);
  if (change(FPort, u.NumTelephonePortable)) FService->ModifierTelephonePortable(ANumero, FPort->FVal);
}

// -- TViewImportBaseUtilisateurs ----------------------------------------------------------------

void TViewImportBaseUtilisateurs::DeclarerTables() {
  // The column keys are spelled as the field names in DeclarerChamps and have to change together
  // with them; the order here is independent of the order there.
  AjouterDescriptionTable(KTableUtilisateurs, ImportUtilisateurs_RS_Utilisateurs.Texte(), String(),
                          {{u"IDLDAP", &ImportUtilisateurs_RS_IdentifiantLDAP, 255},
                           {u"Civ", &ImportUtilisateurs_RS_Civilite, 255},
                           {u"Nom", &ImportUtilisateurs_RS_Nom, 255},
                           {u"Prenom", &ImportUtilisateurs_RS_Prenom, 255},
                           {u"CAS", &ImportUtilisateurs_RS_IdentifiantCAS, 80},
                           {u"NewCAS", &ImportUtilisateurs_RS_NouvelIdentifiantCAS, 80},
                           {u"Login", &ImportUtilisateurs_RS_Login, 255},
                           {u"Pwd", &ImportUtilisateurs_RS_MotDePasse, 255},
                           {u"Mail", &ImportUtilisateurs_RS_Email, 255},
                           {u"Fixe", &ImportUtilisateurs_RS_TelFixe, 20},
                           {u"Port", &ImportUtilisateurs_RS_TelPortable, 20}},
                          ClasseImport<TImportUtilisateurs>());
}

// A table with no saved part, or one that is not a sub-tree, gets an empty mapping, so that the
// mapping of a format read earlier does not linger.
void TViewImportBaseUtilisateurs::LireOptions(const TProprietes& AProprietes, TCorrespondanceImport* ACorresp) {
  if (!FViewTable || ACorresp == nullptr) return;
  const String nomRef = GetNomRefTableCourante();
  if (!AProprietes.ProprieteExiste(nomRef) || AProprietes.GetAvecException(nomRef).TypeProp != TProprietes::tvProprietes) {
    ACorresp->Vider();
    return;
  }
  FViewTable->FTable->ChargerCorrespondance(*ACorresp, AProprietes.GetAvecException(nomRef).AsProprietes());
}

// With no mapping given, an empty sub-tree still replaces the stored one; LireOptions reads it
// back as a sub-tree, not as an absent part.
void TViewImportBaseUtilisateurs::EcrireOptions(TProprietes& AProprietes, const TCorrespondanceImport* ACorresp) {
  if (!FViewTable) return;
  auto table = std::make_unique<TProprietes>();
  if (ACorresp != nullptr) ACorresp->Sauvegarder(*table);
  AProprietes.Affecter(GetNomRefTableCourante(), std::move(table));
}

// -- TViewImportSimulationUtilisateurs ----------------------------------------------------------

TViewImportSimulationUtilisateurs::TViewImportSimulationUtilisateurs() : TViewImportSimulation(tsiTexteAvecSeparateur) {
  // Has to be a TOptionsFormatImportSV: GetOptionsFormatSV casts to it without checking.
  FOptionsFormat = std::make_unique<TOptionsFormatImportSV>();
}

TOptionsFormatImportSV& TViewImportSimulationUtilisateurs::GetOptionsFormatSV() const {
  return static_cast<TOptionsFormatImportSV&>(*FOptionsFormat);
}

// Both levels read the same tree, the general preview settings first and the text options after;
// EcrireOptions keeps that order.
void TViewImportSimulationUtilisateurs::LireOptions(const TProprietes& AProprietes) {
  TViewImportSimulation::LireOptions(AProprietes);
  GetOptionsFormatSV().LireOptions(AProprietes);
}

void TViewImportSimulationUtilisateurs::EcrireOptions(TProprietes& AProprietes) const {
  TViewImportSimulation::EcrireOptions(AProprietes);
  GetOptionsFormatSV().EcrireOptions(AProprietes);
}
