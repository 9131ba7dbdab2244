/*
 * Keeps one database in memory between its file and its object model: opens or creates the file,
 * reads it into the data objects, writes it back whole or as recorded commands, and closes it.
 * FEtat holds both option flags and one bit per running phase, and these bits steer the branches
 * of an opening, a read or a write. SetVersion decides which data objects exist, so it runs before
 * they are filled, called by LireBaseDepuisFichiers for a file and by EnteteLue for a stream.
 * Errors that do not stop a read are gathered under headings and handed to Observer; the others
 * close the base and are thrown on.
 */
#include "store/fichier/NetBase.h"

#include <algorithm>
#include <utility>

#include "store/fichier/PersistanceBidonPourIdentsAuto.h"

#include "foundation/fichiers/File.h"
#include "foundation/objets/EcritureJournalEvenements.h"
#include "foundation/fichiers/KvFactoryGUID.h"
#include "foundation/support/ExecutionEnTranches.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "store/netbase/NetException.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(NetBase_RS_LectureUlterieure, u"Lecture de base ultérieure impossible");
RESOURCESTRING(NetBase_RS_FichierInexistant, u"Le fichier n'existe pas !");
RESOURCESTRING(NetBase_RS_FichierUtilise, u"Le fichier est utilisé par un autre processus");
RESOURCESTRING(NetBase_RS_FichierInvalide, u"Fichier invalide");
RESOURCESTRING(NetBase_RS_ErreursLireBaseDepuisFichiers, u"Erreurs de lecture de la base");
RESOURCESTRING(NetBase_RS_ErreurEcritureBase, u"Erreur écriture base");
RESOURCESTRING(NetBase_RS_ErreurFlush, u"Erreur écriture fichier : Flush");
RESOURCESTRING(NetBase_RS_FlushEnErreur, u"Flush en erreur");
RESOURCESTRING(NetBase_RS_FermetureBase, u"Erreur écriture fichier : fermeture base");
RESOURCESTRING(NetBase_RS_CategorieBase, u"Base");
RESOURCESTRING(NetBase_RS_Anomalie, u"Anomalie");
RESOURCESTRING(NetBase_RS_ErreurLectureBase, u"Erreur lecture base");
RESOURCESTRING(NetBase_RS_PatchsCorrectifs, u"PATCHS CORRECTIFS");
RESOURCESTRING(NetBase_RS_Conversion_SS, u"Conversion de la base de %s en %s");
RESOURCESTRING(NetBase_RS_Lecture_S, u"Lecture de la base %s");
RESOURCESTRING(NetBase_RS_Creation_S, u"Création de la base %s");
RESOURCESTRING(NetBase_RS_CreationImpossible_S, u"Impossible de créer le fichier %s");

// Made on the first call and kept until the process ends; later calls return the same object.
TListeNetFormatterClass* ListeFormateursNetBase() {
  static TListeNetFormatterClass* liste =
      Creer<TListeNetFormatterClass>(TNetDatabaseFormatter::StaticClasse(),
                                     std::vector<TNetFormatterClass>{TNetDatabaseFormatter::StaticClasse()});
  return liste;
}

namespace {

// The version with its four numbers ("1.2.0.0").
String TexteVersion(const TypeVersion& AVersion) {
  String texte;
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) texte += u'.';
    texte += IntToStr(i < AVersion.Numeros.size() ? Integer(AVersion.Numeros[i]) : 0);
  }
  return texte;
}

// Adds the result of an exception to the collected result, under the heading.
void AjouterException(const Exception& AException, Ref<IErreur>& AResultat, const String& ATitre) {
  Ref<IResultat> r;
  // An exception that carries a result keeps its details; one without a result, or with a null
  // one, is reduced to its message.
  if (const auto* e = dynamic_cast<const EResultat*>(&AException)) r = const_cast<EResultat*>(e)->GetResultat();
  if (!r) r = CreerResultat<TErreur>(AException.Message());
  AjouterErreurTexte(r.get(), AResultat, ATitre);
}

}  // namespace

TNetBase::TNetBase(Cardinal AEtat, TListeNetFormatterClass* AFormateurs, Integer AValeurConstruction)
    : FEtat(AEtat),
      FValeurConstruction(AValeurConstruction),
      FFormateurs(AFormateurs),
      FVersionApplication{1, 0, 0, 0},
      FEvenements(static_cast<IInvocateurMultiple<TEvenementNetBase>*>(
          Creer<TObjInvocateurMultiplePtrMethode<TNetBase*, TypeEvenementNetBase>>())) {}

// FFichier is null until this has run, so nothing that uses the file may be called from the
// constructor.
void TNetBase::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  FFichier = CreerFichierNetBase();
}

// The order counts: OublierNetDonnees still needs FFichier to withdraw each datum, so the file
// goes after the data. The event comes last, when its listeners find neither data nor file.
TNetBase::~TNetBase() {
  SetVerifiable(nullptr);
  FConvertisseurs.reset();
  OublierNetDonnees();
  FFichier.reset();
  Lever(evt_DestructionBase);
}

