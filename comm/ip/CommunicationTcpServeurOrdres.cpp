// The orders the TCP server handles itself: network orders and their replies, the disconnection
// notice, the identifiers of relayed clients, long treatments and host announcements.
#include <algorithm>
#include <cstring>

#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/ip/ScoreClient.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

namespace {

Integer LireEntier(const Byte* AOctets) {
  Cardinal v = 0;
  for (int i = 0; i < 4; ++i) v |= Cardinal(AOctets[i]) << (8 * i);
  return static_cast<Integer>(v);
}

// The class name at the head of an order or a reply; false when its length is out of bounds.
bool LireNom(const Byte* AOctets, TypeChaineCourte128& ANom) {
  std::memcpy(&ANom, AOctets, sizeof ANom);
  return ANom.FLongueur <= 128;
}

}  // namespace

void TCommunicationTcpServeur::DefinirOrdresServeur() {
  DefinirOrdreReseau(OrdreEnvoyerOrdreReseau, u"CM_ENVOYER_OrdreReseau", TailleTeteOrdreReseau, TailleMaxOrdre,
                     [this](const sockaddr_in& a, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal t) {
                       return RecevoirOrdreReseau(a, i, p, t);
                     });
  DefinirOrdreReseau(OrdreRepondreOrdreReseau, u"CM_REPONDRE_OrdreReseau", TailleTeteReponseOrdreReseau, TailleMaxOrdre,
                     [this](const sockaddr_in& a, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal t) {
                       return RecevoirReponseOrdre(a, i, p, t);
                     });
  DefinirOrdreReseau(OrdreDemanderIdentConnexion, u"CM_DEMANDER_IDENT_CONNEXION", 4, 20,
                     [this](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal t) {
                       return TraiterDemandeIdentConnexion(i, p, t);
                     });
  DefinirOrdreReseau(OrdreEnvoyerTraitementLong, u"CM_ENVOYER_TRAITEMENT_LONG", 403, 403,
                     [this](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal t) {
                       return TraiterTraitementLong(i, p, t);
                     });
}

// ---- network orders

bool TCommunicationTcpServeur::PeutTraiterOrdreReseau(Integer AIdentConnexion, const String& ANomOrdre,
                                                      Integer AAutorisationsSpeciales, Integer AIdentifiantInterlocuteur) {
  if (!FTable.TrouverDIdent(AIdentConnexion) || !SurTraitementOrdreReseauAutorise) return false;
  return SurTraitementOrdreReseauAutorise(AIdentConnexion, ANomOrdre, AAutorisationsSpeciales, AIdentifiantInterlocuteur);
}

bool TCommunicationTcpServeur::RecevoirOrdreReseau(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                                   const Byte* AParametre, Cardinal ATaille) {
  if (AParametre[0] != 1) return true;
  TypeOrdreReseauRecu recu;
  String raison;
  const TLectureOrdreReseau lecture = LireOrdreReseau(AParametre, ATaille, recu, raison);
  if (lecture == TLectureOrdreReseau::TeteMalFormee) {
    SignalerMauvaisFormat(AAdresse, u"", raison);
    return true;
  }
  // Before login is the state of the connection the message speaks for (a relay's client).
  const TypeClientIP* parlant = FTable.TrouverDIdent(Parlant(AInfosEchange.IdentConnexion));
  const bool avantLogin = parlant && !parlant->EstLogue();
  const TypeClientIP* lue = FTable.TrouverDIdent(FPassage.Connexion);
  const String machine = lue ? lue->Host : String();
  // The order authorised is the class the head names, the order run the class the body holds:
  // they must be the same, else the message is refused (and scored) before anything else.
  if (lecture == TLectureOrdreReseau::ClasseDifferente) {
    SignalerMauvaisFormat(AAdresse, machine, raison);
    return !avantLogin;
  }
  const TypeChaineCourte128& nom = recu.Nom;
  // Before login one network order per pass (below). The next pass is asked before the order
  // runs: what its handler answers later from the loop (an identification's search) comes after
  // the frames that follow it, never before them however quickly it ends.
  if (avantLogin) PrevoirPassage(FPassage.Connexion);
  if (PeutTraiterOrdreReseau(AInfosEchange.IdentConnexion, nom.Texte(), recu.AutorisationsSpeciales,
                             recu.IdentifiantInterlocuteur)) {
    if (ExecuterOrdreReseau)
      ExecuterOrdreReseau(*this, AAdresse, AInfosEchange, nom, recu.AutorisationsSpeciales, recu.IdentifiantInterlocuteur,
                          recu.Ordre);
  } else {
    // The reply goes to the sender alone, whatever kind its message named: to the connection it
    // named when known, else to the connection it came through.
    const Integer destination = FTable.TrouverDIdent(AInfosEchange.IdentConnexion) ? AInfosEchange.IdentConnexion : FPassage.Connexion;
    RepondreOrdreRefuse(AuClient(destination), recu.Ordre);
    SignalerMauvaisFormat(AAdresse, machine, Format(u"Ordre réseau non autorisé (%s)", {nom.Texte()}));
  }
  // Before login one network order per pass: an identification, which tries the users' keys, waits
  // behind the other connections for the next loop pass.
  return !avantLogin;
}

