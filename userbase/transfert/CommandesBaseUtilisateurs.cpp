#include "userbase/transfert/CommandesBaseUtilisateurs.h"

#include "comm/ordres/TransportOrdres.h"
#include "comm/serveur/Serveur.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Application.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/transfert/TourTransfertsBase.h"

RESOURCESTRING(CommandesBaseUtilisateurs_RS_ProfilPasDispo, u"Profil pas dispo");
RESOURCESTRING(CommandesBaseUtilisateurs_RS_TransfertRefuse,
               u"Transfert de la base des utilisateurs refusé : la connexion n'y est pas autorisée");
RESOURCESTRING(CommandesBaseUtilisateurs_RS_FormateurBinaire, u"Le transfert de la base demande un formateur binaire");
RESOURCESTRING(CommandesBaseUtilisateurs_RS_BaseTropGrande, u"La base des utilisateurs est trop grande pour être transférée");

ENREGISTRER_CLASSE_SERIALISABLE(TCommandeRecupererBaseUtilisateurs)
ENREGISTRER_CLASSE_SERIALISABLE(TCommandeFichierProfils)

namespace {

// Whether the connection may receive the base: logged in, and for the users logged in as a data
// server or an HTTP server.
bool TransfertAutorise(Integer AIdentConnexion, bool AAvecUtilisateurs) {
  Ref<IServeur> serveur;
  TypeClientIP client;
  if (AIdentConnexion == 0 || !EssayerObtenirIServeur(serveur) || !serveur ||
      !serveur->TrouverClientConnecte(AIdentConnexion, client) || !client.EstLogue())
    return false;
  return !AAvecUtilisateurs || client.GenreClientLogue() == GP_Serveur || client.GenreClientLogue() == GP_ServeurHttp;
}

Ref<IResultat> Refus() { return CreerResultat<TErreur>(CommandesBaseUtilisateurs_RS_TransfertRefuse.Texte()); }

IBinaryFormatter* FormateurBinaire(IFormatter* AFormateur) {
  Ref<IBinaryFormatter> binaire = Supports<IBinaryFormatter>(AFormateur);
  if (!binaire) throw Exception(CommandesBaseUtilisateurs_RS_FormateurBinaire);
  return binaire.get();  // the formatter holds it
}

String NomSansDossier(const String& AChemin) {
  const std::size_t p = AChemin.find_last_of(u"/\\");
  return p == String::npos ? AChemin : AChemin.substr(p + 1);
}

// The base just exported for AIdentConnexion holds every change made so far: their replications
// still waiting to be sent would reach that connection a second time, behind its base.
void BaseExportee(Integer AIdentConnexion, bool AServeursSeulement) {
  Ref<IServeur> serveur;
  if (EssayerObtenirIServeur(serveur) && serveur) serveur->ChangementsDansBaseExportee(AIdentConnexion, AServeursSeulement);
}

// Room in AFlux, when it is in memory, for AOctets more behind its position (and the int32 count
// in front of them): writing them moves nothing.
void ReserverPour(TStream& AFlux, Int64 AOctets) {
  if (auto* memoire = dynamic_cast<TMemoryStream*>(&AFlux); memoire && AOctets > 0)
    memoire->Reserver(AFlux.Position() + 4 + AOctets);
}

}  // namespace

TMemoryStream* TCommandeRecupererBaseUtilisateurs::FluxBase() {
  if (!FFlux) FFlux = std::make_unique<TMemoryStream>();
  return FFlux.get();
}

Ref<IResultat> TCommandeRecupererBaseUtilisateurs::TraiterOrdre() {
  if (!TransfertAutorise(IdentConnexion(), !ServeursSeulement)) return Refus();
  TTourTransfertsBase* tour = TTourTransfertsBase::Publie();
  if (tour && tour->Prendre(*this, ServeursSeulement ? TTourTransfertsBase::GenreServeurs : TTourTransfertsBase::GenreBase,
                            [serveurs = ServeursSeulement](TCommandeRecupererBaseUtilisateurs& AReponse) {
        AReponse.ServeursSeulement = serveurs;
        // Exported straight into the reply as it is written: the base is not held twice.
        if (TransfertAutorise(AReponse.IdentConnexion(), !serveurs))
          AReponse.FExporterEnEcrivant = true;
        else
          AReponse.FResultat = Refus();
      }))
    return nullptr;
  return Exporter();
}