std::unique_ptr<TFichierNetBase> TNetBase::CreerFichierNetBase() { return std::make_unique<TFichierNetBase>(this); }

// Read-write that denies writing to others is tried first, then read-only that denies nothing, so
// a base that another process holds for writing can still be read.
TModeOuvertureFichierDynArray TNetBase::ModesParDefaut() { return {GOF_LectureEcriture, GOF_LectureSeule}; }

// --- data

void TNetBase::AjouterNetDonnee(TCustomNetDonnee* ADonnee) {
  // A new name gets a null entry here, and the reference lets the datum be put straight into its
  // slot below.
  TCustomNetDonnee*& place = FDonnees[ADonnee->Nom()];
  if (place != nullptr && place != ADonnee) {
    // Another datum under the same name is replaced. It leaves the file's list and FNetXis before
    // it is deleted, else both would keep a pointer to freed memory.
    FFichier->RetirerNetDonnee(place);
    if (auto* ancien = dynamic_cast<TNetXi*>(place)) std::erase(FNetXis, ancien);
    delete place;
  }
  place = ADonnee;
  if (auto* xi = dynamic_cast<TNetXi*>(ADonnee)) FNetXis.push_back(xi);
  FFichier->AjouterNetDonnee(ADonnee);
}

TNetXiTrans* TNetBase::CreerNetXiTrans(const String& ANom, TXiClientServeur_* ATable, const TypeVersion& AIntroduction) {
  if (ATable == nullptr) return nullptr;
  // A table has a datum only from the version that introduced it: with an introduction at 1.3,
  // content 1.2 goes on to the code below and content 1.3 gets its TNetXiTrans.
  if (!(FVersionContenu < AIntroduction)) return CreerNetXiTrans(ANom, ATable);
  // A table newer than the content still gets a delegate, which the Ref in FDeleguesIdents keeps
  // alive until OublierNetDonnees withdraws it. A copy leaves the table's delegate alone.
  if (!(FEtat & kEtatClone)) {
    Ref<IPersistanceXi> delegue(Creer<TPersistanceBidonPourIdentsAuto>(ATable));
    ATable->SetDelegue(delegue.get());
    FDeleguesIdents.emplace_back(ATable, std::move(delegue));
  }
  return nullptr;
}

void TNetBase::OublierNetDonnees() {
  // Only a delegate installed by this base is withdrawn; a table that has been given another one
  // since keeps it.
  for (auto& [table, delegue] : FDeleguesIdents)
    if (table->GetDelegue() == delegue.get()) table->SetDelegue(nullptr);
  FDeleguesIdents.clear();
  for (auto& [nom, donnee] : FDonnees) {
    if (FFichier) FFichier->RetirerNetDonnee(donnee);
    delete donnee;
  }
  // Both containers still hold the pointers deleted above, so they are emptied before anything can
  // look a datum up.
  FDonnees.clear();
  FNetXis.clear();
}

TNetXiTrans* TNetBase::CreerNetXiTrans(const String& ANom, TXiClientServeur_* ATable) {
  // The data of a copy write the tables; they never become their persistence.
  IPersistanceXi* delegue = ATable != nullptr ? ATable->GetDelegue() : nullptr;
  TNetXiTrans* xi = ::Creer<TNetXiTrans>(this, TBytes{}, ANom, ATable, nullptr);
  // Making the datum can change the table's delegate, hence the one saved beforehand is put back
  // for a copy.
  if (ATable != nullptr && (FEtat & kEtatClone)) ATable->SetDelegue(delegue);
  xi->SetModelePublication(FModele);
  xi->SetReceveurCommandes(this, FFormateurs->GetClasseEcriture(),
                           Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(this)));
  // From here the base owns the datum: it is deleted by OublierNetDonnees, or when another one
  // takes its name.
  AjouterNetDonnee(xi);
  return xi;
}

// --- versions

void TNetBase::NouvelIdentifiant() { FIdentifiant = TKvFactoryGUID::CreateGUID(); }

void TNetBase::SetVersion(const TypeVersion& AVersion, bool ALue) {
  // The new version is compared here with the one held so far, so this test must stay ahead of
  // garder, which overwrites it.
  if (ALue && !GetModeLectureNouveauContenu() && !AVersion.Numeros.empty() && !(AVersion == FVersionContenu) &&
      !FConvertisseurs)
    FConvertisseurs = std::make_unique<TDictionnaireConvertisseurs>();
  const auto garder = [&] {
    FVersionContenu = AVersion;
    if (ALue) FVersionLue = FVersionEcrite = AVersion;
  };
  if (TypeVersion::Create(AVersion, 3) == TypeVersion::Create(FVersionContenu, 3)) {
    garder();
    return;
  }
  // A base moving to a later major or minor version is another base.
  if (!FVersionContenu.Numeros.empty() && FVersionContenu < TypeVersion::Create(AVersion, 2)) NouvelIdentifiant();
  // Stored before the data are made, because CreerNetXiTrans reads FVersionContenu to decide
  // whether a table gets a datum.
  garder();
  OublierNetDonnees();
  // Version 0.0.0 means no content: the old data are gone, none are made, and the read and written
  // versions become empty.
  if (!(TypeVersion::Create(FVersionContenu, 3) == TypeVersion{0, 0, 0}))
    CreerNetDonnees();
  else
    FVersionLue = FVersionEcrite = TypeVersion();
}