void TCommunicationTcpServeur::SignalerOrdreIllisible(const String& ARaison) {
  const TypeClientIP* lue = FTable.TrouverDIdent(FPassage.Connexion);
  if (!lue) return;
  SignalerMauvaisFormat(lue->Adresse, lue->Host, Format(u"Ordre réseau illisible (%s)", {ARaison}));
}

bool TCommunicationTcpServeur::RecevoirReponseOrdre(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                                    const Byte* AParametre, Cardinal ATaille) {
  TypeChaineCourte128 nom;
  const Cardinal longueur = static_cast<Cardinal>(LireEntier(AParametre + 258));
  if (!LireNom(AParametre, nom) || longueur != ATaille - TailleTeteReponseOrdreReseau) return true;
  // A reply nobody asked this connection for is refused and reported.
  if (BorneReponse && FPassage.Connexion != 0 && BorneReponse(FPassage.Connexion) == 0) {
    const TypeClientIP* lue = FTable.TrouverDIdent(FPassage.Connexion);
    SignalerMauvaisFormat(AAdresse, lue ? lue->Host : String(), Format(u"Réponse non demandée (%s)", {nom.Texte()}));
    return true;
  }
  if (OnReceptionReponseOrdre) OnReceptionReponseOrdre(AInfosEchange, nom, AParametre + TailleTeteReponseOrdreReseau, longueur);
  return true;
}

// ---- disconnection notice

bool TCommunicationTcpServeur::TraiterDeconnexion(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                                  const Byte* AParametre, Cardinal ATaille) {
  if (AInfosEchange.IdentConnexion == 0 && !FTable.TrouverDAdresse(AAdresse)) return false;
  if (ATaille == 16 && OnDeconnexionApplicatif) {
    TDateTime date = 0;
    std::memcpy(&date, AParametre + 8, sizeof date);
    OnDeconnexionApplicatif(*this, AInfosEchange.IdentConnexion, static_cast<TypeModeDeconnexionApplicatif>(AParametre[0]), date);
  }
  return false;
}

// ---- clients behind a relay

