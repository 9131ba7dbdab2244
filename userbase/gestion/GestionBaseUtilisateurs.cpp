#include "userbase/gestion/GestionBaseUtilisateurs.h"

#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "application/dossiers/DossierSpecial.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/fichiers/Path.h"
#include "foundation/objets/EcritureJournalEvenements.h"
#include "foundation/parametres/FichierAtomique.h"
#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/ExecutionEnTranches.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/support/ResourceString.h"
#include "store/fichier/FichierNetBase.h"
#include "store/netbase/NetException.h"
#include "userbase/gestion/VerrouillageFichierUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_LectureBaseProfilImpossible, u"Lecture de la base utilisateurs %s impossible (%s)");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_FichierMisDeCote, u"Le fichier illisible a été conservé sous le nom %s.");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_MiseDeCoteImpossible, u"Le fichier illisible %s n'a pas pu être mis de côté (%s)");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_ErreurChargement, u"Erreur de chargement des utilisateurs");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_CategorieBase, u"Base");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_Anomalie, u"Anomalie");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_RelectureApresRemplacement, u"Erreur relecture fichier profils suite à remplacement");

namespace {

String NomSansDossier(const String& AChemin) {
  const auto p = AChemin.find_last_of(u'/');
  return p == String::npos ? AChemin : AChemin.substr(p + 1);
}

// A load failure: shown, and written to the event journals as an anomaly of the base when they
// are published.
void SignalerErreur(const String& AMessage) {
  AfficherErreur(AMessage);
  Ref<IEcritureJournalEvenements> journal;
  if (!EssayerObtenirIEcritureJournalEvenements(journal)) return;
  try {
    journal->Ecrire(ImplGestionBaseUtilisateurs_RS_CategorieBase.Texte(), ImplGestionBaseUtilisateurs_RS_Anomalie.Texte(),
                    ImplGestionBaseUtilisateurs_RS_ErreurChargement.Texte(), AMessage, 1);
  } catch (const Exception&) {
    // Only the event is lost.
  }
}

// The pair is freed network database first.
struct PaireTemporaire {
  std::unique_ptr<TBaseXiUTI> Base;
  std::unique_ptr<TNetBaseUTI> Net;
  ~PaireTemporaire() { Net.reset(); }
};

}  // namespace

TGestionBaseUtilisateurs::TGestionBaseUtilisateurs(Ref<IInstanciateurBasesUTI> AInstanciateur, const String& ANomFichier,
                                                   const Ref<IDossierSpecial>& ADossierSpecial,
                                                   TGestionnaireInvocateursMultiples* AGestionnaireInvocateurs)
    : TObjetInterfacable(true), FInstanciateur(std::move(AInstanciateur)), FGestionnaireInvocateurs(AGestionnaireInvocateurs) {
  if (!ANomFichier.empty() && ADossierSpecial)
    FNomFichier = TPath::Make(ADossierSpecial->Dossier(BaseDonneesCommunes, NDS_Application, OptionDossierCreer, String()),
                              ANomFichier, true);
}

TGestionBaseUtilisateurs::~TGestionBaseUtilisateurs() { Liberer(); }

void TGestionBaseUtilisateurs::Instancier() {
  FInstanciateur->CreerBases(0, FBase, FNetBase);
  FVerrouillage = std::make_unique<TGestionnaireResultatVerrouillageFichierUTI>(FNetBase.get());
  FNetBase->SetEcouteurOuverture(FVerrouillage.get());
  if (FGestionnaireInvocateurs != nullptr)
    FGestionnaireInvocateurs->GetInvocateur<TEvenementCreationBaseUtilisateurs>()->Instance()(nullptr, FBase.get(), FNetBase.get());
}

