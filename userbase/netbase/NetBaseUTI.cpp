/*
 * Keeps the user base's file in step with its tables. Transactions count the changes of each table
 * and gather their serialised sections; the outermost one hands them to EnregistrerCommit while
 * preparing, which appends them to the journal or writes the whole file. The choice rests on two
 * pieces of state, FVersionsDurables (table versions at the last save) and FFichierCourant (layout
 * of the file), so each successful save or read must bring them up to date. Reading picks the
 * table classes from the file's version, then moves the base to the current one.
 */
#include "userbase/netbase/NetBaseUTI.h"

#include <algorithm>

#include "foundation/objets/EcritureJournalEvenements.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/ResourceString.h"
#include "store/netbase/NetDonneeNotification.h"
#include "userbase/netbase/NetXiBaseUtilisateurs.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(NetBaseUTI_RS_VersionUlterieure, u"Lecture de base ultérieure impossible");
RESOURCESTRING(NetBaseUTI_RS_CategorieBase, u"Base");
RESOURCESTRING(NetBaseUTI_RS_PrioriteErreur, u"Anomalie");
RESOURCESTRING(NetBaseUTI_RS_EchecEnregistrement, u"Erreur enregistrement de la base utilisateurs");

// --- transactions

TNetTransactionBaseUTI::TNetTransactionBaseUTI(TNetBaseUTI* ABase, bool ASimulation, TBaseXi* AModele)
    : TNetTransaction(ABase, ASimulation, AModele), FBaseUTI(ABase) {}

// Changes are counted even without sections. FDecrite is not set back to true here or on rollback,
// so one undescribed change marks the transaction until its end.
void TNetTransactionBaseUTI::NoterChangements(TNetXi* ADonnee, std::uint64_t ANombre, const TBytes* ASections) {
  FChangements[ADonnee] += ANombre;
  if (ASections != nullptr)
    FSections.insert(FSections.end(), ASections->begin(), ASections->end());
  else
    FDecrite = false;
}

void TNetTransactionBaseUTI::EtapePreparer() {
  TNetTransaction::EtapePreparer();
  // Saved before anything is committed. A base without a file open for writing (a temporary
  // pair) has nothing to write.
  if (!GetTransactionParente() && !EstSimulation() && FBaseUTI->OuverteEnEcriture()) {
    FBaseUTI->EnregistrerCommit(*this);
    // Reached only if the save did not raise; EtapeValider relies on it to know that the file
    // needs nothing more.
    FBaseEcrite = true;
  }
}

void TNetTransactionBaseUTI::EtapeValider() {
  // An inner transaction's changes are its parent's now.
  if (auto* parente = dynamic_cast<TNetTransactionBaseUTI*>(GetTransactionParente().get())) {
    // Counts add up per table: 2 changes in the parent and 3 in the inner transaction make 5. The
    // inner sections go after those the parent already has, and one undescribed change makes the
    // parent undescribed too.
    for (const auto& [donnee, nombre] : FChangements) parente->FChangements[donnee] += nombre;
    parente->FSections.insert(parente->FSections.end(), FSections.begin(), FSections.end());
    parente->FDecrite = parente->FDecrite && FDecrite;
  }
  FChangements.clear();
  FSections.clear();
  // The file already holds every change of the commit: its commands go to the broadcaster only.
  struct TDejaEcrit {
    TNetBaseUTI* Base;
    ~TDejaEcrit() { Base->FCommitDejaEcrit = false; }
  } dejaEcrit{FBaseUTI};
  // The flag sits on the base because EcrireCommandesFichier, which tests it, is a method of the
  // base. The guard above clears it even when the inherited step raises; left set, it would keep
  // later commands out of the file.
  FBaseUTI->FCommitDejaEcrit = FBaseEcrite;
  TNetTransaction::EtapeValider();
}

void TNetTransactionBaseUTI::EtapeAnnuler() {
  TNetTransaction::EtapeAnnuler();
  FChangements.clear();
  FSections.clear();
}

// --- the base

