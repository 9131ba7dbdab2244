// The network base around its object model: creating and reading a base (initial articles,
// events, open/close notifications), backup recovery, older bases (converters, corrective
// patches, data under older names), the verification object installed after a read.
#include <gtest/gtest.h>

#include "store/netbase/NetException.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/foundation/FormateurTestUtil.h"
#include "tests/store/fichier/BaseFichierTest.h"
#include "tests/store/fichier/BaseModeleTest.h"

namespace {

// Adds groups 1 and 2 to a new base.
struct TCreateurGroupes final : ICreateurBase {
  // Runs from inside CreerBase, before the base is read back. It writes straight to the table at
  // index 0, so the groups have to stay the first table of the model. The built-in article 99 is
  // not created here, so a result of 1, 2, 99 shows both sources of articles.
  void Remplir(TNetBase* ABase) override {
    for (Integer c : {1, 2}) {
      TypeGroupeTest g{0, c, u"g"};
      ABase->GetBaseXi()->GetTableFromIndex(0)->CreerArticle(&g);
    }
  }
};

// Keeps the operations in order of arrival and drops the base pointer, so one recorder should
// watch a single base for its list to mean anything.
struct TNotifications {
  std::vector<TypeOperationOuverture> Recues;
  void Surveiller(TBaseXi*, TypeOperationOuverture AOperation) { Recues.push_back(AOperation); }
};

// Stores one entry per call, a null result included. The size therefore counts the notifications,
// and a null entry means that the read was reported with nothing to say.
struct TObservateur final : IObservateurLecture {
  std::vector<Ref<IResultat>> Resultats;
  void Resultat(IResultat* AResultat) override { Resultats.emplace_back(AResultat); }
};

// Plays the part of a user who accepts the recovery: it notes the file it was asked about and
// answers yes each time.
struct TRecuperation final : IRecuperationBackup {
  std::vector<String> Demandes;
  bool DoitRecuperer(const String& ANomFichier, String& ANomFichierBackup) override {
    Demandes.push_back(ANomFichier);
    // The backup name goes out through the reference parameter and comes back to the caller of the
    // read in the exception. The test just compares the text; no file has to exist under that
    // path.
    ANomFichierBackup = u"/sauvegardes/base.bak";
    return true;
  }
};

// A verification object that finds the same error at each call, so its message can be looked for
// among the results handed to the read observer.
class TVerifiableModele : public TObjetInterfacable, public IVerifiable {
  DECLARE_CLASS(TVerifiableModele, TObjetInterfacable)
  INTERFACES(TVerifiableModele, TObjetInterfacable, IVerifiable)