void TGestionBaseUtilisateurs::Liberer() {
  // An export waiting between two slices is unwound while the pair it reads still lives.
  while (!FExportsEnTranches.empty()) {
    TExecutionEnTranches* execution = FExportsEnTranches.back();
    if (execution == TExecutionEnTranches::Courante()) break;
    execution->Abandonner();
    std::erase(FExportsEnTranches, execution);
  }
  if (FGestionnaireInvocateurs != nullptr && (FBase || FNetBase))
    FGestionnaireInvocateurs->GetInvocateur<TEvenementLiberationBaseUtilisateurs>()->Instance()(nullptr, FBase.get(), FNetBase.get());
  if (FNetBase) {
    // The file and its journal are closed as they are: every commit is already on the disk, in
    // one or the other, and whoever reads the file replays the journal after it. Writing a large
    // base whole here would hold a stop for seconds; the next start keeps the journal too.
    try {
      FNetBase->FermerBase();
    } catch (const Exception&) {
      // Closing never stops the release.
    }
    FNetBase->SetEcouteurOuverture(nullptr);
    FNetBase.reset();
  }
  FBase.reset();
  FVerrouillage.reset();
}

void TGestionBaseUtilisateurs::CreerBasesTemporaires(std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) {
  FInstanciateur->CreerBases(1, ABase, ANetBase);
}

Integer TGestionBaseUtilisateurs::OuvrirFichier(const String& ANomFichier, const TModeOuvertureFichierDynArray& AModes,
                                                String& AMessage) {
  AMessage.clear();
  FNetBase->OublierRefus();
  try {
    FNetBase->LireBaseDepuisFichiers(ANomFichier, AModes);
    return 0;
  } catch (const EExceptionVerrouillageFichier& e) {
    AMessage = e.Message();
    return 1;
  } catch (const EExceptionAbandonLecture& e) {
    AMessage = Format(ImplGestionBaseUtilisateurs_RS_LectureBaseProfilImpossible.Texte(), {ANomFichier, MessageComplet(e)});
    return e.Cause() == VersionUlterieure || FNetBase->FichierRefuse() ? 3 : 2;
  } catch (const std::exception& e) {
    AMessage = Format(ImplGestionBaseUtilisateurs_RS_LectureBaseProfilImpossible.Texte(), {ANomFichier, MessageComplet(e)});
    return FNetBase->FichierRefuse() ? 3 : 2;
  }
}

bool TGestionBaseUtilisateurs::CreerFichier(String& AMessage) {
  AMessage.clear();
  try {
    FNetBase->CreerBase(FNomFichier, {GOF_LectureEcritureExclusive});
    return true;
  } catch (const EExceptionVerrouillageFichier& e) {
    AMessage = e.Message();
    return false;
  } catch (const std::exception& e) {
    AMessage = Format(ImplGestionBaseUtilisateurs_RS_LectureBaseProfilImpossible.Texte(), {FNomFichier, MessageComplet(e)});
    return false;
  }
}

bool TGestionBaseUtilisateurs::MettreDeCote(String& ANouveauNom, String& AMessage) {
  // The same naming as every other file set aside ("<name>.illisible-<date>").
  ANouveauNom = MettreFichierDeCote(FNomFichier);
  if (!ANouveauNom.empty()) return true;
  AMessage = Format(ImplGestionBaseUtilisateurs_RS_MiseDeCoteImpossible.Texte(), {NomSansDossier(FNomFichier), SysErrorMessage(errno)});
  return false;
}

Integer TGestionBaseUtilisateurs::Charger(bool AEnregistrer) {
  if (FNomFichier.empty()) return RCB_PasDeFichier;
  Integer resultat = RCB_Echec;
  String message;
  if (access(Utf8Encode(FNomFichier).c_str(), F_OK) == 0) {
    switch (OuvrirFichier(FNomFichier, {}, message)) {
      case 0:
        resultat = RCB_Charge;
        break;
      case 2: {
        // The damaged file is kept under another name, never written over. The failed read closed
        // the pair and emptied its service lists: a fresh pair makes the new file, so that its
        // built-in articles are created through the services at once.
        Liberer();
        Instancier();
        String nouveauNom, erreur;
        if (!MettreDeCote(nouveauNom, erreur)) {
          message += u"\n" + erreur;
          break;
        }
        message += u"\n" + Format(ImplGestionBaseUtilisateurs_RS_FichierMisDeCote.Texte(), {nouveauNom});
        SignalerErreur(message);
        message.clear();
        resultat = CreerFichier(message) ? RCB_Recree : RCB_Echec;
        break;
      }
      default:
        resultat = RCB_Echec;
        break;
    }
  } else {
    resultat = CreerFichier(message) ? RCB_Cree : RCB_CreationImpossible;
  }
  if (resultat == RCB_Charge || resultat == RCB_Recree || resultat == RCB_Cree) {
    if (AEnregistrer && !EnregistrerApresChargement()) resultat = RCB_EnregistrementImpossible;
  } else if (!message.empty()) {
    SignalerErreur(message);
  }
  return resultat;
}

