#include "store/fichier/FichierNetBase.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "foundation/fichiers/Directory.h"
#include "foundation/fichiers/File.h"
#include "foundation/support/EcritureSiDifferente.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "store/fichier/NetBase.h"
#include "store/netbase/NetException.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(FichierNetBase_RS_FichierInexistant_S, u"Le fichier %s n'existe pas");
RESOURCESTRING(FichierNetBase_RS_OuvertureImpossible_S, u"Impossible d'ouvrir le fichier %s");
RESOURCESTRING(FichierNetBase_RS_CopieImpossible_SS, u"Impossible de copier le fichier %s en %s");
RESOURCESTRING(FichierNetBase_RS_ErreurLecture_S, u"Erreur de lecture %s");
RESOURCESTRING(FichierNetBase_RS_FormatInconnu, u"Format de fichier inconnu");
RESOURCESTRING(FichierNetBase_RS_ErreurLectureDonnees, u"Erreur de lecture donnees");
RESOURCESTRING(FichierNetBase_RS_ErreurLectureCommande_S, u"%s : Erreur de lecture");
RESOURCESTRING(FichierNetBase_RS_NonVerrouille_S, u"Fichier %s non verrouillé");
RESOURCESTRING(FichierNetBase_RS_AucuneClasseEcriture, u"Aucune classe d'écriture trouvée");
RESOURCESTRING(FichierNetBase_RS_ErreurEcriture_S, u"Erreur sur écriture %s");
RESOURCESTRING(FichierNetBase_RS_ErreurEcritureCommandes_S, u"Erreur sur écriture commandes %s");
RESOURCESTRING(FichierNetBase_RS_FichierOuvertInvalide, u"Fichier ouvert invalide");
RESOURCESTRING(FichierNetBase_RS_ReouvertureImpossible, u"RéOuverture fichier impossible");
RESOURCESTRING(FichierNetBase_RS_FlushImpossible_S, u"Erreur écriture fichier %s : Flush");

namespace {

String ExtensionDe(const String& ANom) {
  const std::size_t point = ANom.rfind(u'.');
  const std::size_t barre = ANom.rfind(u'/');
  return point != String::npos && (barre == String::npos || point > barre) ? ANom.substr(point) : String();
}

String AvecExtension(const String& ANom, const String& AExtension) {
  const String extension = ExtensionDe(ANom);
  return ANom.substr(0, ANom.size() - extension.size()) + AExtension;
}

Ref<IResultat> Resultat(const String& AMessage) { return CreerResultat<TErreur>(AMessage); }

}  // namespace

TFichierNetBase::TFichierNetBase(TNetBase* ABase, String AExtension) : FExtension(std::move(AExtension)), FBase(ABase) {}

TFichierNetBase::~TFichierNetBase() = default;

void TFichierNetBase::SetExtension(const String& AExtension) {
  FExtension = AExtension;
  if (!FNomFichier.empty()) FNomFichier = AvecExtension(FNomFichier, FExtension);
}

bool TFichierNetBase::SetNomFichier(const String& ANom, bool APrendreExtension, Ref<IErreur>& AResultat) {
  if (ANom.empty()) return false;
  if (APrendreExtension && !ExtensionDe(ANom).empty()) FExtension = ExtensionDe(ANom);
  FNomFichier = AvecExtension(TFile::ExpandName(ANom), FExtension);
  FImageFichier.reset();
  return true;
}

bool TFichierNetBase::EstFichierValide() const { return FFichier && FFichier->EstFichierValide(); }

bool TFichierNetBase::FichierExiste() const { return !FNomFichier.empty() && TFile::Exists(FNomFichier); }

bool TFichierNetBase::SupprimerFichier() {
  if (!FichierExiste()) return true;
  return TFile::Delete(FNomFichier);
}

void TFichierNetBase::Creer(TypeModeOuvertureFichier AMode) {
  Fermer();
  FFichier = std::make_unique<TFichierReseau>(FNomFichier, AMode, true, true, false);
  FMode = AMode;
}

bool TFichierNetBase::Ouvrir(TypeModeOuvertureFichier AMode, bool AReessayer, Ref<IErreur>& AResultat) {
  if (FFichier) return true;
  if (!FichierExiste()) {
    AResultat = CreerErreur(Format(FichierNetBase_RS_FichierInexistant_S.Texte(), {FNomFichier}));
    return false;
  }
  try {
    FFichier = std::make_unique<TFichierReseau>(FNomFichier, AMode, false, false, AReessayer);
    FMode = AMode;
    return true;
  } catch (const Exception& e) {
    AResultat = CreerErreur(Format(FichierNetBase_RS_OuvertureImpossible_S.Texte(), {FNomFichier}));
    AResultat->AjouterResultat(Resultat(e.Message()));
    return false;
  }
}