 public:
  TVerifiableModele() : TObjetInterfacable(true) {}
  Ref<IErreur> Verifier(IOptionsVerification* AOptions) override {
    // Null options are recorded as 0, the same value as before any call, so a check against a
    // non-zero value proves both that Verifier ran and that it received options.
    Options = AOptions != nullptr ? AOptions->GetOptions() : 0;
    return CreerErreur(u"groupe sans membre");
  }
  Byte Options = 0;
};

// Keeps bare addresses without owning the objects. An entry must be withdrawn before its object
// dies, and an empty list shows that additions and withdrawals balance.
struct TInscription final : IInscriptionVerifiables {
  std::vector<IInterface*> Inscrits;
  bool Ajouter(IInterface* A) override {
    Inscrits.push_back(A);
    return true;
  }
  // std::erase removes every equal pointer and returns how many went, so the answer is false for
  // an object that was not registered.
  bool Enlever(IInterface* A) override { return std::erase(Inscrits, A) > 0; }
};

// Keeps the last value given for the title and the maximum instead of a history. Affichee follows
// the last call to Afficher or Masquer, so it is still true after a read that did not hide the
// progress.
struct TProgression final : IProgressionNetBase {
  String Titre;
  Integer Position = 0, Maximum = 0;
  bool Affichee = false;
  void SetTitre(const String& ATitre) override { Titre = ATitre; }
  void SetTexte(const String&) override {}
  Integer GetPosition() override { return Position; }
  void SetPosition(Integer APosition) override { Position = APosition; }
  void SetMaximum(Integer AMaximum) override { Maximum = AMaximum; }
  void Avancer() override { ++Position; }
  void Afficher() override { Affichee = true; }
  void Masquer() override { Affichee = false; }
};

class ModeleNetBase : public DossierTemporaire {
 protected:
  // A base file of the model with groups 1, 2 and the built-in 99; AToutes: both tables stored.
  void CreerFichier(bool AToutes = true, TypeVersion AVersion = {1, 2, 3, 0}) {
    // The model is declared before the base because the base receives a bare pointer to it: locals
    // are destroyed in reverse order, so the base goes first. The tests below keep the same order.
    auto modele = NouveauModele();
    auto base = NouvelleBaseModele(modele.get(), AVersion, 0, AToutes);
    TCreateurGroupes createur;
    // The base is destroyed on return, so the tests find a file that this object no longer holds
    // and can open it in a writing mode.
    base->CreerBase(Chemin("base.dat"), {}, &createur);
  }
};

TEST_F(ModeleNetBase, UneBaseCreeeEstRelueDeSonFichierEtLesTablesAbsentesRecoiventLeursArticlesInitiaux) {
  auto modele = NouveauModele();
  // The last argument leaves the second table out of the file. Its article 99 can then come from
  // nowhere but the initial content built after the read.
  auto base = NouvelleBaseModele(modele.get(), TypeVersion{1, 2, 3, 0}, 0, false);
  TNotifications notifications;
  Ref<IInvocateurMultiple<TNotifOpenCloseBaseXi>> gestionnaire(static_cast<IInvocateurMultiple<TNotifOpenCloseBaseXi>*>(
      Creer<TObjInvocateurMultiplePtrMethode<TBaseXi*, TypeOperationOuverture>>()));
  // Subscribed before the creation, because CreerBase itself opens the base and sends the before
  // and after pair checked below.
  gestionnaire->AjouterAbonne(TNotifOpenCloseBaseXi::De<&TNotifications::Surveiller>(&notifications));
  base->SetNotificationsOuverture(gestionnaire);
  TCreateurGroupes createur;
  base->CreerBase(Chemin("base.dat"), {}, &createur);

  EXPECT_TRUE(base->EstChargee());
  EXPECT_FALSE(base->GetIdentifiant().empty());
  EXPECT_EQ(CodesDe(modele->Groupes()), (std::vector<Integer>{1, 2, 99})) << "read back: built-in article once";
  EXPECT_EQ(CodesDe(modele->Equipes()), (std::vector<Integer>{99})) << "not stored: built-in again after the read";
  EXPECT_EQ(notifications.Recues, (std::vector<TypeOperationOuverture>{cNotifAvantOuverture, cNotifApresOuverture}));
  // A reference to the base's own list, not a copy: these checks have to come before the base is
  // closed and read again, which could add events.
  const auto& e = base->Evenements_;
  EXPECT_EQ(e.front(), evt_NomBaseChange);
  // These events are checked for presence alone, in no particular order. Order is checked for the
  // first event and the last two.
  for (TypeEvenementNetBase attendu : {evt_AvantLectureDonnees, evt_FinLectureDonnees, evt_ChargementBaseChange,
                                       evt_FinLectureBase, evt_ReussiteEcritureBase})
    EXPECT_NE(std::find(e.begin(), e.end(), attendu), e.end()) << int(attendu);
  // The base is saved again after the read: written, then the save ends.
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[e.size() - 2], evt_ReussiteEcritureBase) << "the base is written again after the read";
  EXPECT_EQ(e.back(), evt_FinEnregistrer);

