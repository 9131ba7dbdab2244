#include "store/fichier/NetBase.h"

#include "foundation/fichiers/File.h"
#include "foundation/fichiers/KvFactoryGUID.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "store/netbase/NetException.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(NetBase_RS_LectureUlterieure, u"Lecture de base ultérieure impossible");
RESOURCESTRING(NetBase_RS_FichierInexistant, u"Le fichier n'existe pas !");
RESOURCESTRING(NetBase_RS_FichierUtilise, u"Le fichier est utilisé par un autre processus");
RESOURCESTRING(NetBase_RS_FichierInvalide, u"Fichier invalide");
RESOURCESTRING(NetBase_RS_ErreursLireBaseDepuisFichiers, u"Erreurs LireBaseDepuisFichiers");
RESOURCESTRING(NetBase_RS_ErreurEcritureBase, u"Erreur écriture base");
RESOURCESTRING(NetBase_RS_ErreurFlush, u"Erreur écriture fichier : Flush");

TListeNetFormatterClass* ListeFormateursNetBase() {
  static TListeNetFormatterClass* liste =
      Creer<TListeNetFormatterClass>(TNetDatabaseFormatter::StaticClasse(),
                                     std::vector<TNetFormatterClass>{TNetDatabaseFormatter::StaticClasse()});
  return liste;
}

TNetBase::TNetBase(Cardinal AEtat, TListeNetFormatterClass* AFormateurs)
    : FEtat(AEtat), FFormateurs(AFormateurs), FVersionApplication{1, 0, 0, 0} {}

void TNetBase::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  FFichier = CreerFichierNetBase();
}

TNetBase::~TNetBase() {
  FFichier.reset();
  for (auto& [nom, donnee] : FDonnees) delete donnee;
}

std::unique_ptr<TFichierNetBase> TNetBase::CreerFichierNetBase() { return std::make_unique<TFichierNetBase>(this); }

TModeOuvertureFichierDynArray TNetBase::ModesParDefaut() { return {GOF_LectureEcriture, GOF_LectureSeule}; }

// --- data

void TNetBase::AjouterNetDonnee(TCustomNetDonnee* ADonnee) {
  TCustomNetDonnee*& place = FDonnees[ADonnee->Nom()];
  if (place != nullptr && place != ADonnee) {
    FFichier->RetirerNetDonnee(place);
    if (auto* ancien = dynamic_cast<TNetXi*>(place)) std::erase(FNetXis, ancien);
    delete place;
  }
  place = ADonnee;
  if (auto* xi = dynamic_cast<TNetXi*>(ADonnee)) FNetXis.push_back(xi);
  FFichier->AjouterNetDonnee(ADonnee);
}

void TNetBase::OublierNetDonnees() {
  for (auto& [nom, donnee] : FDonnees) {
    FFichier->RetirerNetDonnee(donnee);
    delete donnee;
  }
  FDonnees.clear();
  FNetXis.clear();
}

TNetXiTrans* TNetBase::CreerNetXiTrans(const String& ANom, TXiClientServeur_* ATable) {
  TNetXiTrans* xi = ::Creer<TNetXiTrans>(this, TBytes{}, ANom, ATable, FModele);
  xi->SetReceveurCommandes(this, FFormateurs->GetClasseEcriture(),
                           Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(this)));
  AjouterNetDonnee(xi);
  return xi;
}

// --- proxy lists of the object model

void TNetBase::AppliquerListeProxies() {
  if (FModele == nullptr || (FEtat & 0x200)) return;
  FModele->SetListeProxies(FForcageProxiesLocaux > 0 ? FProxiesLocaux : GetListeProxiesEnCours());
}

void TNetBase::SetListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) {
  FProxiesLocaux = AListe;
  AppliquerListeProxies();
}

void TNetBase::SetListeProxiesAlternative(const Ref<IListeProxiesServicesInvocables>& AListe) {
  FProxiesAlternatifs = AListe;
  AppliquerListeProxies();
}

void TNetBase::ForcerListeProxiesLocale(bool AForcer) {
  FForcageProxiesLocaux += AForcer ? 1 : -1;
  AppliquerListeProxies();
}

// --- versions

void TNetBase::NouvelIdentifiant() { FIdentifiant = TKvFactoryGUID::CreateGUID(); }

void TNetBase::SetVersion(const TypeVersion& AVersion, bool ALue) {
  if (ALue && !GetModeLectureNouveauContenu() && !AVersion.Numeros.empty() && !(AVersion == FVersionContenu))
    FConvertisseurs = true;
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
  garder();
  OublierNetDonnees();
  if (!(TypeVersion::Create(FVersionContenu, 3) == TypeVersion{0, 0, 0}))
    CreerNetDonnees();
  else
    FVersionLue = FVersionEcrite = TypeVersion();
}

