/*
 * Dispatches incoming orders through a table of rows, each with a size range and a handler, and
 * builds the outgoing notices and announcements shared by the TCP and UDP endpoints.
 * TailleMaxMessage bounds a message from the start of its payload, then TraiterOrdreReseau checks
 * the complete size and runs the handler. LireOrdreReseau and RepondreOrdreRefuse serve derived
 * classes that handle network orders. Activer and Desactiver wrap the virtual start and stop steps
 * with a permission hook before and a notification hook after, and FActif holds the outcome.
 */
#include "comm/ip/CommunicationIpOrdres.h"

#include <arpa/inet.h>

#include <cstring>
#include <exception>

#include "comm/fil/UtilitairesReseau.h"
#include "comm/interlocuteurs/InterlocuteurReseau.h"
#include "comm/ip/TraceReseau.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/support/TraceSimple.h"

RESOURCESTRING(CommunicationTcpServeur_RS_ReponseForcee, u" Réponse forcée sur requete non autorisée");

sockaddr_in AdresseIPv4(const char* ADotted, Word APort) {
  // Zeroed as a whole, padding included, because MemeAdresse compares addresses byte by byte.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(APort);
  inet_pton(AF_INET, ADotted, &a.sin_addr);
  return a;
}

String TexteAdresse(const sockaddr_in& AAdresse) {
  // s_addr is in network order, so its bytes in memory already follow the dotted notation on any
  // host.
  const auto* o = reinterpret_cast<const Byte*>(&AAdresse.sin_addr.s_addr);
  return Format(u"%d.%d.%d.%d", {o[0], o[1], o[2], o[3]});
}

TCommunicationIpOrdres::TCommunicationIpOrdres(TClassBlackListageClientServeur* ABlackList) : FBlackList(ABlackList) {
  CreerTraceReseau();
  // The lambdas call virtual methods when an order arrives, not during construction, so the
  // overrides of a derived class are the ones reached.
  DefinirOrdreReseau(OrdreEnvoyerHost, u"CM_ENVOYER_HOST", 53, 102400,
                     [this](const sockaddr_in& a, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal t) {
                       return TraiterEnvoiHost(a, i, p, t);
                     });
  DefinirOrdreReseau(OrdreDeconnexion, u"CM_DECONNEXION", 16, 16,
                     [this](const sockaddr_in& a, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal t) {
                       return TraiterDeconnexion(a, i, p, t);
                     });
}

TCommunicationIpOrdres::~TCommunicationIpOrdres() = default;

String TCommunicationIpOrdres::NomProtocole() const {
  switch (FProtocole) {
    case UDP:
      return u"UDP";
    case TCP:
      return u"TCP";
  }
  return u"???";
}

bool TCommunicationIpOrdres::TraceActive() const {
  const TTraceSimple* trace = TTraceSimple::ChercherTrace(u"Reseau");
  return trace && trace->GetNiveauActivation() > 0;
}

void TCommunicationIpOrdres::Tracer(const String& ALigne) {
  if (TTraceSimple* trace = TTraceSimple::ChercherTrace(u"Reseau")) trace->Tracer(ALigne, 1);
}

bool TCommunicationIpOrdres::DefinirOrdreReseau(Cardinal AOrdreID, const String& ANom, Cardinal ATailleMin,
                                                Cardinal ATailleMax, TypeTraitementOrdre ATraitement) {
  TypeOrdreReseau ordre{AOrdreID, ANom, std::min(ATailleMin, TailleMaxOrdre), std::min(ATailleMax, TailleMaxOrdre),
                        std::move(ATraitement)};
  // The first definition wins: a derived class cannot replace the two rows of the constructor by
  // defining them again, it overrides their virtual handlers instead.
  return FTableOrdreReseau.emplace(AOrdreID, std::move(ordre)).second;
}

const TypeOrdreReseau* TCommunicationIpOrdres::TrouverOrdreReseau(Cardinal AOrdreID) const {
  const auto it = FTableOrdreReseau.find(AOrdreID);
  return it == FTableOrdreReseau.end() ? nullptr : &it->second;
}

String TCommunicationIpOrdres::StrOrdreReseau(Cardinal AOrdreId) const {
  const TypeOrdreReseau* ordre = TrouverOrdreReseau(AOrdreId);
  return ordre ? ordre->Nom : TCommunicationIp::StrOrdreReseau(AOrdreId);
}