  // Another process of the program, whose version also stores the second table: the same
  // content, the table absent from the file built in, and not recorded for the next commit.
  const String identifiant = base->GetIdentifiant();
  // The file must be released first: a second opening for reading and writing is refused while
  // another one holds it. The identifier was copied beforehand to compare it with the one read
  // back.
  base->FermerBase();
  auto autreModele = NouveauModele();
  auto relue = NouvelleBaseModele(autreModele.get());
  // No list of modes is passed, so the next check also fixes the default outcome, reading and
  // writing.
  relue->LireBaseDepuisFichiers(Chemin("base.dat"));
  EXPECT_EQ(relue->GetModeOuverture(), GOF_LectureEcriture);
  EXPECT_EQ(CodesDe(autreModele->Groupes()), (std::vector<Integer>{1, 2, 99}));
  EXPECT_EQ(CodesDe(autreModele->Equipes()), (std::vector<Integer>{99}));
  EXPECT_EQ(relue->GetIdentifiant(), identifiant);
  // Commits straight after the read, with no change made by the test. Had the building of the
  // missing table been recorded as commands, this would write them to the file and the third read
  // would show 99 twice.
  relue->ValiderCommandes();
  // Frees both the file and the model, since the third base is attached to the same model.
  relue.reset();
  auto troisieme = NouvelleBaseModele(autreModele.get());
  troisieme->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
  EXPECT_EQ(CodesDe(autreModele->Equipes()), (std::vector<Integer>{99})) << "what a read builds is not replayed on top";
  troisieme.reset();
  // Opens the first base again on its own model, so that the close below acts on a loaded base
  // with content to empty.
  base->LireBaseDepuisFichiers(Chemin("base.dat"));

  // Drops what the creation and the second opening sent, leaving just the closing pair to compare.
  notifications.Recues.clear();
  base->FermerBase();
  EXPECT_EQ(notifications.Recues, (std::vector<TypeOperationOuverture>{cNotifAvantFermeture, cNotifApresFermeture}));
  EXPECT_TRUE(modele->Groupes().ListeNumeros().empty()) << "closing empties the model";
  EXPECT_FALSE(base->EstChargee());
}

TEST_F(ModeleNetBase, LaRecuperationDUnBackupNEstDemandeeQuePourUnModeQuiEcrit) {
  CreerFichier();
  // Shared by both reads: the read-only one must leave the list empty, so the single request
  // checked at the end belongs to the read that may write.
  TRecuperation recuperation;
  {
    auto modele = NouveauModele();
    auto base = NouvelleBaseModele(modele.get());
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule}, nullptr, nullptr, nullptr, &recuperation);
    EXPECT_TRUE(recuperation.Demandes.empty());
    EXPECT_TRUE(base->EstChargee());
  }
  auto modele = NouveauModele();
  auto base = NouvelleBaseModele(modele.get());
  TObservateur observateur;
  base->SetObservateurLecture(&observateur);
  try {
    // The recovery answers yes, so the read gives up by throwing. The exception type matters,
    // since it carries the backup name to whoever must restore it.
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureEcriture}, nullptr, nullptr, nullptr, &recuperation);
    FAIL() << "the recovery asked to stop";
  } catch (const EExceptionAbandonPourRecuperationBackup& e) {
    EXPECT_EQ(e.NomFichierBackup(), u"/sauvegardes/base.bak");
  }
  EXPECT_EQ(recuperation.Demandes, std::vector<String>{Chemin("base.dat")});
  EXPECT_FALSE(base->EstChargee());
  EXPECT_FALSE(base->GetFichierNetBase()->EstFichierValide()) << "the file is closed again";
  EXPECT_EQ(observateur.Resultats.size(), 1u) << "the observer is told of the failed read";
}

String TexteVersionComplete(const TypeVersion& AVersion) {
  String t;
  for (std::size_t i = 0; i < 4; ++i) t += (i ? u"." : u"") + IntToStr(AVersion.Numeros[i]);
  return t;
}

TEST_F(ModeleNetBase, UneBaseAncienneAConvertisseursEtPatchsUneBaseCouranteNiLUnNiLAutre) {
  CreerFichier(true, TypeVersion{1, 2, 0, 0});
  struct Cas {
    TypeVersion Application;
    Cardinal Etat;
    bool Ancienne;
  };
  for (const Cas& c : {Cas{{1, 2, 3, 0}, 0, true}, Cas{{1, 2, 0, 7}, 0, false}, Cas{{1, 2, 0, 7}, 0x8, true}}) {
    auto modele = NouveauModele();
    auto base = NouvelleBaseModele(modele.get(), c.Application, c.Etat);
    TProgression progression;
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule}, nullptr, &progression);
    EXPECT_EQ(progression.Titre, c.Ancienne ? u"Conversion de la base de 1.2.0.0 en " + TexteVersionComplete(c.Application)
                                            : u"Lecture de la base " + Chemin("base.dat"));
    EXPECT_TRUE(progression.Affichee);
    EXPECT_EQ(progression.Maximum, 3) << "two data and one step";
    // One entry means that the patch step ran once in each case; the value of the entry tells
    // whether the base was treated as older.
    ASSERT_EQ(base->Patchs.size(), 1u);
    EXPECT_EQ(base->Patchs[0], c.Ancienne) << "forced conversion runs the patches as for an older base";
    EXPECT_TRUE(base->ConvertisseursPendantLecture) << "the file's version differs from the content's";
    EXPECT_EQ(base->GetConvertisseurs(), nullptr) << "freed at the end of the read";
    EXPECT_EQ(base->GetOptions() & 0x8, 0u) << "phase 3 ends with the read";
    EXPECT_EQ(CodesDe(modele->Groupes()), (std::vector<Integer>{1, 2, 99}));
  }
}