// --- phases

void TNetBase::DebuterPhase(Cardinal APhase) {
  // APhase is a bit number, not a mask. Phases do not nest: beginning a running one does nothing,
  // so the first FinirPhase ends it however often it was begun.
  const Cardinal bit = 1u << APhase;
  if (FEtat & bit) return;
  // The start is announced before the bit is set, and the end after it is cleared, so at both
  // notices the phase reads as not running.
  AnnoncerPhase(APhase, true);
  FEtat |= bit;
  if (APhase == kPhaseEnvoiPartiel) FFichier->SetEnvoiPartiel(true);
}

void TNetBase::FinirPhase(Cardinal APhase) {
  const Cardinal bit = 1u << APhase;
  // Ending a phase that is not running does nothing, which lets the error paths of LireBase and
  // EcrireContenu end phases without knowing how far the work had got.
  if (!(FEtat & bit)) return;
  FEtat &= ~bit;
  if (APhase == kPhaseEnvoiPartiel) FFichier->SetEnvoiPartiel(false);
  AnnoncerPhase(APhase, false);
}

bool TNetBase::GetModeLectureNouveauContenu() {
  // True during a read from a stream that is not marked complete. SetVersion then makes no
  // converters, and LireBase may run EtapeApresLecture.
  return (FEtat & (1u << kPhaseLectureFlux)) != 0 && (FEtat & (1u << kPhaseLectureComplete)) == 0;
}

// --- opening

bool TNetBase::SetNomBase(const String& ANom) {
  const String precedent = FFichier->GetNomFichier();
  Ref<IErreur> resultat;
  if (!FFichier->SetNomFichier(ANom, true, resultat)) {
    // A refused name puts the former one back in the file object; FNomBase has not been touched
    // yet, so the two still agree.
    if (!precedent.empty()) FFichier->SetNomFichier(precedent, true, resultat);
    return false;
  }
  const String nom = FFichier->GetNomFichier();
  // The name compared is the one the file object holds, not ANom, and the event is raised only
  // when it really changes.
  if (nom != FNomBase) {
    FNomBase = nom;
    Lever(evt_NomBaseChange);
  }
  return true;
}

// A positive answer is what lets LireBaseDepuisFichiers go on. A negative one stops it with the
// message set here, and 0 stops it with a message chosen from the detection code. This body itself
// gives only -1 or 0.
Integer TNetBase::VerifierVersionLisible(Integer ACode, TNetFormatterClass, const TypeVersion& AVersion, Byte,
                                         String& AMessage) {
  if (ACode == 1 && TypeVersion::Create(AVersion, 3) > TypeVersion::Create(GetVersionApplication(), 3)) {
    AMessage = NetBase_RS_LectureUlterieure.Texte();
    return -1;
  }
  return 0;
}

// Tries the modes in order until one opens and keeps it in FMode. After each failure the listener
// learns the mode that failed and the next one, GOF_Aucun after the last. Arguments left null or
// empty fall back on the base's own recovery, listener and default modes.
bool TNetBase::OuvrirFichier(const TModeOuvertureFichierDynArray& AModes, IEcouteurOuverture* AEcouteur,
                             IRecuperationBackup* ARecuperation) {
  IRecuperationBackup* recuperation = ARecuperation != nullptr ? ARecuperation : FRecuperation;
  const TModeOuvertureFichierDynArray modes = AModes.empty() ? ModesParDefaut() : AModes;
  IEcouteurOuverture* ecouteur = AEcouteur != nullptr ? AEcouteur : FEcouteur;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const TypeModeOuvertureFichier mode = modes[i];
    FFichier->Fermer();
    bool reussi = false;
    try {
      Ref<IErreur> resultat;
      const bool existe = FFichier->FichierExiste();
      // While creating, or with the open-or-create option, an existing file is opened and a
      // missing one made. Otherwise a missing file is made only during a write to the base's own
      // file.
      if (FEtat & ((1u << kPhaseCreation) | kEtatOuvrirOuCreer)) {
        if (existe) {
          reussi = FFichier->Ouvrir(mode, false, resultat);
        } else {
          FFichier->Creer(mode);
          reussi = true;
        }
      } else if (existe) {
        reussi = FFichier->Ouvrir(mode, false, resultat);
      } else if (FEtat & (1u << kPhaseEcritureFichier)) {
        FFichier->Creer(mode);
        reussi = true;
      } else {
        reussi = true;  // nothing to open: the read that follows says so
      }
    } catch (const Exception&) {
      // A failure counts against this mode alone, so the next one still gets its try.
      reussi = false;
    }
    if (reussi) {
      FMode = mode;
      if (ecouteur != nullptr) ecouteur->ModeChoisi(mode);
      // Recovery is asked for only when the mode can write. Its exception is thrown outside the
      // try above, so it is not taken for a failed mode: it ends the opening with the file still
      // open, and the caller closes it.
      String backup;
      if (recuperation != nullptr && mode != GOF_LectureSeule && mode != GOF_LectureSeuleExclusive &&
          recuperation->DoitRecuperer(GetNomFichier(), backup))
        throw EExceptionAbandonPourRecuperationBackup(backup, CreerResultat<TErreur>(backup));
      return true;
    }
    FFichier->Fermer();
    if (ecouteur != nullptr) ecouteur->ModeEchoue(mode, i + 1 < modes.size() ? modes[i + 1] : GOF_Aucun);
  }
  return false;
}