Ref<IResultat> TCommandeRecupererBaseUtilisateurs::Exporter() {
  ObtenirIGestionNetBaseUtilisateurs()->ExporterVersFlux(FluxBase(), ServeursSeulement);
  BaseExportee(IdentConnexion(), ServeursSeulement);
  return nullptr;
}

Ref<IResultat> TCommandeRecupererBaseUtilisateurs::TraiterReponse() {
  // A refused transfer brings no base: nothing to load.
  if (FResultat && FResultat->EstErreur()) return nullptr;
  ObtenirIGestionNetBaseUtilisateurs()->ImporterDepuisFlux(FluxBase(), ServeursSeulement);
  return nullptr;
}

void TCommandeRecupererBaseUtilisateurs::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->EcrireBoolean(ServeursSeulement);
}

void TCommandeRecupererBaseUtilisateurs::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->LireBoolean(ServeursSeulement);
}

void TCommandeRecupererBaseUtilisateurs::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseauBaseUtilisateurs::SerialiserReponse(AFormateur, AFormat);
  AFormateur->EcrireBoolean(ServeursSeulement);
  IBinaryFormatter* binaire = FormateurBinaire(AFormateur);
  if (!FExporterEnEcrivant) {
    binaire->EcrireFlux(FluxBase());
    return;
  }
  FExporterEnEcrivant = false;
  // The stream as EcrireFlux writes it (int32 count, bytes), the count set once the export is
  // written behind it.
  TStream* flux = AFormateur->GetFlux();
  // Room for about as much as the last export of the same kind: the reply is not moved as it grows
  // (moved, the old block and the one twice as large are held together). The first whole base
  // after a start gets as much as the base's file and a quarter more (the export is a little
  // smaller than the file): room set aside and not written costs no memory. The file's size as it
  // stands does: its journal is not folded into it for this (a whole write of the base, in one go).
  static Int64 derniere[2] = {0, 0};
  Int64& taillePrecedente = derniere[ServeursSeulement ? 1 : 0];
  Int64 attendue = taillePrecedente + taillePrecedente / 16;
  if (taillePrecedente == 0 && !ServeursSeulement) {
    const Int64 fichier = ObtenirIGestionNetBaseUtilisateurs()->TailleFichier();
    if (fichier > 0) attendue = fichier + fichier / 4;
  }
  ReserverPour(*flux, attendue);
  TCompteDevant compte(*flux);
  // The peer gets the base as it is when the export begins, whatever changes between two of its
  // slices: what is sent to it from then on (those changes' replications) waits and follows its
  // reply. The replications still waiting then are in the base: they leave it out.
  const Integer ident = IdentConnexion();
  Ref<IServeur> serveur;
  const bool retenu = EssayerObtenirIServeur(serveur) && serveur && serveur->RetenirEnvois(ident);
  bool lache = !retenu;
  struct TLacher {
    Ref<IServeur>& S;
    Integer I;
    bool& Fait;
    ~TLacher() {
      if (!Fait) S->LacherEnvois(I);
    }
  } lacher{serveur, ident, lache};
  bool tenu = false;
  if (retenu) {
    tenu = ObtenirIGestionNetBaseUtilisateurs()->ExporterTenuVersFlux(flux, ServeursSeulement, [&] {
      serveur->EnvoyerRetenus(ident);
      BaseExportee(ident, ServeursSeulement);
    });
  } else {
    ObtenirIGestionNetBaseUtilisateurs()->ExporterVersFlux(flux, ServeursSeulement);
  }
  const Int64 taille = compte.Fermer();
  if (taille < 0) throw Exception(CommandesBaseUtilisateurs_RS_BaseTropGrande);
  taillePrecedente = taille;
  if (tenu) {
    // Let go once the reply is handed to the sender (in this pass), which holds them further
    // while it is being made: they follow it.
    lache = TApplication::PosterAppel([serveur, ident] { serveur->LacherEnvois(ident); });
    return;
  }
  // The base is as it is now: what waits is in it, and goes first.
  if (retenu) serveur->EnvoyerRetenus(ident);
  BaseExportee(ident, ServeursSeulement);
}