// A reader that knows the data of the old files under their names of today.
class TFormateurRenomme : public TNetDatabaseFormatter {
  DECLARE_CLASS(TFormateurRenomme, TNetDatabaseFormatter)

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;
  // Defined further down, once TClasseFormateurRenomme is complete, because it creates an object
  // of that class.
  static TNetFormatterClass StaticClasse();
  TNetFormatterClass Classe() const override { return StaticClasse(); }
  // Swaps the seven characters of the old prefix for the current one: ANCIEN_TXiGroupesModele
  // becomes T_TXiGroupesModele. Other names come back unchanged, so files with current names can
  // still be read, and the version plays no part.
  String TraduireNom(const String& ANom, const TypeVersion&) override {
    return ANom.starts_with(u"ANCIEN_") ? u"T_" + ANom.substr(7) : ANom;
  }
};

// Describes the renaming reader to the list of formatters. Product and signature are asked of the
// ordinary class, so the same files are recognised; the difference lies in the object that
// CreerSurFlux builds.
class TClasseFormateurRenomme : public TClasseNetFormatter {
 public:
  const char16_t* Nom() const override { return u"TFormateurRenomme"; }
  TypeProduitKelvane Produit() const override { return TNetDatabaseFormatter::StaticClasse()->Produit(); }
  bool GereEnteteNetBase() const override { return true; }
  bool AccepteSignature(Word ASignature, const String& AExtension, IFormatter* AFormateur) const override {
    return TNetDatabaseFormatter::StaticClasse()->AccepteSignature(ASignature, AExtension, AFormateur);
  }
  std::unique_ptr<TNetFormatter> CreerSurFlux(TStream* AFlux, IBaseFichierNet* ABase) const override {
    return std::make_unique<TFormateurRenomme>(AFlux, ABase);
  }
};

TNetFormatterClass TFormateurRenomme::StaticClasse() {
  // A local static is built at the first call and lives until the program ends, so the pointer
  // handed out stays valid and is the same at each call.
  static const TClasseFormateurRenomme classe;
  return &classe;
}

TEST_F(ModeleNetBase, UneDonneeEcriteSousUnAncienNomEstTrouveeSousSonNomDuJourPendantLaLectureSeulement) {
  {
    auto modele = NouveauModele();
    auto ancienne = NouvelleBaseModele(modele.get(), TypeVersion{1, 2, 3, 0}, 0, false);
    // Set before the creation, since the names are written to the file at that moment.
    ancienne->PrefixeNoms = u"ANCIEN_";
    TCreateurGroupes createur;
    ancienne->CreerBase(Chemin("base.dat"), {}, &createur);
  }
  // The owner is declared outside the loop because the bases get the bare pointer taken from it,
  // which must outlive them.
  const TPossede<TListeNetFormatterClass> liste = CreerPossede<TListeNetFormatterClass>(
      TNetDatabaseFormatter::StaticClasse(), std::vector<TNetFormatterClass>{TFormateurRenomme::StaticClasse()});
  TListeNetFormatterClass* formateurs = liste.get();
  // The same file is read twice, first with the standard formatters and then with the renaming
  // one, so the translation alone explains the different groups.
  for (const bool renommage : {false, true}) {
    auto modele = NouveauModele();
    auto base = NouvelleBaseModele(modele.get(), TypeVersion{1, 2, 3, 0}, 0, false,
                                   renommage ? formateurs : ListeFormateursNetBase());
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
    EXPECT_EQ(CodesDe(modele->Groupes()), renommage ? (std::vector<Integer>{1, 2, 99}) : (std::vector<Integer>{99}))
        << "without the translation the old datum is skipped and the table gets its built-in article";
    // Both lookups are made after the read and give the same answers in both runs: the translation
    // serves to find data in the file and does not make the old name an alias.
    EXPECT_NE(base->GetNetDonneeParNom(u"T_TXiGroupesModele"), nullptr);
    EXPECT_EQ(base->GetNetDonneeParNom(u"ANCIEN_TXiGroupesModele"), nullptr) << "outside a read, the name as given";
  }
}