void TNetBase::InitialiserNouvelleBase(ICreateurBase* ACreateur) {
  try {
    FProduitClasse = FFormateurs->GetClasseEcriture()->Produit();
    SetVersion(GetVersionApplication(), true);
    // Base events are held back while the content is emptied and filled. Each way out of the inner
    // block must release them once.
    if (FModele != nullptr) FModele->Publisher().InhiberEvenementsBase();
    try {
      ReinitialiserContenu();
      if (ACreateur != nullptr) ACreateur->Remplir(this);
      // Drawn after the content is emptied and filled, so that neither step can leave another
      // identifier in place.
      NouvelIdentifiant();
      if (FModele != nullptr) {
        if (!(FEtat & kEtatSansArticlesInitiaux)) FModele->CreerArticlesInitiaux(nullptr, false);
        FModele->ApresChargementTables();
      }
      ParametresUtilisateurParDefaut();
    } catch (...) {
      // Released before the outer handler runs FermerBase, so a failed creation leaves no
      // inhibition on the publisher.
      if (FModele != nullptr) FModele->Publisher().DesinhiberEvenementsBase();
      throw;
    }
    if (FModele != nullptr) FModele->Publisher().DesinhiberEvenementsBase();
  } catch (...) {
    FermerBase();
    throw;
  }
}

void TNetBase::CreerBase(const String& ANomFichier, TModeOuvertureFichierDynArray AModes, ICreateurBase* ACreateur,
                         IProgressionNetBase* AProgression, const TypeCleUtilisateur* ACle, Integer AGenreEcriture) {
  const TypeCleUtilisateur cle = ACle != nullptr ? *ACle : TypeCleUtilisateur{};
  SetNomBase(ANomFichier);
  InitialiserNouvelleBase(ACreateur);
  SetNomBase(ANomFichier);
  // This phase is what makes OuvrirFichier create a missing file instead of reporting success with
  // nothing open.
  DebuterPhase(kPhaseCreation);
  try {
    if (!OuvrirFichier(AModes.empty() ? ModesParDefaut() : AModes, nullptr))
      throw EExceptionEcritureFichier(CreerResultat<TErreur>(Format(NetBase_RS_CreationImpossible_S.Texte(), {GetNomFichier()})));
    if (AProgression != nullptr) {
      AProgression->SetTitre(Format(NetBase_RS_Creation_S.Texte(), {FNomBase}));
      AProgression->Afficher();
    }
    EnregistrerBase(cle, AGenreEcriture, AProgression);
    // The new file is read back into the object model, so that the base is what its file holds.
    if (FModele != nullptr) {
      if (AProgression != nullptr) AProgression->SetTitre(Format(NetBase_RS_Lecture_S.Texte(), {FNomBase}));
      ReinitialiserContenu();
      AutoriserLecture();
      // Errors gathered without an exception go to the observer only; the creation continues.
      if (Ref<IErreur> e = LireBase(AProgression)) Observer(e.get());
      // The user parameters of the key, as a read gives them.
      if (GereParametresUtilisateurs() && ACle != nullptr)
        ChargerParametresUtilisateur(*ACle, AProgression);
      else if (GereParametresUtilisateurs())
        ParametresUtilisateurParDefaut();
      ApresConversion(FVersionLue);
      ApresChargementBase();
      Lever(evt_FinLectureBase);
      Lever(evt_FinLectureParametresUtilisateurs);
      // Written a second time so that the file also holds what the steps after the read-back left
      // in the base, such as the user parameters and the work of ApresConversion.
      EnregistrerBase(cle, AGenreEcriture, AProgression);
    } else {
      // Without an object model LireBase is not called, so the loaded phase it would begin is
      // begun here.
      DebuterPhase(kPhaseChargee);
    }
  } catch (...) {
    // Ended first, so that no later OuvrirFichier creates a file on the strength of a creation
    // that failed.
    FinirPhase(kPhaseCreation);
    FFichier->Fermer();
    FermerBase();
    ApresEchecLecture();
    throw;
  }
  FinirPhase(kPhaseCreation);
}