void TFichierNetBase::Fermer() {
  FFichier.reset();
  FImageFichier.reset();
  if (FJournal) FJournal->Fermer();
}

void TFichierNetBase::ActiverJournal() {
  if (!FJournal) FJournal = std::make_unique<TJournalNetBase>();
}

void TFichierNetBase::AjouterAuJournal(std::span<const Byte> ASections) {
  const String titre = Format(FichierNetBase_RS_ErreurEcriture_S.Texte(), {FNomFichier});
  VerifierEcriturePermise(titre);
  if (!FJournal || !FFichier) throw EExceptionEcritureFichier(Resultat(titre));
  // The file alone no longer holds the image of the data.
  FImageFichier.reset();
  FJournal->Ajouter(ASections);
}

std::unique_ptr<TFichierReseau> TFichierNetBase::SetFichierReseau(std::unique_ptr<TFichierReseau> AFichier) {
  FImageFichier.reset();
  std::swap(FFichier, AFichier);
  return AFichier;
}

bool TFichierNetBase::ViderFichier(const String& ANomFichier, Ref<IErreur>& AResultat) {
  const String nom = TFile::ExpandName(ANomFichier);
  if (!TFile::Exists(nom)) return true;
  try {
    TFichierReseau vide(nom, GOF_LectureEcriture, false, true, false);
    return true;
  } catch (const Exception& e) {
    AResultat = CreerErreur(Format(FichierNetBase_RS_CopieImpossible_SS.Texte(), {FNomFichier, nom}));
    AResultat->AjouterResultat(Resultat(e.Message()));
    return false;
  }
}

bool TFichierNetBase::TransmettreFichier(const std::function<void(const String&, TStream*, bool)>& AReceveur) {
  if (!FichierExiste() || !FFichier) return false;
  AReceveur(FNomFichier, FFichier->Flux(), true);
  return true;
}

void TFichierNetBase::Flush() {
  FModifieDepuisFlush = false;
  auto* fichier = FFichier ? dynamic_cast<TFileStream*>(FFichier->Flux()) : nullptr;
  if (fichier == nullptr) return;
  try {
    fichier->FlushToDisk();
  } catch (const Exception& e) {
    Ref<IResultat> r = Resultat(Format(FichierNetBase_RS_FlushImpossible_S.Texte(), {FNomFichier}));
    r->AjouterResultat(Resultat(e.Message()));
    throw EExceptionEcritureFichierPhysique(r);
  }
}

Int64 TFichierNetBase::GetTaille() const {
  if (FFichier) return FFichier->Flux()->Size();
  return TFile::GetSize(FNomFichier);
}

void TFichierNetBase::VerifierFichierOuvert(bool ARouvrir) {
  if (EstFichierValide()) return;
  if (!ARouvrir) throw EExceptionEcritureFichier(Resultat(FichierNetBase_RS_FichierOuvertInvalide.Texte()));
  Fermer();
  Ref<IErreur> resultat;
  if (!Ouvrir(FMode, false, resultat)) {
    Ref<IResultat> r = Resultat(FichierNetBase_RS_ReouvertureImpossible.Texte());
    if (resultat) r->AjouterResultat(resultat);
    throw EExceptionEcritureFichier(r);
  }
}

void TFichierNetBase::AjouterNetDonnee(TCustomNetDonnee* ADonnee) {
  if (std::find(FDonnees.begin(), FDonnees.end(), ADonnee) == FDonnees.end()) FDonnees.push_back(ADonnee);
}

void TFichierNetBase::RetirerNetDonnee(TCustomNetDonnee* ADonnee) { std::erase(FDonnees, ADonnee); }

// --- commands