bool TCommunicationTcpServeur::TraiterDemandeIdentConnexion(const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                                                            Cardinal ATaille) {
  if (TraceActive()) Tracer(u"TCommunicationTcpServeur.TraiterDemandeIdentConnexion () --->");
  if (ATaille != 4 && ATaille != 20) return true;
  // Only a relay (announced as one and let through by the relay address filter) may have clients
  // behind it: within the rate of its identifiers (beyond it, the request counts in its budget
  // before login), within the rate its clients' failures leave (not its fault: not counted), up
  // to a limit, and a client not logged in yet within its share of the places.
  const Integer relais = AInfosEchange.IdentConnexion;
  const TypeClientIP* parent = FTable.TrouverDIdent(relais);
  if (!parent || !EstRelais(*parent)) return true;
  if (!IdentifiantPermis(relais)) return CompterAvantLogin();
  parent = FTable.TrouverDIdent(relais);
  if (!parent || FTable.NbClientsRelayes(relais) >= NbMaxClientsParRelais) return true;
  const Integer local = LireEntier(AParametre);
  TypeClientIP client;
  if (ATaille == 20) std::memcpy(&client.Adresse, AParametre + 4, sizeof client.Adresse);
  client.ConnexionPrete = true;
  client.IdentConnexion = FIdentConnexion.Prochain();
  client.IdentConnexionParent = relais;
  const UInt64 place = ClePlaceRelayee(client);
  if (place != 0 && FPlacesRelayees.DeLAdresse(place) >= PlacesAvantLoginParClientRelaye) return true;
  // A client whose own entry under this relay is shut out gets no identifier, as a direct peer is
  // refused at accept.
  TDateTime delai = 0;
  if (BlackList() && !AutoriserClient(*BlackList(), client, parent, delai)) return true;
  if (!IdentifiantPermisParSesClients(*parent)) return true;
  // The intake's thread may have taken it meanwhile: the next one then.
  client.IdentConnexion = FIdentConnexion.Prendre();
  client.IdentServeurDonnees = parent->IdentServeurDonnees;
  client.BuffersCommunication[0] = TBufferDynamique::Creer().release();
  client.BuffersCommunication[1] = TBufferDynamique::Creer().release();
  client.HeureConnexion = Horloge();
  client.Proto = TCP;
  client.Statut = NonAutorise;
  client.CompteurActivite = 18;
  const Integer ident = client.IdentConnexion;
  // Its connection is charged as a direct peer's is at accept (its authentication gives it back).
  if (BlackList()) {
    EnregistrerEvenementClient(*BlackList(), client, parent, u"Connexion", true, u"Connexion Client");
    client.PointsBlackListageConnexionARecuperer = true;
  }
  FIdentConnexion.Tenir(ident);
  FTable.Ajouter(client);
  if (place != 0) FPlacesRelayees.Compter(ident, place);
  if (TraceActive()) {
    const auto* o = reinterpret_cast<const Byte*>(&client.Adresse.sin_addr.s_addr);
    Tracer(Format(u"Client #%d connecté à travers un intermédiaire (adresse:%d.%d.%d.%d)", {ident, o[0], o[1], o[2], o[3]}));
  }
  if (SurCommunicationPrete) SurCommunicationPrete(local, ident, 0, 0);
  if (const TypeClientIP* c = FTable.TrouverDIdent(ident))
    NotifierChangementsClientsConnectes(c->IdentServeurDonnees, GCTC_Creation, {Infos(*c)});
  return true;
}

const TypeClientIP* TCommunicationTcpServeur::RelaisDe(const TypeClientIP& AClient) {
  return AClient.IdentConnexion == AClient.IdentConnexionParent ? nullptr : FTable.TrouverDIdent(AClient.IdentConnexionParent);
}

bool TCommunicationTcpServeur::IdentifiantPermis(Integer AIdent) {
  const double maintenant = Horloge() * 86400.0;
  const auto [it, nouveau] = FJetonsIdentifiants.try_emplace(AIdent);
  TJetons& jetons = it->second;
  const double rafale = RafaleIdentifiantsParRelais;
  if (nouveau)
    jetons.Nombre = rafale;
  else
    jetons.Nombre = std::min(rafale, jetons.Nombre + std::max(0.0, maintenant - jetons.Instant) * IdentifiantsParSecondeParRelais);
  jetons.Instant = maintenant;
  if (jetons.Nombre < 1) return false;
  jetons.Nombre -= 1;
  return true;
}