void TNetBase::LireBaseDepuisFichiers(const String& ANomFichier, TModeOuvertureFichierDynArray AModes,
                                      IEcouteurOuverture* AEcouteur, IProgressionNetBase* AProgression,
                                      const TypeCleUtilisateur* ACle, IRecuperationBackup* ARecuperation) {
  FIdentifiant.clear();
  FFlags = 0;
  FMode = GOF_Aucun;
  // Nothing of a file this program cannot read is read.
  TNetFormatterClass classe = nullptr;
  TypeVersion version;
  Byte produit = 0;
  const Integer code = FFormateurs->DetecterFormat(TFile::ExpandName(ANomFichier), classe, version, produit);
  String message;
  const Integer reponse = VerifierVersionLisible(code, classe, version, produit, message);
  if (reponse <= 0) {
    // A negative answer has already set its message. For 0 the detection code chooses it: -3 a
    // missing file, -2 a file in use, anything else an invalid one.
    if (reponse == 0) {
      if (code == -3)
        message = NetBase_RS_FichierInexistant.Texte();
      else if (code == -2)
        message = NetBase_RS_FichierUtilise.Texte();
      else
        message = NetBase_RS_FichierInvalide.Texte();
    }
    throw EExceptionNet(CreerResultat<TErreur>(message));
  }
  FProduitClasse = produit;
  // The data objects for the file's version must exist before the read fills them. Marking the
  // version as read can also make the converters that LireBase runs at its end.
  SetVersion(version, true);
  SetNomBase(ANomFichier);
  Ref<IErreur> resultat;
  bool reussi = false;
  bool conversion = false;
  try {
    OuvrirFichier(AModes, AEcouteur, ARecuperation);
    ReinitialiserContenu();
    AutoriserLecture();
    if (AProgression != nullptr) {
      const TypeVersion application = TypeVersion::Create(GetVersionApplication(), 3);
      AProgression->SetTitre((FVersionLue < application || (FEtat & (1u << kPhaseConversionForcee)))
                                 ? Format(NetBase_RS_Conversion_SS.Texte(), {TexteVersion(FVersionLue), TexteVersion(GetVersionApplication())})
                                 : Format(NetBase_RS_Lecture_S.Texte(), {FNomBase}));
      AProgression->SetTexte(String());
      AProgression->SetMaximum(NombreNetDonnees() + 1);
      AProgression->Afficher();
    }
    // Errors returned by LireBase are gathered and the base still loads; only an exception
    // abandons it.
    AjouterErreurTexte(LireBase(AProgression).get(), resultat, NetBase_RS_ErreursLireBaseDepuisFichiers.Texte());
    if (GereParametresUtilisateurs() && ACle != nullptr)
      AjouterErreurTexte(ChargerParametresUtilisateur(*ACle, AProgression).get(), resultat,
                         NetBase_RS_ErreursLireBaseDepuisFichiers.Texte());
    else if (ParametresUtilisateurParDefautSansFichier())
      ParametresUtilisateurParDefaut();
    // ApresConversion needs the version the file had, so it is kept aside before the content moves
    // to the application's version.
    const TypeVersion lue = FVersionLue;
    // With false, an ordinary version moves the content alone, and FVersionLue still tells what
    // was read. If one of the first three numbers differs, the data objects are remade for the
    // application's version.
    SetVersion(GetVersionApplication(), false);
    ApresConversion(lue);
    ApresChargementBase();
    Lever(evt_FinLectureBase);
    VerifierApresLecture(resultat);
    reussi = true;
  } catch (const EExceptionLectureCommandesSurConversion&) {
    // Not reported as an error: it only notes that a conversion is to be tried below, once the
    // file is closed and the base emptied.
    conversion = true;
  } catch (const Exception& e) {
    AjouterException(e, resultat, NetBase_RS_ErreursLireBaseDepuisFichiers.Texte());
    Observer(resultat.get());
    FinirPhase(kPhaseConversionForcee);
    FFichier->Fermer();
    FermerBase();
    ApresEchecLecture();
    FConvertisseurs.reset();
    throw;
  }
  Observer(resultat.get());
  FinirPhase(kPhaseConversionForcee);
  FConvertisseurs.reset();
  if (reussi) return;
  FFichier->Fermer();
  FermerBase();
  ApresEchecLecture();
  // Convertir gets the product and version detected before the read. When it answers true,
  // everything starts again with the same arguments, from the detection of the format.
  if (conversion && FConversion != nullptr && FConversion->Convertir(GetNomFichier(), produit, version))
    return LireBaseDepuisFichiers(ANomFichier, AModes, AEcouteur, AProgression, ACle, ARecuperation);
  // Reached when no conversion took place. Nothing may have been gathered by then, in which case a
  // general message takes the place of the result.
  throw EExceptionAbandonLecture(ErreurInconnue, resultat ? Ref<IResultat>(resultat)
                                                         : CreerResultat<TErreur>(NetBase_RS_ErreursLireBaseDepuisFichiers.Texte()));
}