TNetBaseUTI::TNetBaseUTI(Ref<IPersonnalisationNetBase> APersonnalisation, TBaseXiUTI* AModele, Cardinal AEtat)
    : TNetBasePersonnalisee(std::move(APersonnalisation), AEtat), FBaseUTI(AModele) {}

void TNetBaseUTI::AfterConstruction() {
  TNetBasePersonnalisee::AfterConstruction();
  GetFichierNetBase()->ActiverJournal();
  DefinirProduitEtVersion(4, 2, 0);
  SetBaseXi(FBaseUTI);
}

TNetBaseUTI::~TNetBaseUTI() { OublierNetDonnees(); }

void TNetBaseUTI::DefinirProduitEtVersion(Byte AProduit, Cardinal ASousVersion, Word AProduitsAcceptes) {
  // The sub-version is stored as one byte, so it must stay within 0 to 255: 300 would become 44.
  FVersionBase = TypeVersion({4, 0, 0, static_cast<Byte>(ASousVersion)});
  FProduit = AProduit;
  FProduitsAcceptes = AProduitsAcceptes;
  SetVersionApplication(FVersionBase);
  SetVersion(FVersionBase, false);
}

bool TNetBaseUTI::EstGenreAutorise(Byte AProduit) {
  const bool autorise = GenreProduitAutorise(AProduit, FProduit, FProduitsAcceptes);
  // A refusal stays noted until OublierRefus; a later accepted product does not clear it.
  if (!autorise) FRefus = true;
  return autorise;
}

Integer TNetBaseUTI::VerifierVersionLisible(Integer ACode, TNetFormatterClass AClasse, const TypeVersion& AVersion,
                                            Byte AProduit, String& AMessage) {
  // A file of a later version is refused, whatever else is found; every older one is read (the
  // oldest layouts read all versions before 3.0.1).
  if (!AVersion.Numeros.empty() && TypeVersion::Comparer(AVersion, FVersionBase) > 0) {
    AMessage = NetBaseUTI_RS_VersionUlterieure.Texte();
    FRefus = true;
    return -1;
  }
  const Integer r = TNetBasePersonnalisee::VerifierVersionLisible(ACode, AClasse, AVersion, AProduit, AMessage);
  // The inherited 0 is replaced by 1; its other results pass through unchanged.
  return r == 0 ? 1 : r;
}

Ref<ITransactionBase> TNetBaseUTI::CreerTransaction(bool ASimulation) {
  return Ref<ITransactionBase>(
      static_cast<TTransactionBaseMemoire*>(::Creer<TNetTransactionBaseUTI>(this, SimulationImposee(ASimulation), GetBaseXi())));
}

TNetBase* TNetBaseUTI::CreerBaseVide(Cardinal AEtat) {
  return ::Creer<TNetBaseUTI>(Personnalisation(), FBaseUTI, AEtat);
}