bool TGestionBaseUtilisateurs::EnregistrerApresChargement() {
  if (FNetBase && FNetBase->TailleJournal() > 0 && FNetBase->JournalPossible()) return true;
  return Enregistrer();
}

bool TGestionBaseUtilisateurs::Enregistrer() {
  if (!FNetBase) return false;
  const TypeModeOuvertureFichier mode = FNetBase->GetModeOuverture();
  if (mode == GOF_Aucun || mode == GOF_LectureSeule || mode == GOF_LectureSeuleExclusive) return true;
  return FNetBase->Ecrire();
}

bool TGestionBaseUtilisateurs::ExporterEnTranches(TStream* AFlux, bool ASansUtilisateurs,
                                                  const std::function<void()>* AAuDebut) {
  TExecutionEnTranches* execution = TExecutionEnTranches::Courante();
  if (execution == nullptr || ASansUtilisateurs) {
    // The servers alone are few: made in one go.
    const TExecutionEnTranches::TSansPause dUnCoup;
    if (AAuDebut && *AAuDebut) (*AAuDebut)();
    Exporter(AFlux, ASansUtilisateurs);
    return false;
  }
  TFichierNetBase* fichier = FNetBase->GetFichierNetBase();
  bool tenu = false;
  // A slice at a time: the pair is not released while the export waits between two slices (its
  // release abandons it first), and a base changed meanwhile has its export made again from the
  // start, at last in one go; held, only for what the store cannot hold (FichierNetBase.h).
  FExportsEnTranches.push_back(execution);
  const auto retirer = [this, execution] { std::erase(FExportsEnTranches, execution); };
  const Int64 debut = AFlux->Position();
  try {
    for (int essai = 1;; ++essai) {
      try {
        std::optional<TExecutionEnTranches::TSansPause> dUnCoup;
        if (essai == kEssaisExportEnTranches) dUnCoup.emplace();
        // A hold asked for this try goes with it, whether the image took it or not.
        struct TFinEssai {
          TFichierNetBase* F;
          ~TFinEssai() { F->TenirProchaineImage(false); }
        } finEssai{fichier};
        if (AAuDebut) {
          if (*AAuDebut) (*AAuDebut)();
          fichier->TenirProchaineImage();
        }
        Exporter(AFlux, ASansUtilisateurs);
        tenu = AAuDebut && fichier->DerniereImageTenue();
        break;
      } catch (const EImageChangee&) {
        AFlux->SetSize(debut);
        AFlux->SetPosition(debut);
      }
    }
  } catch (...) {
    retirer();
    throw;
  }
  retirer();
  return tenu;
}

void TGestionBaseUtilisateurs::Exporter(TStream* AFlux, bool ASansUtilisateurs) {
  auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), AFlux, false);
  if (ASansUtilisateurs) {
    // A copy of the base without users, groups, assignments nor online accounts.
    PaireTemporaire copie;
    CreerBasesTemporaires(copie.Base, copie.Net);
    // Only the servers are brought in: a base of a million users is not copied to be emptied.
    copie.Base->FusionnerServeursDepuis(FBase.get());
    copie.Base->XiAffectations()->Vider();
    copie.Base->XiUtilisateurs()->Vider();
    copie.Base->XiGroupes()->Vider();
    copie.Base->XiBrisquel()->Vider();
    copie.Net->EcrireBase(formateur.get());
  } else if (FNetBase->GetModeOuverture() != GOF_Aucun && FNetBase->TailleJournal() == 0) {
    FNetBase->EcrireDansFormateur(formateur.get(), false);
  } else {
    FNetBase->EcrireBase(formateur.get());
  }
  FNetBase->EcrireEtats(formateur.get());
}