void TNetBase::VerifierApresLecture(Ref<IErreur>& AResultat) {
  AjouterErreurTexte(VerifierFinLecture(FVerifiable.get()).get(), AResultat, NetBase_RS_ErreurLectureBase.Texte());
}

void TNetBase::CreerArticlesInitiauxAbsents(const std::vector<String>& ALus, bool AOption, Ref<IErreur>& AResultat) {
  if (FModele == nullptr) return;
  for (TXiClientServeur_* table : FModele->Tables()) {
    // ALus holds the class names of the tables that were read; those keep their content, and only
    // the others get initial articles.
    if (std::find(ALus.begin(), ALus.end(), table->ClassName()) != ALus.end()) continue;
    AjouterErreurTexte(FModele->CreerArticlesInitiaux(table->ClassType(), AOption).get(), AResultat,
                       NetBase_RS_ErreurLectureBase.Texte());
  }
}

// Reads the file into the data objects and ends in the loaded phase. Errors returned leave the
// base loaded; an exception means the caller must close it. The model's base events are held back
// from before the read until the base is loaded, so their listeners do not see the steps between.
Ref<IErreur> TNetBase::LireBase(IProgressionNetBase* AProgression) {
  Ref<IErreur> resultat;
  const String titre = NetBase_RS_ErreurLectureBase.Texte();
  NotifierOuverture(cNotifAvantOuverture);
  Lever(evt_AvantLectureDonnees);
  if (AProgression != nullptr) AProgression->SetPosition(0);
  AjouterErreurTexte(AvantLectureBase().get(), resultat, titre);
  // The base stops counting as loaded before its content changes, and counts again only after the
  // last step has succeeded.
  FinirPhase(kPhaseChargee);
  if (FModele != nullptr) FModele->Publisher().InhiberEvenementsBase();
  bool publication = FModele != nullptr;
  // Called on the normal way out and in each handler. The flag makes the release happen once, even
  // when an exception comes after the normal call, for instance from the event that follows it.
  const auto reprendre = [&] {
    if (publication) FModele->Publisher().DesinhiberEvenementsBase();
    publication = false;
  };
  DebuterPhase(kPhaseLecture);
  try {
    std::vector<String> lus;
    try {
      Ref<IErreur> e;
      FFichier->Lire(lus, e);
      AjouterErreurTexte(e.get(), resultat, titre);
    } catch (const EExceptionFormatFichierInconnu& e) {
      // An unknown format and a failed read both become an abandoned read that keeps their result,
      // which the handler further down joins to the errors gathered so far.
      throw EExceptionAbandonLecture(ErreurInconnue, const_cast<EExceptionFormatFichierInconnu&>(e).GetResultat());
    } catch (const EExceptionLectureFichier& e) {
      throw EExceptionAbandonLecture(ErreurInconnue, const_cast<EExceptionLectureFichier&>(e).GetResultat());
    }
    FinirPhase(kPhaseRejeuCommandes);
    if (AProgression != nullptr) AProgression->Avancer();
    CreerArticlesInitiauxAbsents(lus, GetModeLectureNouveauContenu() && !(FEtat & kEtatGarderTablesAbsentes), resultat);
    if (FModele != nullptr) FModele->ApresChargementTables();
    if (FConvertisseurs) {
      // The converters work on tables already loaded and completed with their initial articles.
      // They may move the progress bar, so its position is put back afterwards.
      const Integer position = AProgression != nullptr ? AProgression->GetPosition() : 0;
      Ref<IErreur> e;
      FConvertisseurs->TraiterPostLecture(e);
      AjouterErreurTexte(e.get(), resultat, titre);
      if (AProgression != nullptr) AProgression->SetPosition(position);
    }
    FinirPhase(kPhaseLecture);
    if (GetModeLectureNouveauContenu() && !(FEtat & kEtatSansEtapeApresLecture)) EtapeApresLecture();
    Lever(evt_FinLectureDonnees);
    if (!(FEtat & kEtatSansArticlesInitiaux)) SetVerifiable(CreerVerifiable());
    const Integer position = AProgression != nullptr ? AProgression->GetPosition() : 0;
    AjouterErreurTexte(TraiterEtape(evt_FinLectureBase).get(), resultat, titre);
    const bool ancienne = (FEtat & (1u << kPhaseConversionForcee)) ||
                          TypeVersion::Create(FVersionContenu, 3) < TypeVersion::Create(GetVersionApplication(), 3);
    AjouterErreurTexte(PatchsCorrectifs(ancienne).get(), resultat, NetBase_RS_PatchsCorrectifs.Texte());
    AjouterErreurTexte(ControleApresLecture().get(), resultat, titre);
    if (FModele != nullptr) FModele->ApresLecture();
    AjouterErreurTexte(ApresLectureBase().get(), resultat, titre);
    if (AProgression != nullptr) AProgression->SetPosition(position);
    // Begun before the events are released, so that their listeners find the base loaded.
    DebuterPhase(kPhaseChargee);
    reprendre();
    Lever(evt_ChargementBaseChange);
    NotifierOuverture(cNotifApresOuverture);
  } catch (const EExceptionLectureCommandesSurConversion&) {
    // Thrown on as it is, because LireBaseDepuisFichiers catches this very type to try a
    // conversion. This handler must stay ahead of the general one, which would turn it into an
    // abandoned read.
    FinirPhase(kPhaseRejeuCommandes);
    FinirPhase(kPhaseLecture);
    reprendre();
    FConvertisseurs.reset();
    throw;
  } catch (const EExceptionAbandonLecture& e) {
    FinirPhase(kPhaseRejeuCommandes);
    FinirPhase(kPhaseLecture);
    reprendre();
    FConvertisseurs.reset();
    // The failure joins the errors gathered earlier, so the new exception carries them all.
    AjouterException(e, resultat, titre);
    throw EExceptionAbandonLecture(ErreurInconnue, Ref<IResultat>(resultat));
  } catch (const Exception& e) {
    FinirPhase(kPhaseRejeuCommandes);
    FinirPhase(kPhaseLecture);
    reprendre();
    FConvertisseurs.reset();
    AjouterException(e, resultat, titre);
    throw EExceptionAbandonLecture(ErreurInconnue, Ref<IResultat>(resultat));
  }
  FConvertisseurs.reset();
  return resultat;
}