void TNetBaseUTI::CreerNetDonnees() {
  TNetBasePersonnalisee::CreerNetDonnees();
  const TypeVersion version = GetVersion();
  // A base with no version yet is older than nothing, so it gets the current layouts.
  const auto avant = [&](std::initializer_list<Byte> ANumeros) {
    return !version.Numeros.empty() && TypeVersion::Comparer(version, TypeVersion(ANumeros)) < 0;
  };
  CreerNetTable<TNetBrisquelUTI>(u"Brisquel", FBaseUTI->XiBrisquel());
  // Profiles and data servers of an old file are two network tables over the same model table.
  if (avant({4})) CreerNetTable<TNetProfilServeurAvant_4_0_0>(u"ProfilServeur", FBaseUTI->XiServeursDonnees());
  TNetXiBaseUtilisateurs* serveurs = CreerNetTable<TNetServeurDonnees>(u"ServeurDonnees", FBaseUTI->XiServeursDonnees());
  CreerNetTable<TNetServeurSecondaire>(u"ServeurSecondaire", FBaseUTI->XiServeursSecondaires());
  // The first layout whose version the file is below; the current one otherwise.
  TNetXiBaseUtilisateurs* utilisateurs;
  if (avant({3, 0, 1}))
    utilisateurs = CreerNetTable<TNetUtilisateurAvant_3_0_1>(u"Utilisateur", FBaseUTI->XiUtilisateurs());
  else if (avant({3, 0, 2}))
    utilisateurs = CreerNetTable<TNetUtilisateurAvant_3_0_2>(u"Utilisateur", FBaseUTI->XiUtilisateurs());
  else if (avant({3, 0, 3}))
    utilisateurs = CreerNetTable<TNetUtilisateurAvant_3_0_3>(u"Utilisateur", FBaseUTI->XiUtilisateurs());
  else
    utilisateurs = CreerNetTable<TNetUtilisateur>(u"Utilisateur", FBaseUTI->XiUtilisateurs());
  // Groups changed layout at other versions than users, so the two choices are separate: a 3.0.3
  // file takes the current user layout but the group layout of before 4.0.0.
  TNetXiBaseUtilisateurs* groupes;
  if (avant({3, 0, 1}))
    groupes = CreerNetTable<TNetGroupeUtilisateursAvant_3_0_1>(u"GroupeUtilisateurs", FBaseUTI->XiGroupes());
  else if (avant({3, 0, 2}))
    groupes = CreerNetTable<TNetGroupeUtilisateursAvant_3_0_2>(u"GroupeUtilisateurs", FBaseUTI->XiGroupes());
  else if (avant({4, 0, 0}))
    groupes = CreerNetTable<TNetGroupeUtilisateursAvant_4_0_0>(u"GroupeUtilisateurs", FBaseUTI->XiGroupes());
  else
    groupes = CreerNetTable<TNetGroupeUtilisateurs>(u"GroupeUtilisateurs", FBaseUTI->XiGroupes());
  TNetXiBaseUtilisateurs* affectations =
      CreerNetTable<TNetAffectationUtilisateur>(u"AffectationUtilisateur", FBaseUTI->XiAffectations(), avant({4}));
  if (avant({4}) && GetConvertisseurs() != nullptr && !GetConvertisseurs()->ContainsKey(kTranslationProfilServeur))
    GetConvertisseurs()->AjouterTranslateurCardinal(kTranslationProfilServeur);
  // The data servers are the persistence of their table (the profiles only add to it).
  if (!(GetOptions() & kEtatClone)) FBaseUTI->XiServeursDonnees()->SetDelegue(static_cast<IPersistanceXi*>(serveurs));
  AjouterNetDonnee(::Creer<TNetDonneeNotification>(this, FBaseUTI->GestionnaireInvocateursMultiples()));
  // Hands over a hook set before the tables existed; SetInterventions does the same for tables
  // already made, and the two lists of tables must stay alike.
  for (TNetXiBaseUtilisateurs* t : {serveurs, utilisateurs, groupes, affectations}) t->SetInterventions(FInterventions);
}

void TNetBaseUTI::EcrireCommandesFichier(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  if (!FCommitDejaEcrit) TNetBasePersonnalisee::EcrireCommandesFichier(ACommandes);
}

void TNetBaseUTI::SetInterventions(const Ref<IInterventionsBaseUtilisateurs>& AInterventions) {
  FInterventions = AInterventions;
  for (const char16_t* nom : {u"ServeurDonnees", u"Utilisateur", u"GroupeUtilisateurs", u"AffectationUtilisateur"})
    if (auto* t = dynamic_cast<TNetXiBaseUtilisateurs*>(GetNetDonneeParNom(nom))) t->SetInterventions(AInterventions);
}

// The version read and the version of the base part ways here: GetVersion is raised to the current
// one, while GetVersionLue still tells what the file was.
Ref<IErreur> TNetBaseUTI::ApresLectureBase() {
  Ref<IErreur> r = TNetBasePersonnalisee::ApresLectureBase();
  if (FInterventions) FInterventions->FinLectureBase(GetVersionLue());
  // An older file read: the base is written in the current layouts from now on.
  if (!GetVersion().Numeros.empty() && TypeVersion::Comparer(GetVersion(), FVersionBase) < 0) SetVersion(FVersionBase, false);
  if (GetOptions() & (1u << kPhaseLectureFlux)) {
    // The tables hold a stream now, which neither the file nor its journal hold.
    FVersionsDurables.clear();
  } else {
    FFichierCourant = TypeVersion::Comparer(GetVersionLue(), FVersionBase) == 0;
    NoterEtatDurable();
  }
  return r;
}