void TGestionBaseUtilisateurs::ImporterDepuisFlux(TStream* AFlux, bool ARemplacer) {
  auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), AFlux, false);
  AFlux->Seek(0, TSeekOrigin::soBeginning);
  if (ARemplacer) {
    // Read once into a temporary pair: a stream that cannot be read leaves the live base alone.
    {
      PaireTemporaire essai;
      CreerBasesTemporaires(essai.Base, essai.Net);
      essai.Net->LireBaseDepuisStream(formateur.get());
    }
    AFlux->Seek(0, TSeekOrigin::soBeginning);
    FNetBase->LireBaseDepuisStream(formateur.get());
  } else {
    FusionnerDepuisFlux(formateur.get());
  }
  FNetBase->LireEtats(formateur.get());
}

void TGestionBaseUtilisateurs::FusionnerDepuisFlux(IBinaryFormatter* AFormateur) {
  PaireTemporaire autre;
  CreerBasesTemporaires(autre.Base, autre.Net);
  autre.Net->LireBaseDepuisStream(AFormateur);
  Ref<ITransactionBase> transaction = FBase->CreerTransaction(false);
  try {
    FBase->DesynchroniserTout();
    FBase->FusionnerDepuis(autre.Base.get());
    FBase->CreerArticlesInitiaux(nullptr, false);
    FBase->SupprimerNonSynchronises();
  } catch (...) {
    if (transaction) transaction->Annuler();
    throw;
  }
  if (transaction) transaction->Valider();
}

bool TGestionBaseUtilisateurs::RemplacerFichier(const String& ANomFichierSource) {
  Liberer();
  Instancier();
  String message;
  Integer ouverture = -1;
  try {
    ouverture = OuvrirFichier(ANomFichierSource, {GOF_LectureEcritureExclusive}, message);
    if (ouverture == 0) {
      Ref<IErreur> erreur;
      if (!FNetBase->CopierBaseSous(FNomFichier, true, erreur)) {
        ouverture = 2;
        message = erreur ? erreur->GetMessage() : String();
      }
    }
  } catch (const std::exception& e) {
    ouverture = 2;
    message = MessageComplet(e);
  }
  Liberer();
  Instancier();
  const Integer rechargement = Charger(false);
  if (ouverture != 0) throw Exception(message);
  if (rechargement != RCB_Charge) throw Exception(ImplGestionBaseUtilisateurs_RS_RelectureApresRemplacement.Texte());
  return true;
}

bool TGestionBaseUtilisateurs::NetXiPresent() {
  return FNetBase && FNetBase->GetNetDonneeParNom(u"Utilisateur") != nullptr;
}

TStream* TGestionBaseUtilisateurs::FluxFichier() {
  if (!FNetBase || FNetBase->GetFichierNetBase() == nullptr || FNetBase->GetFichierNetBase()->GetFichierReseau() == nullptr)
    return nullptr;
  // The file handed out holds the whole base: the commits of its journal go into it first.
  if (FNetBase->TailleJournal() > 0 && !FNetBase->Ecrire()) return nullptr;
  return FNetBase->GetFichierNetBase()->GetFichierReseau()->Flux();
}

Int64 TGestionBaseUtilisateurs::TailleFichier() {
  if (!FNetBase || FNetBase->GetFichierNetBase() == nullptr || FNetBase->GetFichierNetBase()->GetFichierReseau() == nullptr)
    return 0;
  return FNetBase->GetFichierNetBase()->GetFichierReseau()->Flux()->Size();
}