bool TCommunicationTcpServeur::IdentifiantPermisParSesClients(const TypeClientIP& ARelais) {
  if (!BlackList()) return true;
  switch (BlackList()->AccesNouveauxClientsRelayes(TexteAdresse(ARelais.Adresse))) {
    case ACR_Libre:
      return true;
    case ACR_Refuse:
      return false;
    case ACR_Ralenti:
      break;
  }
  TJetons& jetons = FJetonsIdentifiants[ARelais.IdentConnexion];
  const double maintenant = Horloge() * 86400.0;
  const double intervalle = 1.0 / std::max<Cardinal>(IdentifiantsParSecondeRelaisRalenti, 1);
  if (maintenant - jetons.DernierRalenti < intervalle) return false;
  jetons.DernierRalenti = maintenant;
  return true;
}

UInt64 TCommunicationTcpServeur::ClePlaceRelayee(const TypeClientIP& AClient) {
  const in_addr_t donnee = AClient.Adresse.sin_addr.s_addr;
  if (donnee == 0) return 0;
  return (static_cast<UInt64>(static_cast<Cardinal>(AClient.IdentConnexionParent)) << 32) | donnee;
}

void TCommunicationTcpServeur::FauteClientRelaye(Integer AIdent, const String& ARaison) {
  const TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  const TypeClientIP* relais = client ? RelaisDe(*client) : nullptr;
  if (!relais) return;
  const sockaddr_in adresse = relais->Adresse;
  const String host = relais->Host;
  if (BlackList()) EnregistrerEvenementClient(*BlackList(), *client, relais, u"EchangeDonnées", true, ARaison);
  if (SurMauvaisFormatEchangeDonnees) SurMauvaisFormatEchangeDonnees(adresse, host, ARaison);
  ExclureSiRefuse(AIdent);
}

bool TCommunicationTcpServeur::ExclureSiRefuse(Integer AIdent) {
  const TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  const TypeClientIP* relais = client ? RelaisDe(*client) : nullptr;
  TDateTime delai = 0;
  if (!relais || !BlackList() || AutoriserClient(*BlackList(), *client, relais, delai)) return false;
  ExclureClientRelaye(AIdent, MDA_AdresseIpBlacklistee, delai);
  return true;
}

void TCommunicationTcpServeur::ExclureClientRelaye(Integer AIdent, TypeModeDeconnexionApplicatif ASignal, TDateTime AParam) {
  if (!FTable.TrouverDIdent(AIdent)) return;
  // The relay closes its client's own link when told; the notice waits behind no reply.
  if (ASignal != MDA_Aucun) {
    LacherToutesRetenues(AIdent);
    SignalerArretImminent(AuClient(AIdent), ASignal, AParam);
  }
  ClientNumeroDeconnecte(AIdent);
}

// ---- long treatments

bool TCommunicationTcpServeur::TraiterTraitementLong(const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                                                     Cardinal) {
  // Only logged-in connections hold long treatments.
  const TypeClientIP* client = FTable.TrouverDIdent(AInfosEchange.IdentConnexion);
  if (!client || !client->EstLogue()) return true;
  const bool demande = AParametre[0] != 0;
  const TypeInfosEchange retour = AuClient(AInfosEchange.IdentConnexion);
  if (demande == FTraitementLongEnCours) {
    RepondreDemandeTraitementLong(retour, false);
    return true;
  }
  SetTraitementLongEnCours(demande, GP_Client, AInfosEchange.IdentConnexion);
  RepondreDemandeTraitementLong(retour, demande);
  return true;
}

void TCommunicationTcpServeur::RepondreDemandeTraitementLong(const TypeInfosEchange& AInfosEchange, bool ARetour) {
  const Byte valeur = ARetour ? 1 : 0;
  EnvoyerOrdreRecord(AInfosEchange, OrdreReponseTraitementLong, &valeur, 1);
}

bool TCommunicationTcpServeur::DefinirTraitementLongServeur(bool AValeur) {
  if (FTraitementLongEnCours == AValeur) return false;
  FTraitementLongEnCours = AValeur;
  return true;
}