void TFichierNetBase::EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  const String message = Format(FichierNetBase_RS_ErreurEcritureCommandes_S.Texte(), {FNomFichier});
  FModifieDepuisFlush = true;
  // The file holds more than an image from now on.
  FImageFichier.reset();
  if (!FFichier) throw EExceptionEcritureFichier(Resultat(message));
  TMemoryStream octets;
  for (const TypeCommandeSerialisee& c : ACommandes)
    if (c.Actions.Contient(ACS_EcritureDansFichier)) octets.WriteBuffer(c.Flux.data(), static_cast<Int64>(c.Flux.size()));
  if (octets.Size() == 0) return;
  TStream* flux = FFichier->Flux();
  const Int64 fin = flux->Seek(0, TSeekOrigin::soEnd);
  try {
    octets.SetPosition(0);
    if (flux->CopierDepuis(&octets, octets.Size()) != octets.Size()) throw EWriteError(TexteErreurEcriture());
    // The commit is reported once its commands are on disk.
    if (auto* fichier = dynamic_cast<TFileStream*>(flux)) fichier->FlushToDisk();
  } catch (const Exception& e) {
    // What reached the file of this append goes: the next append must follow sound sections.
    try {
      flux->SetSize(fin);
    } catch (const Exception&) {
    }
    Ref<IResultat> r = Resultat(message);
    r->AjouterResultat(Resultat(e.Message()));
    throw EExceptionEcritureFichier(r);
  }
}

// --- reading

bool TFichierNetBase::EstCommandeTronquee(TStream* AFlux, Int64 APosition) {
  // "CMD" as a string (int32 3 then the bytes), then the int32 size of the command.
  const Int64 taille = AFlux->Size();
  Byte entete[11] = {};
  AFlux->SetPosition(APosition);
  const Int64 lus = AFlux->Read(entete, sizeof entete);
  static constexpr Byte kMarque[7] = {3, 0, 0, 0, 'C', 'M', 'D'};
  if (lus < Int64(sizeof entete)) return std::equal(entete, entete + std::min<Int64>(lus, 7), kMarque);
  if (!std::equal(entete, entete + 7, kMarque)) return false;
  const Integer tailleCommande =
      Integer(entete[7]) | Integer(entete[8]) << 8 | Integer(entete[9]) << 16 | Integer(Cardinal(entete[10]) << 24);
  return tailleCommande >= 0 && APosition + 11 + tailleCommande > taille;
}