// ATaille must be at least TailleTeteOrdreReseau (277): the head is read without a check, and the
// unsigned subtraction below would wrap on less. The name starts at 7, three 4-byte integers
// follow at 265, 269 and 273, and the order bytes start at 277.
TCommunicationIpOrdres::TLectureOrdreReseau TCommunicationIpOrdres::LireOrdreReseau(const Byte* AParametre, Cardinal ATaille,
                                                                                TypeOrdreReseauRecu& AOrdre, String& ARaison) {
  const auto entier = [AParametre](Cardinal APosition) {
    Cardinal v = 0;
    // Assembles a little-endian value byte by byte, whatever the alignment or the host order: 2C
    // 01 00 00 gives 300.
    for (Cardinal i = 0; i < 4; ++i) v |= Cardinal(AParametre[APosition + i]) << (8 * i);
    return v;
  };
  std::memcpy(&AOrdre.Nom, AParametre + 7, sizeof AOrdre.Nom);
  const Cardinal longueur = entier(273);
  // The name length is checked before Texte() is used, and the announced length must match
  // exactly: a payload of 300 bytes must announce 23.
  if (AOrdre.Nom.FLongueur > 128 || longueur != ATaille - TailleTeteOrdreReseau) {
    ARaison = Format(u"Ordre réseau mal formé (%d octets annoncés, %d reçus)", {longueur, ATaille - TailleTeteOrdreReseau});
    return TLectureOrdreReseau::TeteMalFormee;
  }
  AOrdre.AutorisationsSpeciales = static_cast<Integer>(entier(265));
  AOrdre.IdentifiantInterlocuteur = static_cast<Integer>(entier(269));
  // A view, not a copy: it is valid only as long as the payload behind AParametre.
  AOrdre.Ordre = std::span<const Byte>(AParametre + TailleTeteOrdreReseau, AParametre + ATaille);
  const String classe = NomClasseRequete(AOrdre.Ordre);
  // TailleMaxMessage picks the size bound from the name in the head, so that name has to match the
  // class the body really holds.
  if (!SameText(classe, AOrdre.Nom.Texte())) {
    ARaison = Format(u"Ordre réseau \"%s\" annoncé sous le nom \"%s\"", {classe, AOrdre.Nom.Texte()});
    return TLectureOrdreReseau::ClasseDifferente;
  }
  return TLectureOrdreReseau::Lu;
}

void TCommunicationIpOrdres::RepondreOrdreRefuse(const TypeInfosEchange& ADestination, std::span<const Byte> AOrdre) {
  bool attendue = true;
  try {
    // The order is read just to learn whether its sender expects a reply; nothing is executed
    // here.
    LireRequeteOrdre(AOrdre, nullptr, attendue);
  } catch (const std::exception&) {
    // An order that cannot be read is answered.
    attendue = true;
  }
  if (!attendue) return;
  Ref<IInterlocuteur> interlocuteur = CreerInterlocuteurClientUnique(0, 0, ProtocoleTcp, nullptr);
  TOrdreReseauPossede exception(
      Creer<TOrdreDeclencherException>(Exception(CommunicationTcpServeur_RS_ReponseForcee), interlocuteur));
  String classe;
  // Fills classe, which the send below needs as the name at the head of the reply.
  const TBytes reponse = SerialiserReponseOrdre(*exception, nullptr, classe);
  RepondreOrdreReseau(ADestination, TypeChaineCourte128(classe), reponse.data(), static_cast<Cardinal>(reponse.size()));
}