bool TCommunicationTcpServeur::DefinirTraitementLongClient(bool AValeur, Integer AIdentConnexion) {
  TypeClientIP* client = FTable.TrouverDIdent(AIdentConnexion);
  if (!client || client->TraitementLongEnCours == AValeur || (AValeur && FTraitementLongEnCours)) return false;
  client->TraitementLongEnCours = AValeur;
  if (AValeur) FTraitementsLongsClients.insert(AIdentConnexion);
  return true;
}

bool TCommunicationTcpServeur::SetTraitementLongEnCours(bool AValeur, TypeGenreProcess AGenre, Integer AIdentConnexion) {
  bool change = false;
  if (AGenre == GP_Serveur)
    change = DefinirTraitementLongServeur(AValeur);
  else if (AGenre == GP_Client)
    change = DefinirTraitementLongClient(AValeur, AIdentConnexion);
  if (change) {
    ChangementTraitementLong(AValeur, AGenre, AIdentConnexion);
    SignalerChangementTraitementLong(DuClientOuATousLesClientsLogues(AIdentConnexion), AValeur, AGenre);
  }
  return change;
}

void TCommunicationTcpServeur::ChangementTraitementLong(bool AValeur, TypeGenreProcess AGenre, Integer AIdentConnexion) {
  if (OnChangementTraitementLongEnCours) OnChangementTraitementLongEnCours(*this, AValeur, AGenre, AIdentConnexion);
  if (AGenre == GP_Client) RecalculerTraitementLong();
}

void TCommunicationTcpServeur::SignalerChangementTraitementLong(const TypeInfosEchange& AInfosEchange, bool AValeur,
                                                                TypeGenreProcess AGenre) {
  if (AGenre != GP_Serveur) return;
  Byte etat[403] = {};
  etat[0] = AValeur ? 1 : 0;
  EnvoyerOrdreRecord(AInfosEchange, OrdreEtatTraitementLong, etat, sizeof etat);
}

void TCommunicationTcpServeur::RecalculerTraitementLong() {
  // Only the records whose flag was ever set are looked at (those whose flag went down or that
  // went leave the list), not the whole table at each of its changes.
  bool enCours = false;
  std::erase_if(FTraitementsLongsClients, [&](Integer AIdent) {
    const TypeClientIP* c = FTable.TrouverDIdent(AIdent);
    if (!c || !c->TraitementLongEnCours) return true;
    enCours = enCours || c->EstLogue();
    return false;
  });
  SetTraitementLongEnCours(enCours, GP_Serveur, 0);
}

// ---- host announcement