void TNetBaseUTI::EcrireEtats(IFormatter* AFormateur) {
  for (const char16_t* nom : {u"ServeurDonnees", u"ServeurSecondaire"})
    if (auto* t = dynamic_cast<TNetXiBaseUtilisateurs*>(GetNetDonneeParNom(nom))) t->EcrireEtats(AFormateur);
}

// Must go through the tables in the same order as EcrireEtats, since the states follow one another
// in the stream.
void TNetBaseUTI::LireEtats(IFormatter* AFormateur) {
  for (const char16_t* nom : {u"ServeurDonnees", u"ServeurSecondaire"})
    if (auto* t = dynamic_cast<TNetXiBaseUtilisateurs*>(GetNetDonneeParNom(nom))) t->LireEtats(AFormateur);
}

void TNetBaseUTI::EnregistrementImmediat() {
  if (!EnregistrementAttendu()) return;
  Ecrire();
}

bool TNetBaseUTI::EnregistrementAttendu() {
  if (!OuverteEnEcriture() || GetTransactionCourante()) return false;
  // What a read or a write replays or makes is saved by their owner.
  if (GetOptions() & ((1u << kPhaseLecture) | (1u << kPhaseEcriture))) return false;
  // Bit 0 of the model's options suppresses immediate saves.
  if (FBaseUTI != nullptr && (FBaseUTI->Options() & 1) != 0) return false;
  // Compares the identity of the two proxy lists, not their contents.
  return GetBaseXi() == nullptr || GetBaseXi()->GetListeProxies().get() == GetListeProxiesLocale().get();
}

bool TNetBaseUTI::OuverteEnEcriture() const {
  const TypeModeOuvertureFichier mode = GetModeOuverture();
  // Any mode not named here counts as writing, so a new read-only mode must be added to this test.
  return mode != GOF_Aucun && mode != GOF_LectureSeule && mode != GOF_LectureSeuleExclusive;
}

void TNetBaseUTI::SignalerEchec(const Exception& AErreur) {
  // Noted first, so the failure is remembered even when there is no event journal. An error of the
  // event journal itself is swallowed, which lets the caller get the error of the save.
  FEchecEnregistrement = true;
  Ref<IEcritureJournalEvenements> journal;
  if (!EssayerObtenirIEcritureJournalEvenements(journal)) return;
  try {
    journal->Ecrire(NetBaseUTI_RS_CategorieBase.Texte(), NetBaseUTI_RS_PrioriteErreur.Texte(),
                    NetBaseUTI_RS_EchecEnregistrement.Texte(), AErreur.Message(), 1);
  } catch (const Exception&) {
  }
}

void TNetBaseUTI::Enregistrer() {
  try {
    EcrireBase();
  } catch (const Exception& e) {
    SignalerEchec(e);
    throw;
  }
  // The state changes only after EcrireBase has succeeded; a failure leaves the recorded versions
  // at the last good save.
  FEchecEnregistrement = false;
  FFichierCourant = true;
  NoterEtatDurable();
}