// True lets the processing of the buffer go on, even after a reported bad order; false stops it.
// The early returns leave FArretParTraitement false, so it is set only when a row was found, its
// size was accepted and the handling gave false.
bool TCommunicationIpOrdres::TraiterOrdreReseau(const sockaddr_in& AAdresse, TMessageRecu& AMessage) {
  FArretParTraitement = false;
  // Signalled before any check, so heartbeats, unknown orders and orders of a wrong size count as
  // activity too.
  SignalerActiviteDistant(AAdresse, AMessage.InfosEchange, AMessage.OrdreID);
  const Cardinal taille = static_cast<Cardinal>(AMessage.Parametre.size());
  if (AMessage.OrdreID == OrdreBattementCoeur) {
    if (taille != 0)
      SignalerMauvaisFormat(AAdresse, u"", Format(u"Heart bit avec paramètres (taille paramètres = %d)", {taille}));
    return true;
  }
  const TypeOrdreReseau* ordre = TrouverOrdreReseau(AMessage.OrdreID);
  if (!ordre) {
    // Order 3 is ignored without a report when the table has no row for it.
    if (AMessage.OrdreID != 3)
      SignalerMauvaisFormat(AAdresse, u"", Format(u"Ordre réseau (0x%x) non trouvé", {AMessage.OrdreID}));
    return true;
  }
  if (TraceActive())
    Tracer(Format(u"TCommunicationIp(%x, %s/#%d).TraiterOrdreReseau (Ordre : %s(%x)) !",
                  {reinterpret_cast<UInt64>(this), NomProtocole(), AMessage.InfosEchange.IdentConnexion, ordre->Nom,
                   AMessage.OrdreID}));
  // Both bounds are inclusive: the disconnection row, 16 to 16, takes exactly 16 bytes.
  if (taille < ordre->TailleMin || taille > ordre->TailleMax) {
    SignalerMauvaisFormat(AAdresse, u"",
                          Format(u"Taille erronée (%d hors de [%d,%d])pour ordre %s (0x%x)",
                                 {taille, ordre->TailleMin, ordre->TailleMax, ordre->Nom, AMessage.OrdreID}));
    return true;
  }
  // Stays false for a row without a handler, which therefore stops the buffer just as a handler
  // that throws does.
  bool resultat = false;
  if (ordre->TraitementOrdre) {
    // The handler may redefine the table: keep its own copy.
    const TypeTraitementOrdre traitement = ordre->TraitementOrdre;
    try {
      resultat = traitement(AAdresse, AMessage.InfosEchange, AMessage.OrdreID,
                            taille ? AMessage.Parametre.data() : nullptr, taille);
    } catch (const std::exception&) {
      resultat = false;
    }
  }
  FArretParTraitement = !resultat;
  return resultat;
}

Cardinal TCommunicationIpOrdres::TailleMaxMessage(Cardinal AOrdreID, const Byte* ADebut, std::size_t ATaille,
                                                  Cardinal ATailleMax) const {
  const TypeOrdreReseau* ordre = TrouverOrdreReseau(AOrdreID);
  // With no row the bound is 65536, which gives 65551 with the 15 added at the end, unless
  // ATailleMax is lower.
  UInt64 parametre = ordre ? ordre->TailleMax : TailleMaxOrdreInconnu;
  // The class name of a network order's head (after its version, reserved byte and exchange
  // info), of a reply's at its start.
  std::size_t positionNom = 0, tete = 0;
  if (AOrdreID == OrdreEnvoyerOrdreReseau) {
    positionNom = 7;
    tete = TailleTeteOrdreReseau;
  } else if (AOrdreID == OrdreRepondreOrdreReseau) {
    tete = TailleTeteReponseOrdreReseau;
  }
  // Until the whole head has arrived the name cannot be read, and the maximum of the row applies
  // alone.
  if (ordre && tete != 0 && ATaille >= tete) {
    TypeChaineCourte128 nom;
    std::memcpy(&nom, ADebut + positionNom, sizeof nom);
    // A name length above 128 is not turned into text: the ordinary class bound is used, and
    // LireOrdreReseau rejects such a head later.
    const Cardinal classe = nom.FLongueur <= 128 ? TListeOrdresAcceptes::TailleMax(nom.Texte()) : TailleMaxOrdreCourant;
    // The class bound can only lower the maximum of the row; the sum is made in 64 bits so that it
    // cannot wrap.
    parametre = std::min<UInt64>(parametre, static_cast<UInt64>(tete) + classe);
  }
  return static_cast<Cardinal>(std::min<UInt64>(ATailleMax, parametre + 15));
}

void TCommunicationIpOrdres::SignalerMauvaisFormat(const sockaddr_in& AAdresse, const String& AMachine,
                                                   const String& ARaison) {
  // The blacklist and the hook are independent, and either may be absent.
  if (FBlackList) FBlackList->EnregistrerResultatEvenement(u"EchangeDonnées", TexteAdresse(AAdresse), AMachine, true, ARaison);
  if (SurMauvaisFormatEchangeDonnees) SurMauvaisFormatEchangeDonnees(AAdresse, AMachine, ARaison);
}

bool TCommunicationIpOrdres::Activer(bool AForcer) {
  if (FActif) return true;
  if (TraceActive()) {
    Tracer(Format(u"TCommunicationIp(%x %s).Activer () --->", {reinterpret_cast<UInt64>(this), NomProtocole()}));
    String adresses;
    for (const String& a : AdressesIPLocales()) adresses += (adresses.empty() ? u"" : u", ") + a;
    Tracer(Format(u"Adresse(s) IP locale(s) : %s", {adresses}));
  }
  // The full machine name the announcements carry, looked up meanwhile on a thread of its own.
  try {
    NomCompletMachineLocaleSansAttente();
  } catch (const std::exception&) {
  }
  // AForcer skips the permission hook altogether, and a missing hook counts as consent. On a
  // refusal FActif stays false and SurActivation is not called.
  if (AForcer || !SurRequeteActivation || SurRequeteActivation(*this)) FActif = ActiverCommunication();
  if (FActif && SurActivation) SurActivation(*this);
  if (TraceActive())
    Tracer(Format(u"TCommunicationIp(%x %s).Activer () <---", {reinterpret_cast<UInt64>(this), NomProtocole()}));
  return FActif;
}