TEST_F(ModeleNetBase, LaVerificationEstInstalleeApresLaLectureEtSesErreursVontALObservateur) {
  CreerFichier();
  TInscription inscription;
  // Installs a pointer that outlasts this call and refers to a local object, hence the reset to
  // null at the end of the test.
  SetInscriptionVerifiables(&inscription);
  for (const Cardinal etat : {0u, 0x80u}) {
    auto modele = NouveauModele();
    auto base = NouvelleBaseModele(modele.get(), TypeVersion{1, 2, 3, 0}, etat);
    auto* verifiable = Creer<TVerifiableModele>();
    // The base's Ref keeps the object alive. The bare pointer beside it serves to read Options,
    // which must be done before the base is reset.
    base->Verifiable = Ref<IVerifiable>(verifiable);
    TObservateur observateur;
    base->SetObservateurLecture(&observateur);
    base->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
    ASSERT_EQ(observateur.Resultats.size(), 1u);
    if (etat == 0x80) {
      EXPECT_EQ(base->GetVerifiable(), nullptr) << "state bit 0x80: no verification object";
      // The observer is called even when no verification takes place, and then receives a null
      // result.
      EXPECT_FALSE(observateur.Resultats[0]);
      EXPECT_TRUE(inscription.Inscrits.empty());
      continue;
    }
    EXPECT_EQ(base->GetVerifiable(), verifiable);
    EXPECT_EQ(inscription.Inscrits.size(), 1u) << "registered for the checks of the main loop";
    EXPECT_EQ(verifiable->Options, 0x4C);
    ASSERT_TRUE(observateur.Resultats[0]);
    const IResultats tous = observateur.Resultats[0]->GetTousLesResultats();
    // Searches the whole list of results instead of its first entry, so other messages from the
    // read do not disturb the check.
    EXPECT_TRUE(std::any_of(tous.begin(), tous.end(), [](const Ref<IResultat>& r) { return r->GetMessage() == u"groupe sans membre"; }));
    // Destroyed by hand, while the registration list is still there to show the withdrawal.
    base.reset();
    EXPECT_TRUE(inscription.Inscrits.empty()) << "destroying the base withdraws it";
  }
  SetInscriptionVerifiables(nullptr);
}

TEST_F(ModeleNetBase, UneBaseRecueEnUnFluxRemplaceLeContenuEtLesTablesAbsentesRecoiventLeContenuInitial) {
  // The file holds the groups alone, so the stream written from it has no second table for the
  // receiving base to find.
  CreerFichier(false);
  auto modeleSource = NouveauModele();
  auto source = NouvelleBaseModele(modeleSource.get(), TypeVersion{1, 2, 3, 0}, 0, false);
  source->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
  essai::Formateur<TBinaryFormatter> flux;
  source->EcrireDansFormateur(flux.get(), true);
  essai::Formateur<TBinaryFormatter> parametres;
  parametres->EcrireString(u"vue compacte");

  auto modele = NouveauModele();
  auto base = NouvelleBaseModele(modele.get());
  base->AvecParametres = true;
  // Content present before the read. Code 500 must be gone afterwards, which tells a replacement
  // from a merge.
  TypeGroupeTest ancien{0, 500, u"remplacé"};
  modele->Groupes().CreerArticle(&ancien);
  auto lecteur = essai::Formateur<TBinaryFormatter>::Lecteur(flux.Octets());
  // The parameters travel in a stream of their own, read by the same call as the content.
  auto lecteurParametres = essai::Formateur<TBinaryFormatter>::Lecteur(parametres.Octets());
  EXPECT_FALSE(base->LireBaseDepuisStream(lecteur.get(), lecteurParametres.get()));
  EXPECT_EQ(CodesDe(modele->Groupes()), (std::vector<Integer>{1, 2, 99})) << "the stream replaced the content";
  EXPECT_EQ(CodesDe(modele->Equipes()), (std::vector<Integer>{99})) << "absent from the stream: initial content";
  EXPECT_EQ(base->EtapesApresLecture, 1) << "a read of new content runs the after-read step";
  EXPECT_EQ(base->Parametre, u"vue compacte");
  // The receiver takes the identifier of the source, so both count as the same base.
  EXPECT_EQ(base->GetIdentifiant(), source->GetIdentifiant());
  EXPECT_TRUE(base->EstChargee());
  EXPECT_EQ(base->GetOptions() & 0x800, 0u) << "phase 11 ends with the read";
  EXPECT_EQ(base->GetFichierNetBase()->GetFichierReseau(), nullptr) << "the base's own file is back (none)";

  // A stream cut short: the read is abandoned and nothing is left open.
  TBytes coupe = flux.Octets();
  // Keeps the first half of the bytes that were just read in full, so the failure comes from the
  // missing end and not from the content.
  coupe.resize(coupe.size() / 2);
  auto tronque = essai::Formateur<TBinaryFormatter>::Lecteur(coupe);
  EXPECT_THROW(base->LireBaseDepuisStream(tronque.get()), EExceptionAbandonLecture);
  EXPECT_EQ(base->GetFichierNetBase()->GetFichierReseau(), nullptr);
}