// --- writing

void TNetBase::EcrireContenu(IBinaryFormatter* ACible, IProgressionNetBase* AProgression) {
  FinirPhase(kPhaseRejeuCommandes);
  AvantEcritureBase();
  DebuterPhase(kPhaseEcriture);
  // A null target means the base's own file. Only then do the written version, the recorded
  // commands and FCibleNotification come into play; a write to another formatter leaves them
  // alone.
  if (ACible == nullptr) {
    DebuterPhase(kPhaseEcritureFichier);
    FVersionEcrite = FVersionContenu;
  }
  try {
    if (AProgression != nullptr) {
      AProgression->SetPosition(0);
      AProgression->SetMaximum(NombreNetDonnees() + 1);
    }
    // An error from this step stops the write before FFichier->Ecrire is reached.
    if (Ref<IErreur> e = TraiterEtape(evt_AvantEcritureBase)) {
      Ref<IErreur> resultat;
      AjouterErreurTexte(e.get(), resultat, NetBase_RS_ErreurEcritureBase.Texte());
      throw EExceptionEcritureFichier(Ref<IResultat>(resultat));
    }
    Ref<IErreur> e;
    // An image made a slice at a time (ExecutionEnTranches.h) leaves the base out of its write
    // between two slices: what changes it meanwhile is recorded as at any other time, and the image
    // taken up again finds it changed.
    static constexpr Cardinal kPhasesEcriture = (1u << kPhaseEcriture) | (1u << kPhaseEcritureFichier);
    Cardinal phasesSuspendues = 0;
    const TExecutionEnTranches::TAutourDesPauses horsEcriture(
        [this, &phasesSuspendues] {
          // Only the bits in force are taken off and remembered, so that resuming restores exactly
          // those: a write to another formatter does not come back marked as a file write. FEtat
          // is changed directly, so the pause is not announced as the end of a phase.
          phasesSuspendues = FEtat & kPhasesEcriture;
          FEtat &= ~phasesSuspendues;
        },
        [this, &phasesSuspendues] { FEtat |= std::exchange(phasesSuspendues, 0); });
    FFichier->Ecrire(ACible, e, true);
    // The commands recorded before are part of the image just written.
    if (ACible == nullptr) FCommandes.clear();
    if (AProgression != nullptr) AProgression->Avancer();
    if (!(FEtat & kEtatSansNotificationControle)) NotifierControleApresEcriture();
    if (ACible == nullptr && FBaseActive && FCibleNotification != nullptr) FCibleNotification->Notifier(this);
  } catch (...) {
    FinirPhase(kPhaseEcritureFichier);
    FinirPhase(kPhaseEcriture);
    throw;
  }
  FinirPhase(kPhaseEcritureFichier);
  FinirPhase(kPhaseEcriture);
}

// Adds the events and the observer to EcrireContenu: a failure is reported and then thrown on
// unchanged, and a success passes a null result to Observer.
void TNetBase::EcrireBase(IBinaryFormatter* ACible, IProgressionNetBase* AProgression) {
  try {
    EcrireContenu(ACible, AProgression);
  } catch (const Exception& e) {
    Ref<IErreur> resultat;
    AjouterException(e, resultat, NetBase_RS_ErreurEcritureBase.Texte());
    Lever(evt_EchecEcritureBase);
    Observer(resultat.get());
    throw;
  }
  Lever(evt_ReussiteEcritureBase);
  Observer(nullptr);
}

// Goes straight to the file object: unlike EcrireContenu, no phase begins, no event is raised and
// FCommandes stays as it is.
void TNetBase::EcrireDansFormateur(IBinaryFormatter* ACible, bool AVerifier) {
  if (AVerifier) FFichier->VerifierFichierOuvert(true);
  FFichier->EcrireDansFormateur(ACible);
}