bool TCommunicationIpOrdres::Desactiver(TypeModeDeconnexionApplicatif AMode, bool AForcer) {
  if (!FActif) return true;
  if (TraceActive())
    Tracer(Format(u"TCommunicationIp(%x %s).Desactiver () --->", {reinterpret_cast<UInt64>(this), NomProtocole()}));
  // DesactiverCommunication returns true once stopped, hence the negation. If the hook refuses,
  // FActif stays true and the method returns false.
  if (AForcer || !SurRequeteDesactivation || SurRequeteDesactivation(*this)) FActif = !DesactiverCommunication(AMode);
  if (!FActif && SurDesactivation) SurDesactivation(*this);
  if (TraceActive())
    Tracer(Format(u"TCommunicationIp(%x %s).Desactiver () <---", {reinterpret_cast<UInt64>(this), NomProtocole()}));
  return !FActif;
}

bool TCommunicationIpOrdres::ActiverCommunication() {
  FActif = true;
  if (TraceActive())
    Tracer(Format(u"TCommunicationIp(%x %s).ActiverCommunication () !", {reinterpret_cast<UInt64>(this), NomProtocole()}));
  return true;
}

bool TCommunicationIpOrdres::DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) {
  // The notice goes out while the endpoint is still marked active; MDA_Aucun stops without telling
  // the peers.
  if (AMode != MDA_Aucun) SignalerArretImminent(AToutLeMondeConnecte(), AMode, 0);
  FActif = false;
  if (TraceActive())
    Tracer(Format(u"TCommunicationIp(%x %s).DesactiverCommunication () !", {reinterpret_cast<UInt64>(this), NomProtocole()}));
  return true;
}

void TCommunicationIpOrdres::SignalerArretImminent(const TypeInfosEchange& AInfosEchange,
                                                   TypeModeDeconnexionApplicatif AMode, TDateTime AParam) {
  // The reason is in byte 0, bytes 1 to 7 stay zero and the date starts at byte 8. The total has
  // to remain 16, the only size the row of this order accepts.
  Byte notice[16] = {};
  notice[0] = static_cast<Byte>(AMode);
  std::memcpy(notice + 8, &AParam, sizeof AParam);
  EnvoyerOrdreRecord(AInfosEchange, OrdreDeconnexion, notice, sizeof notice);
}

void TCommunicationIpOrdres::EnvoyerHostServeur(const TypeInfosEchange& AInfosEchange, TypeVersionHostServeur AVersion) {
  TEnvoiHostServeur host;
  // The hook runs first, so the host, product and kind set below replace whatever it put in those
  // fields.
  if (OnRemplirInfosHostServeur) OnRemplirInfosHostServeur(*this, AInfosEchange.IdentConnexion, host);
  // Never waits on the name server for a peer: any peer, and any sender of a datagram, is answered.
  try {
    host.FHost = NomCompletMachineLocaleSansAttente();
  } catch (const std::exception&) {
    // The announcement is still sent when the name cannot be obtained, with an empty host.
    host.FHost.clear();
  }
  host.FGenreProduit = GenreProduit;
  host.FGenreProcess = GenreApplication;
  EnvoyerHostServeur(AInfosEchange, host, AVersion);
}

void TCommunicationIpOrdres::EnvoyerHostServeur(const TypeInfosEchange& AInfosEchange, const TEnvoiHostServeur& AHostServeur,
                                                TypeVersionHostServeur AVersion) {
  EnvoyerHostServeur_(AInfosEchange, AHostServeur.Serialiser(AVersion));
}

void TCommunicationIpOrdres::EnvoyerHostServeur_(const TypeInfosEchange& AInfosEchange, const TBytes& AHost) {
  EnvoyerOrdreRecord(AInfosEchange, OrdreEnvoyerHost, AHost.data(), static_cast<Integer>(AHost.size()));
}

bool TCommunicationIpOrdres::ProduitAccepte(TypeProduitKelvane AProduit) const {
  return AProduit == PKV_NONASSIGNE || AProduit == GenreProduit ||
         (AProduit < 16 && (ProduitsCompatibles & ProduitDansEnsemble(AProduit)) != 0);
}