void TFichierNetBase::Lire(std::vector<String>& ALus, Ref<IErreur>& AResultat) {
  const String titre = Format(FichierNetBase_RS_ErreurLecture_S.Texte(), {FNomFichier});
  Ref<IErreur> collecte;
  if (!FFichier) throw EExceptionLectureFichier(Resultat(Format(FichierNetBase_RS_NonVerrouille_S.Texte(), {FNomFichier})));
  FImageFichier.reset();
  // The read works on the locked file's bytes seen in memory: mapped from its descriptor (the
  // pages come from the disk as the read goes, nothing copied), or else copied.
  TStream* flux = FFichier->Flux();
  std::optional<TContenuFichierProjete> projection;
  int descripteur = -1;  // of the file mapped
  if (auto* fichier = dynamic_cast<TFileStream*>(flux)) {
    try {
      descripteur = fichier->Handle();
      projection.emplace(descripteur);
    } catch (const Exception&) {
      // Its buffered writes could not go out: the copy below reads what the stream holds.
    }
  }
  // The mapped pages read are let go as the read goes on: what the records took from them is
  // theirs, and the file's bytes would otherwise add the whole file to the resident memory until
  // the end of the read, the indexes' sorting included.
  std::optional<TFluxContenuProjete> projete;
  TMemoryStream memoire;
  if (projection && projection->Projete()) {
    projete.emplace(*projection);
  } else {
    flux->SetPosition(0);
    const Int64 taille = flux->Size();
    // Room for the whole file at once: a large base is not copied again at each doubling.
    memoire.Reserver(taille);
    if (memoire.CopierDepuis(flux, taille) != taille)
      throw EExceptionLectureFichier(Resultat(Format(FichierNetBase_RS_NonVerrouille_S.Texte(), {FNomFichier})));
    memoire.SetPosition(0);
  }
  // The digest that heads the journal of commits is begun at once for a large file, so that it is
  // ready by the end of the read; the follow that ends the read takes it on.
  const bool suivi = FJournal && !(FBase->GetEtat() & (1u << kPhaseLectureFlux));
  if (suivi && projete) FJournal->AnticiperEmpreinte(descripteur, projection->Octets().size());
  struct TFinAnticipation {
    TJournalNetBase* Journal;
    ~TFinAnticipation() {
      if (Journal != nullptr) Journal->OublierEmpreinteAnticipee();
    }
  } finAnticipation{suivi ? FJournal.get() : nullptr};
  TStream& copie = projete ? static_cast<TStream&>(*projete) : memoire;
  TBinaryFormatter detection(TEncoding::UTF8(), &copie, false);
  TNetFormatterClass classe = FBase->Formateurs()->ClassePourFormateur(&detection, FExtension);
  if (classe == nullptr) throw EExceptionFormatFichierInconnu(Resultat(FichierNetBase_RS_FormatInconnu.Texte()));
  copie.SetPosition(0);
  std::unique_ptr<TNetFormatter> lecteur = classe->CreerSurFlux(&copie, FBase);
  lecteur->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(FBase)));
  // Outside a read of new content, the base finds the data written under older names.
  struct TTraduction {
    TNetBase* Base;
    ~TTraduction() { Base->SetTraducteurNoms(nullptr); }
  } traduction{FBase};
  if (!FBase->GetModeLectureNouveauContenu()) FBase->SetTraducteurNoms(lecteur.get());
  Int64 finSaine = -1;
  // The data read, in the file's order, and whether a command followed them.
  std::vector<TCustomNetDonnee*> lues;
  bool commandes = false;
  try {
    if (Ref<IErreur> e = lecteur->LireEnteteEtParametres()) AgregerErreur(e.get(), collecte, titre, {});
    // A base read from a stream replaces the whole content.
    if (FBase->GetEtat() & (1u << kPhaseLectureFlux)) FBase->ReinitialiserContenu();
    while (lecteur->EstSectionDATA()) {
      // The datum the section is for (its name first), known to the base or not.
      const Int64 section = copie.Position();
      String nom;
      lecteur->LireString(nom);
      copie.SetPosition(section);
      auto* donnee = dynamic_cast<TCustomNetDonnee*>(FBase->GetNetDonneeParNom(nom));
      Ref<IErreur> e = lecteur->LireNetDonnee();
      AgregerErreur(e.get(), collecte, titre, {});
      lues.push_back(donnee);
      if (donnee != nullptr)
        if (String description = donnee->GetDescription(); !description.empty()) ALus.push_back(description);
    }
    // The first command read: an older base's commands are for its conversion.
    const auto premiereCommande = [&] {
      if (commandes) return;
      commandes = true;
      const TypeVersion application = TypeVersion::Create(FBase->GetVersionApplication(), 3);
      if (FBase->GetVersionContenu() < application)
        throw EExceptionLectureCommandesSurConversion(Resultat(Format(FichierNetBase_RS_ErreurLecture_S.Texte(), {FNomFichier})));
      FBase->DebuterPhase(kPhaseRejeuCommandes);
    };
    const auto appliquer = [&](TCommandeModification* ACommande) {
      auto* donnee = dynamic_cast<TCustomNetDonnee*>(ACommande->Cible());
      Ref<IErreur> e;
      if (donnee != nullptr) donnee->AppliquerCommande(ACommande, e);
      if (e) AgregerErreur(e.get(), collecte, FichierNetBase_RS_ErreurLectureCommande_S.Texte(), {ACommande->NomCible()});
    };
    for (;;) {
      const Int64 debut = copie.Position();
      if (!lecteur->EstSectionCMD()) {
        if (debut < copie.Size() && EstCommandeTronquee(&copie, debut)) finSaine = debut;
        break;
      }
      premiereCommande();
      std::unique_ptr<TCommandeModification> commande;
      try {
        commande = lecteur->LireCommande();
      } catch (const Exception&) {
        // A command cut short by the end of the file: an append that never completed.
        if (EstCommandeTronquee(&copie, debut)) {
          finSaine = debut;
          break;
        }
        throw;
      }
      appliquer(commande.get());
    }
    // The commits appended beside the file since it was written whole, over the file itself
    // (a base read from a stream has none).
    if (suivi) {
      const std::span<const Byte> octets =
          projete ? projection->Octets() : std::span<const Byte>(memoire.Bytes().data(), memoire.Bytes().size());
      FJournal->SuivreFichier(FNomFichier, octets.first(finSaine >= 0 ? std::size_t(finSaine) : octets.size()),
                              projete ? &*projection : nullptr, projete ? descripteur : -1);
      for (const TBytes& enregistrement : FJournal->Lire((MotOuverture(FMode) & 0x0F) == fmOpenReadWrite)) {
        TFluxOctetsLus sections(enregistrement.data(), enregistrement.size());
        std::unique_ptr<TNetFormatter> rejeu = classe->CreerSurFlux(&sections, FBase);
        rejeu->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(FBase)));
        while (rejeu->EstSectionCMD()) {
          premiereCommande();
          appliquer(rejeu->LireCommande().get());
        }
      }
    }
  } catch (const EExceptionLectureCommandesSurConversion&) {
    throw;
  } catch (const EExceptionAbandonLecture&) {
    throw;
  } catch (const EExceptionFichierManquant&) {
    throw;
  } catch (const EExceptionFormatFichierInconnu&) {
    throw EExceptionFormatFichierInconnu(collecte ? Ref<IResultat>(collecte) : Resultat(FichierNetBase_RS_FormatInconnu.Texte()));
  } catch (EResultat& e) {
    if (Ref<IResultat> r = e.GetResultat()) AgregerErreur(r.get(), collecte, titre, {});
    else AgregerErreur(Resultat(e.Message()).get(), collecte, titre, {});
    throw EExceptionLectureFichier(Ref<IResultat>(collecte));
  } catch (const Exception& e) {
    AgregerErreur(Resultat(e.Message()).get(), collecte, titre, {});
    throw EExceptionLectureFichier(Ref<IResultat>(collecte));
  }
  if (finSaine >= 0 && (FFichier->Flux() != nullptr) && (MotOuverture(FMode) & 0x0F) == fmOpenReadWrite) {
    // Cut the torn append off, so that later commits follow sound sections.
    try {
      flux->SetSize(finSaine);
      if (auto* fichier = dynamic_cast<TFileStream*>(flux)) fichier->FlushToDisk();
    } catch (const Exception&) {
    }
  }
  if (collecte) {
    AResultat = collecte;
    return;
  }
  // A file read as it stands (its data, in the order they are written, each taken in whole, and
  // nothing after them) holds the image of the base as it is now, unless its header would be
  // written otherwise (another version, other parameters).
  const bool telQuel = !commandes && finSaine < 0 && copie.Position() == copie.Size() && lues == FDonnees &&
                       std::all_of(FDonnees.begin(), FDonnees.end(), [](TCustomNetDonnee* d) { return d->CommeLu(); });
  if (!telQuel) return;
  std::optional<TEtatImage> etat = EtatImage(FBase->Formateurs()->GetClasseEcriture());
  const std::span<const Byte> fichier =
      projete ? projection->Octets() : std::span<const Byte>(memoire.Bytes().data(), memoire.Bytes().size());
  if (etat && etat->Entete.size() <= fichier.size() &&
      std::equal(etat->Entete.begin(), etat->Entete.end(), fichier.begin()))
    FImageFichier = std::move(etat);
}