TEST_F(ModeleNetBase, UneTablePlusRecenteQueLeContenuNEstPasStockeeEtRecoitPourtantSesIdents) {
  auto modele = NouveauModele();
  auto base = NouvelleBaseModele(modele.get());
  // Set before the creation, because it decides there whether the table goes into the file. The
  // table then works through a temporary delegate, whose name ends in _tmp.
  base->IntroductionEquipes = TypeVersion{1, 3, 0, 0};
  base->CreerBase(Chemin("base.dat"));
  EXPECT_EQ(base->GetNetDonneeParNom(u"T_TXiEquipesModele"), nullptr);
  ASSERT_NE(modele->Equipes().GetDelegue(), nullptr);
  EXPECT_EQ(modele->Equipes().GetDelegue()->GetNom(), u"TXiEquipesModele_tmp");
  ASSERT_EQ(modele->Equipes().ListeNumeros().size(), 1u);
  // The starting value is taken from the built-in article and not assumed; what counts is that it
  // is not 0 and that the next article gets the following one.
  const Cardinal initial = modele->Equipes().IdentParNumero(modele->Equipes().ListeNumeros().front());
  EXPECT_NE(initial, 0u);
  TypeGroupeTest g{0, 5, u"cinq"};
  const Cardinal n = modele->Equipes().CreerArticle(&g);
  EXPECT_EQ(modele->Equipes().IdentParNumero(n), initial + 1) << "the next Ident";
  // Commits after adding article 5 to the table that is not stored. If it reached the file, the
  // read below would show 5 beside 99.
  base->ValiderCommandes();
  base->FermerBase();

  auto autreModele = NouveauModele();
  auto relue = NouvelleBaseModele(autreModele.get());
  relue->LireBaseDepuisFichiers(Chemin("base.dat"), {GOF_LectureSeule});
  EXPECT_EQ(CodesDe(autreModele->Equipes()), (std::vector<Integer>{99})) << "nothing of it was stored";
  // The model outlives its base here, so the reset must leave it without a pointer to a delegate
  // that belonged to the base.
  relue.reset();
  EXPECT_EQ(autreModele->Equipes().GetDelegue(), nullptr);
  base.reset();
  EXPECT_EQ(modele->Equipes().GetDelegue(), nullptr) << "the base takes its delegates away";
}

struct TCible final : ICibleNotificationBase {
  Integer Notifications = 0;
  void Notifier(TNetBase*) override { ++Notifications; }
};

struct TEvenementsEcriture {
  std::vector<TypeEvenementNetBase> Recus;
  void Surveiller(TNetBase*, TypeEvenementNetBase AEvenement) { Recus.push_back(AEvenement); }
};