bool TNetBaseUTI::Ecrire() {
  try {
    Enregistrer();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TNetBaseUTI::NoterEtatDurable() {
  FVersionsDurables.clear();
  // One entry per network table, 0 for one without a table, in the order that ChangementsDecrits
  // compares by index.
  for (TNetXi* xi : NetXis()) FVersionsDurables.push_back(xi->Table() != nullptr ? xi->Table()->VersionContenu() : 0);
}

bool TNetBaseUTI::ChangementsDecrits(const std::map<TNetXi*, std::uint64_t>& AChangements) {
  const std::vector<TNetXi*>& donnees = NetXis();
  if (FVersionsDurables.size() != donnees.size()) return false;
  for (std::size_t i = 0; i < donnees.size(); ++i) {
    const std::uint64_t version = donnees[i]->Table() != nullptr ? donnees[i]->Table()->VersionContenu() : 0;
    const auto it = AChangements.find(donnees[i]);
    // With 10 at the last save and 13 now, exactly 3 changes must have been counted. At 14 one
    // change went unrecorded, and a journal record would miss it. A table absent from the map must
    // not have moved at all.
    if (version - FVersionsDurables[i] != (it == AChangements.end() ? 0 : it->second)) return false;
  }
  return true;
}

bool TNetBaseUTI::JournalPossible() {
  const TJournalNetBase* journal = GetFichierNetBase()->Journal();
  // After a stream read FVersionsDurables is empty, so the size test fails until Enregistrer has
  // written the whole base.
  return FFichierCourant && !(GetOptions() & kEtatClone) && OuverteEnEcriture() && journal != nullptr &&
         journal->Utilisable() && FVersionsDurables.size() == NetXis().size();
}

bool TNetBaseUTI::DescriptionUtile(TNetTransactionBaseUTI& ATransaction) {
  if (!JournalPossible()) return false;
  // The record header counts once, because the sections of all nested transactions end up in a
  // single record. With a 1 MiB threshold, a journal of 900000 bytes, 100000 in this transaction
  // and 60000 in its parent exceed 1048576, and describing stops.
  Int64 taille = TailleJournal() + TJournalNetBase::kTailleEnteteEnregistrement;
  for (TNetTransactionBaseUTI* t = &ATransaction; t != nullptr;) {
    if (!t->FDecrite) return false;
    taille += Int64(t->FSections.size());
    const Ref<ITransactionBase> parente = t->GetTransactionParente();
    t = dynamic_cast<TNetTransactionBaseUTI*>(parente.get());
  }
  return taille <= SeuilJournal();
}

// With the default minimum, a 2 MiB file allows 1 MiB of journal and an 8 MiB file allows 2 MiB.
Int64 TNetBaseUTI::SeuilJournal() const { return std::max(FSeuilJournal, GetFichierNetBase()->GetTaille() / 4); }

Int64 TNetBaseUTI::TailleJournal() const {
  const TJournalNetBase* journal = GetFichierNetBase()->Journal();
  return journal != nullptr ? journal->Taille() : 0;
}

TNetTransactionBaseUTI* TNetBaseUTI::TransactionEnregistree() {
  auto* transaction = dynamic_cast<TNetTransactionBaseUTI*>(GetTransactionCourante().get());
  // Both the transaction and the base itself can be simulating; either one gives null.
  return transaction != nullptr && !transaction->EstSimulation() && !EstEnSimulationPropre() ? transaction : nullptr;
}

void TNetBaseUTI::EnregistrerCommit(TNetTransactionBaseUTI& ATransaction) {
  const TBytes& sections = ATransaction.FSections;
  if (ATransaction.FDecrite && JournalPossible() && ChangementsDecrits(ATransaction.FChangements)) {
    // Nothing that the file holds changed.
    if (sections.empty()) {
      // The table versions moved although there is nothing to store; without noting them, the next
      // commit would find uncounted changes and write the whole base.
      NoterEtatDurable();
      return;
    }
    // Same sum as in DescriptionUtile; a journal that lands exactly on the threshold is still
    // appended to.
    if (TailleJournal() + Int64(sections.size()) + TJournalNetBase::kTailleEnteteEnregistrement <= SeuilJournal()) {
      try {
        GetFichierNetBase()->AjouterAuJournal(sections);
      } catch (const Exception& e) {
        SignalerEchec(e);
        // A failed append does not fall back to a whole write: the error leaves EtapePreparer,
        // before FBaseEcrite is set.
        throw;
      }
      FEchecEnregistrement = false;
      NoterEtatDurable();
      return;
    }
  }
  // Every other case writes the whole base; Enregistrer reports its own failure and notes the new
  // state.
  Enregistrer();
}