std::optional<TFichierNetBase::TEtatImage> TFichierNetBase::EtatImage(TNetFormatterClass AClasse) {
  if (AClasse == nullptr || FEnvoiPartiel) return std::nullopt;
  TEtatImage etat;
  for (TCustomNetDonnee* d : FDonnees) {
    etat.Donnees.push_back(reinterpret_cast<std::uintptr_t>(d));
    if (!d->EtatImage(etat.Donnees)) return std::nullopt;
  }
  try {
    TMemoryStream entete;
    std::unique_ptr<TNetFormatter> ecrivain = AClasse->CreerSurFlux(&entete, FBase);
    ecrivain->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(FBase)));
    ecrivain->EcrireEnteteEtParametres();
    etat.Entete = entete.Bytes();
  } catch (const Exception&) {
    return std::nullopt;
  }
  return etat;
}

void TFichierNetBase::VerifierEntrePauses(TNetFormatterClass AClasse, std::function<bool()> AAutre,
                                          std::optional<TExecutionEnTranches::TAutourDesPauses>& AVerification,
                                          std::optional<TExecutionEnTranches::TSansPause>& ASansPause) {
  if (TExecutionEnTranches::Courante() == nullptr) return;
  std::optional<TEtatImage> depart = EtatImage(AClasse);
  if (!depart) {
    ASansPause.emplace();
    return;
  }
  AVerification.emplace(nullptr, [this, AClasse, depart = std::move(*depart), autre = std::move(AAutre)] {
    const std::optional<TEtatImage> maintenant = EtatImage(AClasse);
    if (!maintenant || *maintenant != depart || (autre && !autre())) throw EImageChangee();
  });
}

// --- writing