// --- phases

void TNetBase::DebuterPhase(Cardinal APhase) {
  const Cardinal bit = 1u << APhase;
  if (FEtat & bit) return;
  AnnoncerPhase(APhase, true);
  FEtat |= bit;
  if (APhase == kPhaseEnvoiPartiel) FFichier->SetEnvoiPartiel(true);
}

void TNetBase::FinirPhase(Cardinal APhase) {
  const Cardinal bit = 1u << APhase;
  if (!(FEtat & bit)) return;
  FEtat &= ~bit;
  if (APhase == kPhaseEnvoiPartiel) FFichier->SetEnvoiPartiel(false);
  AnnoncerPhase(APhase, false);
}

bool TNetBase::GetModeLectureNouveauContenu() {
  return (FEtat & (1u << kPhaseLectureFlux)) != 0 && (FEtat & (1u << kPhaseLectureComplete)) == 0;
}

// --- opening

bool TNetBase::SetNomBase(const String& ANom) {
  const String precedent = FFichier->GetNomFichier();
  Ref<IErreur> resultat;
  if (!FFichier->SetNomFichier(ANom, true, resultat)) {
    if (!precedent.empty()) FFichier->SetNomFichier(precedent, true, resultat);
    return false;
  }
  FNomBase = FFichier->GetNomFichier();
  return true;
}

Integer TNetBase::VerifierVersionLisible(Integer ACode, TNetFormatterClass, const TypeVersion& AVersion, Byte,
                                         String& AMessage) {
  if (ACode == 1 && TypeVersion::Create(AVersion, 3) > TypeVersion::Create(GetVersionApplication(), 3)) {
    AMessage = NetBase_RS_LectureUlterieure.Texte();
    return -1;
  }
  return 0;
}

bool TNetBase::OuvrirFichier(const TModeOuvertureFichierDynArray& AModes, IEcouteurOuverture* AEcouteur) {
  const TModeOuvertureFichierDynArray modes = AModes.empty() ? ModesParDefaut() : AModes;
  IEcouteurOuverture* ecouteur = AEcouteur != nullptr ? AEcouteur : FEcouteur;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const TypeModeOuvertureFichier mode = modes[i];
    FFichier->Fermer();
    bool reussi = false;
    try {
      Ref<IErreur> resultat;
      const bool existe = FFichier->FichierExiste();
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
      reussi = false;
    }
    if (reussi) {
      FMode = mode;
      if (ecouteur != nullptr) ecouteur->ModeChoisi(mode);
      return true;
    }
    FFichier->Fermer();
    if (ecouteur != nullptr) ecouteur->ModeEchoue(mode, i + 1 < modes.size() ? modes[i + 1] : GOF_Aucun);
  }
  return false;
}

void TNetBase::CreerBase(const String& ANomFichier, TModeOuvertureFichierDynArray AModes) {
  SetNomBase(ANomFichier);
  FProduitClasse = FFormateurs->GetClasseEcriture()->Produit();
  SetVersion(GetVersionApplication(), true);
  NouvelIdentifiant();
  DebuterPhase(kPhaseCreation);
  try {
    if (!OuvrirFichier(AModes.empty() ? ModesParDefaut() : AModes, nullptr))
      throw EExceptionEcritureFichier(CreerResultat<TErreur>(Format(u"Impossible de créer le fichier %s", {GetNomFichier()})));
    EcrireBase();
  } catch (...) {
    FinirPhase(kPhaseCreation);
    FermerBase();
    throw;
  }
  FinirPhase(kPhaseCreation);
  DebuterPhase(kPhaseChargee);
}

void TNetBase::LireBaseDepuisFichiers(const String& ANomFichier, TModeOuvertureFichierDynArray AModes,
                                      IEcouteurOuverture* AEcouteur) {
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
  SetVersion(version, true);
  SetNomBase(ANomFichier);
  OuvrirFichier(AModes, AEcouteur);
  bool conversion = false;
  try {
    LireBase();
  } catch (const EExceptionLectureCommandesSurConversion&) {
    conversion = true;
  } catch (...) {
    FFichier->Fermer();
    FermerBase();
    FConvertisseurs = false;
    throw;
  }
  FConvertisseurs = false;
  if (conversion) {
    FFichier->Fermer();
    FermerBase();
    if (FConversion != nullptr && FConversion->Convertir(GetNomFichier(), produit, version))
      return LireBaseDepuisFichiers(ANomFichier, AModes, AEcouteur);
    throw EExceptionAbandonLecture(ErreurInconnue, CreerResultat<TErreur>(NetBase_RS_ErreursLireBaseDepuisFichiers.Texte()));
  }
  SetVersion(GetVersionApplication(), false);
  DebuterPhase(kPhaseChargee);
}