void TCommandeRecupererBaseUtilisateurs::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseauBaseUtilisateurs::DeserialiserReponse(AFormateur, AFormat);
  AFormateur->LireBoolean(ServeursSeulement);
  TMemoryStream* flux = FluxBase();
  flux->Clear();
  FormateurBinaire(AFormateur)->LireFlux(flux);
  flux->SetPosition(0);
}

Ref<IResultat> TCommandeFichierProfils::TraiterOrdre() {
  if (!TransfertAutorise(IdentConnexion(), true)) return Refus();
  TTourTransfertsBase* tour = TTourTransfertsBase::Publie();
  if (tour && tour->Prendre(*this, TTourTransfertsBase::GenreFichier, [](TCommandeFichierProfils& AReponse) {
        // Copied straight into the reply as it is written: the file is not held twice.
        AReponse.FResultat = AReponse.Copier(true);
      }))
    return nullptr;
  return Copier(false);
}

TStream* TCommandeFichierProfils::FichierOuvert(Ref<IResultat>& ARefus) {
  if (!TransfertAutorise(IdentConnexion(), true)) {
    ARefus = Refus();
    return nullptr;
  }
  Ref<IGestionNetBaseUtilisateurs> gestion = ObtenirIGestionNetBaseUtilisateurs();
  TStream* fichier = gestion->FluxFichier();
  if (fichier == nullptr) {
    ARefus = CreerResultat<TErreur>(CommandesBaseUtilisateurs_RS_ProfilPasDispo.Texte());
    return nullptr;
  }
  NomFichier = NomSansDossier(gestion->NetBaseUTI()->GetNomFichier());
  return fichier;
}

namespace {

// The whole file from its first byte into AVers, the file's position kept.
void CopierFichier(TStream& AVers, TStream& AFichier) {
  const Int64 position = AFichier.Position();
  try {
    AVers.CopyFrom(&AFichier, 0);
  } catch (...) {
    AFichier.SetPosition(position);
    throw;
  }
  AFichier.SetPosition(position);
}

}  // namespace

Ref<IResultat> TCommandeFichierProfils::Copier(bool AEnEcrivant) {
  Ref<IResultat> refus;
  TStream* fichier = FichierOuvert(refus);
  if (!fichier) return refus;
  if (AEnEcrivant) {
    FCopierEnEcrivant = true;
    return nullptr;
  }
  Contenu = std::make_unique<TMemoryStream>();
  CopierFichier(*Contenu, *fichier);
  return nullptr;
}

void TCommandeFichierProfils::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::SerialiserReponse(AFormateur, AFormat);
  AFormateur->EcrireString(NomFichier);
  IBinaryFormatter* binaire = FormateurBinaire(AFormateur);
  Ref<IResultat> refus;
  TStream* fichier = FCopierEnEcrivant ? FichierOuvert(refus) : nullptr;
  FCopierEnEcrivant = false;
  if (!fichier) {
    if (!Contenu) Contenu = std::make_unique<TMemoryStream>();
    binaire->EcrireFlux(Contenu.get());
    return;
  }
  // The stream as EcrireFlux writes it (int32 count, bytes), the count set once the file is copied
  // behind it.
  TStream* flux = AFormateur->GetFlux();
  ReserverPour(*flux, fichier->Size());
  TCompteDevant compte(*flux);
  CopierFichier(*flux, *fichier);
  if (compte.Fermer() < 0) throw Exception(CommandesBaseUtilisateurs_RS_BaseTropGrande);
}

void TCommandeFichierProfils::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::DeserialiserReponse(AFormateur, AFormat);
  Contenu = std::make_unique<TMemoryStream>();
  AFormateur->LireString(NomFichier);
  FormateurBinaire(AFormateur)->LireFlux(Contenu.get());
  Contenu->SetPosition(0);
}

void AccepterCommandesBaseUtilisateurs() {
  TListeOrdresAcceptes::AccepterRequete<TCommandeRecupererBaseUtilisateurs>();
  TListeOrdresAcceptes::AccepterRequete<TCommandeFichierProfils>();
}