namespace {

[[noreturn]] void LeverEcriturePhysique(const String& ATitre, const String& ACause) {
  Ref<IResultat> r = Resultat(ATitre);
  r->AjouterResultat(Resultat(ACause));
  throw EExceptionEcritureFichierPhysique(r);
}

}  // namespace

void TFichierNetBase::VerifierEcriturePermise(const String& ATitre) {
  // A file opened for reading only is not written, as its descriptor could not be.
  if ((MotOuverture(FMode) & 0x0F) != fmOpenReadWrite) LeverEcriturePhysique(ATitre, TexteErreurEcriture());
}

std::unique_ptr<TRemplacementFichier> TFichierNetBase::CreerFichierRemplacant(const String& ATitre) {
  VerifierEcriturePermise(ATitre);
  try {
    return CreerRemplacement(FNomFichier);
  } catch (const Exception& e) {
    LeverEcriturePhysique(ATitre, e.Message());
  }
}

void TFichierNetBase::EcrireDansFichier(TRemplacementFichier& ARemplacement, const String& ATitre) {
  try {
    ValiderRemplacement(ARemplacement, FNomFichier);
  } catch (const Exception& e) {
    LeverEcriturePhysique(ATitre, e.Message());
  }
  // The open file is the one just replaced: open the new one in the same mode.
  FermerHorsDuThread(std::move(FFichier));
  try {
    FFichier = std::make_unique<TFichierReseau>(FNomFichier, FMode, false, false, true);
  } catch (const Exception& e) {
    LeverEcriturePhysique(FichierNetBase_RS_ReouvertureImpossible.Texte(), e.Message());
  }
}