bool TCommunicationTcpServeur::TraiterEnvoiHost(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange,
                                                const Byte* AParametre, Cardinal ATaille) {
  const Integer ident = AInfosEchange.IdentConnexion;
  const TypeClientIP* client = FTable.TrouverDIdent(ident);
  if (!client) return true;
  const bool direct = client->IdentConnexion == client->IdentConnexionParent;
  const sockaddr_in adresse = client->Adresse;
  TEnvoiHostClient host;
  TypeVersionHostClient version = VHC_HostClient;
  const bool lu = host.Deserialiser(AParametre, ATaille, version);
  bool misAJour = false;
  bool resultat = true;
  const TypeGenreProcess genre = host.FGenreProcess;
  if (lu && (genre == GP_Serveur || genre == GP_Client || genre == GP_ServeurHttp || genre == GP_Relais || genre == GP_ServiceWeb)) {
    bool autorise = true;
    // A relayed client's kind is checked against its relay's address, as a direct one's against its own.
    const TypeClientIP* relais = direct ? nullptr : RelaisDe(*client);
    if (BlackList() && (direct || relais)) {
      const String texte = TexteAdresse(direct ? adresse : relais->Adresse);
      if (direct)
        BlackList()->EnregistrerResultatEvenement(u"IdentificationMachine", texte, host.FHost, true, u"Identification machine");
      else
        EnregistrerEvenementClient(*BlackList(), *client, relais, u"IdentificationMachine", true, u"Identification machine");
      switch (genre) {
        case GP_Serveur: autorise = BlackList()->EstUneIPServeurAutorise(texte); break;
        case GP_Client: autorise = BlackList()->EstUneIPClientAutorise(texte); break;
        case GP_ServeurHttp: autorise = BlackList()->EstUneIPServeurHttpAutorise(texte); break;
        case GP_Relais: autorise = BlackList()->EstUneIPRelaisAutorise(texte); break;
        default: autorise = BlackList()->EstUneIPServiceWebAutorise(texte); break;
      }
    }
    // Once identified, the connection keeps the kind its identification was made for: an
    // announcement of another kind changes nothing (the peer logs out to change it). A relay with
    // clients behind it stays a relay.
    TypeGenreProcess identifie = FTable.TrouverDIdent(ident)->GenreClientIdentifie;
    if (identifie == GP_Inconnu && direct && FTable.NbClientsRelayes(ident) != 0) identifie = GP_Relais;
    if (autorise && identifie != GP_Inconnu && genre != identifie) {
      if (TraceActive())
        Tracer(Format(u"Annonce refusée (cnx #%d) : genre %d après une identification du genre %d",
                      {ident, Integer(genre), Integer(identifie)}));
    } else if (autorise) {
      TypeClientIP* c = FTable.TrouverDIdent(ident);
      const bool etaitRelais = EstRelais(*c);
      c->GenreClient = genre;
      // A relay asks for the published base for its clients.
      if (EstRelais(*c))
        c->GenreBaseDemandee = GBD_BasePubliee;
      else if (etaitRelais)
        c->GenreBaseDemandee = GBD_Nul;
      c->GenreProduit = host.FGenreProduit;
      c->GenreClientMetier = host.FGenreProduit == PKV_TALMIRE ? 1 : 0;
      c->Host = host.FHost;
      c->Version = host.FVersion;
      c->StrVersion = host.FStrVersion;
      c->AdressesIpLocales.clear();
      for (Cardinal a : host.FAdressesIpLocales) {
        if (a == 0) continue;
        sockaddr_in s{};
        s.sin_addr.s_addr = a;
        c->AdressesIpLocales.push_back(TexteAdresse(s));
      }
      misAJour = true;
      NotifierChangementsClientsConnectes(c->IdentServeurDonnees, GCTC_Modification, {Infos(*c)});
    } else if (direct) {
      DeconnecterClient(ident, MDA_AdresseIpInterditeACeTypeDeClient, 0);
      resultat = false;
    } else {
      // The client goes alone; its relay carries on with the others.
      ExclureClientRelaye(ident, MDA_AdresseIpInterditeACeTypeDeClient, 0);
    }
  }
  if (direct && FTable.TrouverDIdent(ident)) EnvoyerHostServeur(AuClient(ident), TEnvoiHostServeur::GetVersionDepuisClient(version));
  if (misAJour && OnReceptionHostClient) OnReceptionHostClient(*this, ident, host);
  return resultat;
}

// ---- per-connection information

TypeGenreProcess TCommunicationTcpServeur::GetGenreProcess(Integer AIdentConnexion) {
  const TypeClientIP* c = FTable.TrouverDIdent(AIdentConnexion);
  return c ? c->GenreClient : GP_Inconnu;
}

bool TCommunicationTcpServeur::GetInfosFlux(Integer AIdentConnexion, TypeInfosFluxDonnees& AInfos) {
  const TypeClientIP* c = FTable.TrouverDIdent(AIdentConnexion);
  if (!c) return false;
  AInfos = c->InfosFluxDonnees;
  return true;
}

bool TCommunicationTcpServeur::SetInfosFlux(Integer AIdentConnexion, const TypeInfosFluxDonnees& AInfos) {
  TypeClientIP* c = FTable.TrouverDIdent(AIdentConnexion);
  if (!c) return false;
  c->InfosFluxDonnees = AInfos;
  return true;
}