void TNetBase::ValiderCommandes() {
  std::vector<TypeCommandeSerialisee> commandes;
  // The list is emptied before the write, so a command recorded meanwhile waits for the next call.
  // After an exception the commands taken out are no longer in FCommandes.
  commandes.swap(FCommandes);
  FFichier->EcrireCommandes(commandes);
}

bool TNetBase::DemanderFlush() {
  // True only for the first request since the last Flush, so that of several callers just one
  // needs to arrange it.
  const bool etait = FDemandeFlush;
  FDemandeFlush = true;
  return !etait;
}

void TNetBase::Flush() {
  // Cleared first, so that a request made during the flush counts as a new one.
  FDemandeFlush = false;
  if (!FFichier->GetModifieDepuisFlush()) return;
  try {
    FFichier->Flush();
  } catch (const EExceptionEcritureFichierPhysique&) {
    // After a physical write failure the base is closed and the exception replaced by one asking
    // for the server to stop. Other exceptions pass through with the base still open.
    JournaliserAnomalieBase(NetBase_RS_FlushEnErreur.Texte(), NetBase_RS_FermetureBase.Texte());
    FermerBase();
    throw EExceptionArretServeurNecessaire(CreerResultat<TErreur>(NetBase_RS_ErreurFlush.Texte()));
  }
}

void TNetBase::JournaliserAnomalieBase(const String& ATitre, const String& ATexte) {
  Ref<IEcritureJournalEvenements> journal;
  // With no event journal published, the anomaly is simply not recorded.
  if (!EssayerObtenirIEcritureJournalEvenements(journal)) return;
  try {
    journal->Ecrire(NetBase_RS_CategorieBase.Texte(), NetBase_RS_Anomalie.Texte(), ATitre, ATexte, 1);
  } catch (const Exception&) {
    // A journal that cannot write does not change what the base does.
  }
}

void TNetBase::SauverCourants() {
  if (FModele == nullptr) return;
  for (TXiClientServeur_* table : FModele->Tables())
    if (TGestionCourant_* courant = table->GestionCourantExistante()) courant->Sauver();
}

void TNetBase::RestaurerCourants() {
  if (FModele == nullptr) return;
  // Declared outside the loop so that its scope covers the restoring of all the tables.
  const TRestaurationCourants restauration;
  for (TXiClientServeur_* table : FModele->Tables())
    if (TGestionCourant_* courant = table->GestionCourantExistante()) courant->Restaurer();
}

// The base is emptied while its file is still open. Commands not yet validated are dropped, not
// written, so a caller that wants them kept must call ValiderCommandes first. The error paths call
// this after closing the file themselves, so it must also work on a closed one.
void TNetBase::FermerBase() {
  NotifierOuverture(cNotifAvantFermeture);
  Lever(evt_AvantFermetureBase);
  ViderBase();
  FFichier->Fermer();
  FCommandes.clear();
  if (FModele != nullptr) FModele->ViderTables();
  NotifierOuverture(cNotifApresFermeture);
}

// --- what the formatters see

String TNetBase::GetNomFichier() { return FFichier->GetNomFichier(); }

TypeVersion TNetBase::GetVersionApplication() { return FVersionApplication; }

// The option hides the identifier from readers only; FIdentifiant keeps its value.
String TNetBase::GetIdentifiantBase() { return (FEtat & kEtatIdentifiantMasque) ? String() : FIdentifiant; }

Integer TNetBase::NombreNetDonnees() { return static_cast<Integer>(FFichier->NetDonnees().size()); }

// Positions run from 0 to NombreNetDonnees() - 1, in the order of the file's list; SetVersion may
// remake that list, so a position is not to be kept across it.
TObjetSerialisable* TNetBase::GetNetDonnee(Integer AIndice) { return FFichier->NetDonnees().at(AIndice); }

String TNetBase::NomNetDonnee(Integer AIndice) { return FFichier->NetDonnees().at(AIndice)->Nom(); }

TObjetSerialisable* TNetBase::GetNetDonneeParNom(const String& ANom) {
  // During a read, a datum written under an older name is found under its name of today.
  const auto it = FDonnees.find(FTraducteur != nullptr ? FTraducteur->TraduireNom(ANom, FVersionLue) : ANom);
  // A name with no datum gives null, so the caller must test the result before using it.
  return it == FDonnees.end() ? nullptr : it->second;
}

// For a stream, the SetVersion at the end may delete and remake the data objects, so this must run
// before any of them is filled, and a datum looked up earlier must be looked up again.
void TNetBase::EnteteLue(const TypeEnteteNetBase& AEntete, Byte AProduit, const TypeVersion& AVersion) {
  FIdentifiant = Utf8Decode(AEntete.IdentifiantBase);
  FFlags = AEntete.Flags;
  FProduitLu = AProduit;
  // A file's version is known before it opens; a stream's once its header is read.
  if (FEtat & (1u << kPhaseLectureFlux)) SetVersion(AVersion, true);
}