void TFichierNetBase::Ecrire(IBinaryFormatter* ACible, Ref<IErreur>& AResultat, bool AReessayer) {
  const String titre = Format(FichierNetBase_RS_ErreurEcriture_S.Texte(), {FNomFichier});
  try {
    if (ACible == nullptr && !FFichier) VerifierFichierOuvert(true);
    TNetFormatterClass classe = FBase->Formateurs()->GetClasseEcriture();
    if (classe == nullptr) {
      AResultat = CreerErreur(FichierNetBase_RS_AucuneClasseEcriture.Texte());
      return;
    }
    // The whole image first exists apart from the file: in memory for a target, in a new file
    // beside the file otherwise, which takes the file's place only once complete and on the disk.
    // Nothing of the file changes before. An image that is the file's content byte for byte (a
    // start on a base that nothing changed) is not written again: the new file is made only at
    // the first byte that differs.
    TMemoryStream image;
    std::unique_ptr<TRemplacementFichier> remplacement;
    std::optional<TContenuFichierProjete> actuel;
    std::optional<TFluxSiDifferent> siDifferent;
    std::optional<TEtatImage> etat;
    if (ACible == nullptr) {
      VerifierEcriturePermise(titre);
      // Nothing changed since the file last held the image: nothing to build.
      etat = EtatImage(classe);
      if (etat && FImageFichier && *etat == *FImageFichier) return;
      FImageFichier.reset();
      // The file's bytes as the disk holds them, with none left in the open stream's buffer.
      if (FFichier) ViderFlux(FFichier->Flux());
      actuel.emplace(FNomFichier);
      siDifferent.emplace(actuel->Octets(), [&]() -> TStream& {
        remplacement = CreerFichierRemplacant(titre);
        return remplacement->Flux();
      });
      siDifferent->RelacherDerriere(*actuel);
    }
    // A target written in memory at its end gets the image in place, behind the count that
    // EcrireFlux would write before it (set once the image is complete): a base of a million users
    // is not held twice. Anything else gets it from the image, as a whole.
    auto* cible = dynamic_cast<IFormatter*>(ACible);
    TMemoryStream* enPlace = cible != nullptr ? dynamic_cast<TMemoryStream*>(cible->GetFlux()) : nullptr;
    if (enPlace && enPlace->Position() != enPlace->Size()) enPlace = nullptr;
    // The file is never written a slice at a time; an image for a target may be, checked on each
    // coming back, and held when asked (its tables written from their held states: the check
    // then sees the rest only). The held states are set around the slices before the check.
    const bool tenir = std::exchange(FTenirProchaineImage, false) && ACible != nullptr;
    FDerniereImageTenue = false;
    std::vector<std::pair<TNetXi*, std::unique_ptr<TNetXi::TEtatTenu>>> tenus;
    struct TFinTenus {
      decltype(tenus)& T;
      ~TFinTenus() {
        for (auto& [xi, etat] : T) xi->EcrireDepuis(nullptr);
      }
    } finTenus{tenus};
    std::optional<TExecutionEnTranches::TAutourDesPauses> autourTenus;
    if (tenir && TExecutionEnTranches::Courante() != nullptr) FDerniereImageTenue = TenirDonnees(tenus, autourTenus);
    std::optional<TExecutionEnTranches::TAutourDesPauses> verification;
    std::optional<TExecutionEnTranches::TSansPause> sansPause;
    if (ACible == nullptr)
      sansPause.emplace();
    else
      VerifierEntrePauses(classe, nullptr, verification, sansPause);
    if (sansPause) FDerniereImageTenue = false;
    std::optional<TCompteDevant> compte;
    if (enPlace) compte.emplace(*enPlace);
    TStream* flux = siDifferent ? static_cast<TStream*>(&*siDifferent) : enPlace ? static_cast<TStream*>(enPlace) : &image;
    Ref<IErreur> collecte;
    {
      std::unique_ptr<TNetFormatter> ecrivain = classe->CreerSurFlux(flux, FBase);
      ecrivain->SetContexteSerialisation(Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(FBase)));
      try {
        ecrivain->EcrireEnteteEtParametres();
        for (TCustomNetDonnee* d : FDonnees)
          if (Ref<IErreur> e = ecrivain->EcrireNetDonnee(d, d->Nom())) AgregerErreur(e.get(), collecte, titre, {});
      } catch (EResultat& e) {
        AgregerErreur(e.GetResultat() ? e.GetResultat().get() : Resultat(e.Message()).get(), collecte, titre, {});
      } catch (const Exception& e) {
        AgregerErreur(Resultat(e.Message()).get(), collecte, titre, {});
      }
    }
    // A new file that could not be made, or a write of it that failed on the way, is the disk's
    // failure, whatever the serialisation made of it.
    bool different = false;
    try {
      different = siDifferent && siDifferent->Terminer();
    } catch (const EExceptionEcritureFichierPhysique&) {
      throw;
    } catch (const Exception& e) {
      if (!remplacement || remplacement->Flux().CodeErreur() == 0) LeverEcriturePhysique(titre, e.Message());
    }
    if (remplacement && remplacement->Flux().CodeErreur() != 0)
      LeverEcriturePhysique(titre, SysErrorMessage(remplacement->Flux().CodeErreur()));
    if (collecte) throw EExceptionEcritureFichier(Ref<IResultat>(collecte));
    if (compte) {
      if (compte->Fermer() < 0) throw EExceptionEcritureFichierPhysique(Resultat(titre));
      return;
    }
    if (ACible != nullptr) {
      if (ACible->EcrireFlux(&image) < 0) throw EExceptionEcritureFichierPhysique(Resultat(titre));
      return;
    }
    if (different) {
      EcrireDansFichier(*remplacement, titre);
      FModifieDepuisFlush = false;
    }
    // The file holds every commit now: the journal beside it is done with.
    if (FJournal) FJournal->FichierEcrit(FNomFichier, different);
    FImageFichier = std::move(etat);
  } catch (const EExceptionEcritureFichierPhysique& e) {
    if (!AReessayer) {
      AResultat = CreerErreur(MessageComplet(e));
      throw;
    }
    try {
      VerifierFichierOuvert(true);
    } catch (const Exception&) {
    }
    Ecrire(ACible, AResultat, false);
  }
}

bool TFichierNetBase::TenirDonnees(std::vector<std::pair<TNetXi*, std::unique_ptr<TNetXi::TEtatTenu>>>& ATenus,
                                   std::optional<TExecutionEnTranches::TAutourDesPauses>& AAutour) {
  for (TCustomNetDonnee* d : FDonnees)
    if (auto* xi = dynamic_cast<TNetXi*>(d)) {
      std::unique_ptr<TNetXi::TEtatTenu> etat = xi->Tenir();
      if (!etat) {
        ATenus.clear();
        return false;
      }
      ATenus.emplace_back(xi, std::move(etat));
    }
  const auto poser = [&ATenus](bool ATenu) {
    for (auto& [xi, etat] : ATenus) xi->EcrireDepuis(ATenu ? etat.get() : nullptr);
  };
  poser(true);
  AAutour.emplace([poser] { poser(false); }, [poser] { poser(true); });
  return true;
}