void TNetBase::LireBase() {
  FinirPhase(kPhaseChargee);
  DebuterPhase(kPhaseLecture);
  std::vector<String> lus;
  Ref<IErreur> resultat;
  try {
    FFichier->Lire(lus, resultat);
  } catch (const EExceptionLectureCommandesSurConversion&) {
    FinirPhase(kPhaseRejeuCommandes);
    FinirPhase(kPhaseLecture);
    throw;
  } catch (EResultat& e) {
    FinirPhase(kPhaseRejeuCommandes);
    FinirPhase(kPhaseLecture);
    if (dynamic_cast<EExceptionAbandonLecture*>(&e) != nullptr) throw;
    throw EExceptionAbandonLecture(ErreurInconnue, e.GetResultat() ? e.GetResultat() : CreerResultat<TErreur>(e.Message()));
  } catch (const Exception& e) {
    FinirPhase(kPhaseRejeuCommandes);
    FinirPhase(kPhaseLecture);
    throw EExceptionAbandonLecture(ErreurInconnue, CreerResultat<TErreur>(e.Message()));
  }
  FinirPhase(kPhaseRejeuCommandes);
  FinirPhase(kPhaseLecture);
}

// --- writing

void TNetBase::EcrireBase(IBinaryFormatter* ACible) {
  FinirPhase(kPhaseRejeuCommandes);
  DebuterPhase(kPhaseEcriture);
  if (ACible == nullptr) {
    DebuterPhase(kPhaseEcritureFichier);
    FVersionEcrite = FVersionContenu;
  }
  try {
    Ref<IErreur> resultat;
    FFichier->Ecrire(ACible, resultat, true);
    // The commands recorded before are part of the image just written.
    if (ACible == nullptr) FCommandes.clear();
  } catch (...) {
    FinirPhase(kPhaseEcritureFichier);
    FinirPhase(kPhaseEcriture);
    throw;
  }
  FinirPhase(kPhaseEcritureFichier);
  FinirPhase(kPhaseEcriture);
}

void TNetBase::ValiderCommandes() {
  std::vector<TypeCommandeSerialisee> commandes;
  commandes.swap(FCommandes);
  FFichier->EcrireCommandes(commandes);
}

bool TNetBase::DemanderFlush() {
  const bool etait = FDemandeFlush;
  FDemandeFlush = true;
  return !etait;
}

void TNetBase::Flush() {
  FDemandeFlush = false;
  if (!FFichier->GetModifieDepuisFlush()) return;
  try {
    FFichier->Flush();
  } catch (const EExceptionEcritureFichierPhysique&) {
    FermerBase();
    throw EExceptionArretServeurNecessaire(CreerResultat<TErreur>(NetBase_RS_ErreurFlush.Texte()));
  }
}

void TNetBase::FermerBase() {
  FinirPhase(kPhaseChargee);
  FFichier->Fermer();
  FCommandes.clear();
}

// --- what the formatters see

String TNetBase::GetNomFichier() { return FFichier->GetNomFichier(); }

TypeVersion TNetBase::GetVersionApplication() { return FVersionApplication; }

String TNetBase::GetIdentifiantBase() { return (FEtat & kEtatIdentifiantMasque) ? String() : FIdentifiant; }

Integer TNetBase::NombreNetDonnees() { return static_cast<Integer>(FFichier->NetDonnees().size()); }

TObjetSerialisable* TNetBase::GetNetDonnee(Integer AIndice) { return FFichier->NetDonnees().at(AIndice); }

String TNetBase::NomNetDonnee(Integer AIndice) { return FFichier->NetDonnees().at(AIndice)->Nom(); }

TObjetSerialisable* TNetBase::GetNetDonneeParNom(const String& ANom) {
  const auto it = FDonnees.find(ANom);
  return it == FDonnees.end() ? nullptr : it->second;
}

void TNetBase::EnteteLue(const TypeEnteteNetBase& AEntete, Byte AProduit, const TypeVersion&) {
  FIdentifiant = Utf8Decode(AEntete.IdentifiantBase);
  FFlags = AEntete.Flags;
  FProduitLu = AProduit;
}