TEST_F(ModeleNetBase, UneEcritureNotifieLaCibleDUneBaseActiveEtDitSonEchec) {
  auto base = NouvelleBase(1);
  base->CreerBase(Chemin("base.dat"));
  TCible cible;
  TEvenementsEcriture evenements;
  base->SetCibleNotification(&cible);
  // Subscribed after CreerBase, so the events of the creation stay out of the list. The three
  // entries expected at the end are the two writes that succeed and the one that fails.
  base->Evenements()->AjouterAbonne(TEvenementNetBase::De<&TEvenementsEcriture::Surveiller>(&evenements));
  base->EcrireBase();
  EXPECT_EQ(cible.Notifications, 0) << "not active";
  base->SetBaseActive(true);
  // The repeated call changes nothing: the target is told when the state switches, so the count
  // stays at 1.
  base->SetBaseActive(true);
  EXPECT_EQ(cible.Notifications, 1) << "switched on once";
  base->EcrireBase();
  EXPECT_EQ(cible.Notifications, 2) << "written while active";
  // The bytes on disk before the failure, compared at the end to show that a failed write leaves
  // the previous file intact.
  const std::string avant = Octets("base.dat");
  // A change, so that the next write has something to write (an unchanged base writes nothing).
  TypeGroupeTest groupe{0, 1, u"nouveau"};
  base->Table(0).CreerArticle(&groupe);
  base->EchecEcriture = true;
  EXPECT_THROW(base->EcrireBase(), EExceptionEcritureFichier);
  EXPECT_EQ(cible.Notifications, 2);
  EXPECT_EQ(evenements.Recus, (std::vector<TypeEvenementNetBase>{evt_ReussiteEcritureBase, evt_ReussiteEcritureBase,
                                                                  evt_EchecEcritureBase}));
  EXPECT_EQ(Octets("base.dat"), avant);
  // The delegate is built again from the same method and object, which is how the subscription is
  // found. It has to go before the recorder, which is destroyed ahead of the base.
  base->Evenements()->RetirerAbonne(TEvenementNetBase::De<&TEvenementsEcriture::Surveiller>(&evenements));
}

// Counts how often it is emptied, which shows whether closing the base reaches a list even when
// the model is not using it.
class TListeProxies : public TObjetInterfacable, public IListeProxiesServicesInvocables {
  DECLARE_CLASS(TListeProxies, TObjetInterfacable)
  INTERFACES(TListeProxies, TObjetInterfacable, IListeProxiesServicesInvocables)

 public:
  TListeProxies() : TObjetInterfacable(true) {}
  void Vider() override { ++Vidages; }
  TGUID GetIdentifiantReseau() override { return TGUID{}; }
  Integer Vidages = 0;
};

TEST(ProxiesNetBase, LeModeleRecoitLaListeEnCoursSaufQuandLaListeLocaleEstForcee) {
  auto modele = NouveauModele();
  auto base = NouvelleBaseModele(modele.get());
  auto* locale = Creer<TListeProxies>();
  auto* alternative = Creer<TListeProxies>();
  // These references hold both lists for the whole test, whatever the base does with its own, so
  // the bare pointers can still be read at the end.
  Ref<IListeProxiesServicesInvocables> l(locale), a(alternative);
  base->SetListeProxies(l);
  EXPECT_EQ(modele->GetListeProxies().get(), l.get());
  base->SetListeProxiesAlternative(a);
  EXPECT_EQ(modele->GetListeProxies().get(), a.get());
  // Forcing is counted: two calls with true give 2, one with false leaves 1 and the local list
  // stays in use, and the second false brings 0 and the alternative list back.
  base->ForcerListeProxiesLocale(true);
  base->ForcerListeProxiesLocale(true);
  base->ForcerListeProxiesLocale(false);
  EXPECT_EQ(modele->GetListeProxies().get(), l.get()) << "forced while the counter is positive";
  base->ForcerListeProxiesLocale(false);
  EXPECT_EQ(modele->GetListeProxies().get(), a.get());
  // A copy's clone never touches the model's list; emptying the base empties both lists.
  { auto clone = base->CloneVide(); }
  EXPECT_EQ(modele->GetListeProxies().get(), a.get());
  // The alternative list is the current one here, yet the local list must be emptied as well, each
  // of them exactly once.
  base->FermerBase();
  EXPECT_EQ(locale->Vidages, 1);
  EXPECT_EQ(alternative->Vidages, 1);
}

}  // namespace