void TFichierNetBase::EcrireDansFormateur(IBinaryFormatter* AFormateur) {
  const bool tenir = std::exchange(FTenirProchaineImage, false);
  FDerniereImageTenue = false;
  std::unique_ptr<TFichierReseau> temporaire;
  TFichierReseau* fichier = FFichier.get();
  if (fichier == nullptr) {
    temporaire = std::make_unique<TFichierReseau>(FNomFichier, GOF_LectureSeule, false, false, false);
    fichier = temporaire.get();
  }
  auto* cible = dynamic_cast<IFormatter*>(AFormateur);
  auto* memoire = cible != nullptr ? dynamic_cast<TMemoryStream*>(cible->GetFlux()) : nullptr;
  TStream* source = fichier->Flux();
  const Int64 taille = source->Size();
  std::optional<TExecutionEnTranches::TAutourDesPauses> verification;
  std::optional<TExecutionEnTranches::TSansPause> sansPause;
  const auto memeFichier = [this, fichier, source, taille, ouvert = FFichier.get()] {
    return FFichier.get() == ouvert && fichier->Flux() == source && source->Size() == taille;
  };
  if (memoire != nullptr && memoire->Position() == memoire->Size() && taille <= std::numeric_limits<Integer>::max()) {
    if (tenir && TExecutionEnTranches::Courante() != nullptr) {
      // Held: the file as it stands is the base when the copy began; the commits made meanwhile
      // go to the journal beside it. Only a file written again (or grown) stops it.
      verification.emplace(nullptr, [memeFichier] {
        if (!memeFichier()) throw EImageChangee();
      });
      FDerniereImageTenue = true;
    } else {
      VerifierEntrePauses(FBase->Formateurs()->GetClasseEcriture(), memeFichier, verification, sansPause);
    }
  }
  if (!verification) {
    if (AFormateur->EcrireFlux(source) < 0) throw EWriteError(TexteErreurEcriture());
    return;
  }
  // The same bytes as EcrireFlux (int32 count, the file), a few megabytes a slice; the file's
  // position is set again for each, as other readers may have moved it meanwhile.
  constexpr Int64 kParTranche = Int64(4) << 20;
  TCompteDevant compte(*memoire);
  for (Int64 fait = 0; fait < taille;) {
    const Int64 n = std::min(kParTranche, taille - fait);
    source->SetPosition(fait);
    if (memoire->CopierDepuis(source, n) != n) throw EWriteError(TexteErreurEcriture());
    fait += n;
    TExecutionEnTranches::PointDePause();
  }
  if (compte.Fermer() < 0) throw EWriteError(TexteErreurEcriture());
}

bool TFichierNetBase::CopierSous(const String& ANomFichier, bool ADepuisDisque, Ref<IErreur>& AResultat) {
  const String message = Format(FichierNetBase_RS_CopieImpossible_SS.Texte(), {FNomFichier, ANomFichier});
  try {
    if (ADepuisDisque && FichierExiste()) {
      std::error_code code;
      std::filesystem::copy_file(Utf8Encode(FNomFichier), Utf8Encode(ANomFichier),
                                 std::filesystem::copy_options::overwrite_existing, code);
      if (!code) return true;
    } else if (!ADepuisDisque && FFichier) {
      TStream* flux = FFichier->Flux();
      TMemoryStream image;
      flux->SetPosition(0);
      if (image.CopierDepuis(flux, flux->Size()) == flux->Size()) {
        RemplacerFichierSurDisque(TFile::ExpandName(ANomFichier), image.Memory(), image.Size());
        return true;
      }
    }
  } catch (const Exception&) {
  }
  AResultat = CreerErreur(message);
  return false;
}

// --- partial sending

void TFichierNetBase::EnvoiPartielDonnees(bool AValeur) {
  for (TCustomNetDonnee* d : FDonnees) d->SetEnvoiPartiel(AValeur);
}

void TFichierNetBase::DebutEnvoiPartiel() { EnvoiPartielDonnees(true); }

void TFichierNetBase::FinEnvoiPartiel() { EnvoiPartielDonnees(false); }

void TFichierNetBase::SetEnvoiPartiel(bool AValeur) {
  if (AValeur == FEnvoiPartiel) return;
  FEnvoiPartiel = AValeur;
  if (AValeur)
    DebutEnvoiPartiel();
  else
    FinEnvoiPartiel();
}
