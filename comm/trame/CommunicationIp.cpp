#include "comm/trame/CommunicationIp.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstring>
#include <new>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/fil/RestitutionMemoire.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"

namespace {

constexpr std::size_t kTailleEnteteTrame = 6;
constexpr std::size_t kTailleEnteteMessage = 15;
// Inflation proceeds by pieces of this size, never by the size the sender declared.
constexpr std::size_t kPieceInflation = 64 * 1024;

void AjouterCardinal(TBytes& A, Cardinal V) {
  for (int i = 0; i < 4; ++i) A.push_back(static_cast<Byte>(V >> (8 * i)));
}

Cardinal LireCardinal(const Byte* P) {
  return Cardinal(P[0]) | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24;
}

template <class T>
void AjouterBrut(TBytes& A, const T& V) {
  const Byte* p = reinterpret_cast<const Byte*>(&V);
  A.insert(A.end(), p, p + sizeof V);
}

// Inflates into [ASortie, ASortie + ATaille) as far as the stream goes; the status of the last call.
int Infler(z_stream& AFlux, Byte* ASortie, std::size_t ATaille, std::size_t& AObtenus) {
  AFlux.next_out = ASortie;
  AFlux.avail_out = static_cast<uInt>(ATaille);
  int etat = Z_OK;
  while (AFlux.avail_out > 0) {
    etat = inflate(&AFlux, Z_NO_FLUSH);
    if (etat != Z_OK) break;
  }
  AObtenus = ATaille - AFlux.avail_out;
  return etat;
}

struct TFluxInflation {
  z_stream Flux{};
  bool Pret = false;
  TFluxInflation(const Byte* AEntree, std::size_t ATaille) {
    Flux.next_in = const_cast<Bytef*>(AEntree);
    Flux.avail_in = static_cast<uInt>(ATaille);
    Pret = inflateInit(&Flux) == Z_OK;
  }
  ~TFluxInflation() {
    if (Pret) inflateEnd(&Flux);
  }
};

// Orders a peer may still send in clear once its reception format is enveloped.
bool PermisEnClairApresLogin(Cardinal AOrdre) {
  return AOrdre == OrdreBattementCoeur || AOrdre == OrdreEnvoyerHost || AOrdre == OrdreDeconnexion;
}

String TexteTailleErronee() { return u"Taille erronée !"; }

// What an envelope adds to the frame it wraps, at most (its header and a block of padding).
constexpr Cardinal kSurcoutEnveloppe = 40 + 16;

// Where a message holds its TypeInfosEchange: in its inner header, and for an order (0x70003) in
// the head EnvoyerOrdreReseau puts before the order too.
constexpr std::size_t kPositionInfosEntete = 6;
constexpr std::size_t kPositionInfosTeteOrdre = kTailleEnteteMessage + 2;

// Readdresses a message made by EnvoyerOrdre.
void AdresserMessage(TBytes& AMessage, Cardinal AOrdreID, const TypeInfosEchange& AInfosEchange) {
  const auto ecrire = [&](std::size_t APosition) {
    if (AMessage.size() >= APosition + sizeof AInfosEchange)
      std::memcpy(AMessage.data() + APosition, &AInfosEchange, sizeof AInfosEchange);
  };
  ecrire(kPositionInfosEntete);
  if (AOrdreID == OrdreEnvoyerOrdreReseau) ecrire(kPositionInfosTeteOrdre);
}

// The inner header of a message of ATotal payload bytes.
TBytes EnteteMessage(Byte AVersion, Cardinal AOrdreID, const TypeInfosEchange& AInfosEchange, std::size_t ATotal) {
  TBytes entete;
  entete.reserve(kTailleEnteteMessage);
  entete.push_back(AVersion == 0 ? 1 : AVersion);
  entete.push_back(0);
  AjouterCardinal(entete, AOrdreID);
  AjouterBrut(entete, AInfosEchange);
  AjouterCardinal(entete, static_cast<Cardinal>(ATotal));
  return entete;
}

// The 0x70004 head: the class name and the reply's length.
TBytes TeteReponse(const TypeChaineCourte128& ANomOrdre, Cardinal ATailleReponse) {
  TBytes tete;
  tete.reserve(sizeof ANomOrdre + 4);
  AjouterBrut(tete, ANomOrdre);
  AjouterCardinal(tete, ATailleReponse);
  return tete;
}

struct TMorceau {
  const Byte* Debut;
  std::size_t Taille;
};

// Deflates the pieces, in order, into a format-1 frame through AFlux (reset first); false when
// zlib fails or the frame would pass TailleMaxTrame. The frame grows as it fills: a message of
// megabytes only has its bound's address space set aside, never moved as it grows, and its pages
// are touched as they are written. With ALibererDernier, the last piece's whole pages are given
// back to the system as deflate consumes them (the caller drops that piece afterwards, and it
// reads as zeros meanwhile): a reply of a hundred megabytes and its frame are not held whole at
// once. Once AAbandon (when given) is set, it stops at its next piece given (false).
bool Comprimer(z_stream& AFlux, std::initializer_list<TMorceau> AMorceaux, TBytes& ATrame, bool ALibererDernier = false,
               const std::atomic<bool>* AAbandon = nullptr) {
  std::size_t total = 0;
  for (const TMorceau& m : AMorceaux) total += m.Taille;
  if (deflateReset(&AFlux) != Z_OK) return false;
  const std::size_t borne = deflateBound(&AFlux, static_cast<uLong>(total));
  constexpr std::size_t kPetit = 1024 * 1024;
  TBytes trame;
  if (borne > kPetit) trame.reserve(kTailleEnteteTrame + std::min<std::size_t>(borne, TailleMaxTrame + 1));
  trame.resize(kTailleEnteteTrame + std::min(borne, kPetit));
  std::size_t ecrits = 0;
  const auto place = [&] {
    if (kTailleEnteteTrame + ecrits == trame.size()) {
      std::size_t pas = std::max<std::size_t>(trame.size() / 2, 64 * 1024);
      // Within the room set aside nothing is moved: a few megabytes at a time, each written at once.
      if (trame.capacity() > trame.size()) pas = std::min<std::size_t>(pas, 8u << 20);
      trame.resize(trame.size() + pas);
    }
    AFlux.next_out = trame.data() + kTailleEnteteTrame + ecrits;
    AFlux.avail_out = static_cast<uInt>(std::min<std::size_t>(trame.size() - kTailleEnteteTrame - ecrits, 1u << 30));
  };
  bool bon = true;
  std::size_t reste = AMorceaux.size();
  // The last piece given back is handed to deflate this much at a time.
  constexpr std::size_t kParDon = 4u << 20;
  for (const TMorceau& m : AMorceaux) {
    --reste;
    const bool liberer = ALibererDernier && reste == 0;
    const Byte* const finMorceau = m.Debut + m.Taille;
    const Byte* suite = m.Debut;
    const Byte* rendu = m.Debut;
    const auto donner = [&] {
      // What deflate took is in its own window now: its pages go back.
      if (liberer && suite != m.Debut) {
        TRestitutionMemoire::RendrePages(rendu, static_cast<std::size_t>(suite - rendu));
        rendu = suite;
      }
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(finMorceau - suite), liberer ? kParDon : m.Taille);
      AFlux.next_in = const_cast<Bytef*>(suite);
      AFlux.avail_in = static_cast<uInt>(n);
      suite += n;
    };
    donner();
    for (;;) {
      const int fin = reste == 0 && suite == finMorceau ? Z_FINISH : Z_NO_FLUSH;
      place();
      const uInt avant = AFlux.avail_out;
      const int etat = deflate(&AFlux, fin);
      ecrits += avant - AFlux.avail_out;
      if (etat == Z_STREAM_END) break;
      if (etat != Z_OK && etat != Z_BUF_ERROR) {
        bon = false;
        break;
      }
      if (fin == Z_NO_FLUSH && AFlux.avail_in == 0) {
        if (suite == finMorceau) break;
        if (AAbandon && AAbandon->load(std::memory_order_relaxed)) {
          bon = false;
          break;
        }
        donner();
      }
      if (ecrits > TailleMaxTrame) {
        bon = false;
        break;
      }
    }
    if (!bon) break;
  }
  AFlux.next_in = AFlux.next_out = nullptr;
  AFlux.avail_in = AFlux.avail_out = 0;
  if (!bon || ecrits > TailleMaxTrame) return false;
  trame.resize(kTailleEnteteTrame + ecrits);
  trame[0] = 1;
  trame[1] = GFD_Zippees;
  for (int i = 0; i < 4; ++i) trame[2 + i] = static_cast<Byte>(ecrits >> (8 * i));
  ATrame = std::move(trame);
  return true;
}

}  // namespace

// One deflate state, made once and reset for each message (a state is some 256 KiB to set up).
struct TCommunicationIp::TFluxCompression {
  z_stream Flux{};
  bool Pret = false;
  // A lower memory level sizes the hash and the symbol buffer only: a message short enough for
  // both deflates to the same bytes.
  explicit TFluxCompression(int ANiveauMemoire = 8) {
    Pret = deflateInit2(&Flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, ANiveauMemoire, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~TFluxCompression() {
    if (Pret) deflateEnd(&Flux);
  }
};

TCommunicationIp::TCommunicationIp() = default;
TCommunicationIp::~TCommunicationIp() = default;

Cardinal TCommunicationIp::TailleMaxCorps(Cardinal ATailleMaxMessage) {
  if (ATailleMaxMessage >= TailleMaxTrame) return TailleMaxTrame;
  const UInt64 corps = static_cast<UInt64>(compressBound(ATailleMaxMessage)) + kTailleEnteteTrame + kSurcoutEnveloppe;
  return static_cast<Cardinal>(std::min<UInt64>(corps, TailleMaxTrame));
}

String TCommunicationIp::StrOrdreReseau(Cardinal AOrdreId) const { return Format(u"%x", {AOrdreId}); }

void TCommunicationIp::TracerEnvoi(const char16_t* AOperation, const TypeInfosEchange& AInfosEchange,
                                   const String& ANom) {
  if (!TraceActive()) return;
  const String etiquette = std::u16string_view(AOperation) == u"EnvoyerOrdre" ? u"Ordre" : u"OrdreReseau";
  Tracer(Format(u"TCommunicationIp(%x, %s/#%d).%s (%s : %s)",
                {static_cast<UInt64>(reinterpret_cast<std::uintptr_t>(this)), NomProtocole(),
                 AInfosEchange.IdentConnexion, String(AOperation), etiquette, ANom}));
}

void TCommunicationIp::EnvoyerOrdre(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID, Byte AVersion) {
  EnvoyerOrdre(AInfosEchange, AOrdreID, TPartiesMessage(), AVersion);
}

void TCommunicationIp::EnvoyerOrdre(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID, TPartiesMessage ABuffer,
                                    Byte AVersion) {
  TracerEnvoi(u"EnvoyerOrdre", AInfosEchange, StrOrdreReseau(AOrdreID));
  std::size_t total = 0;
  for (const TBytes& partie : ABuffer) total += partie.size();
  if (total > TailleMaxTrame) return;  // no peer would read it
  ABuffer.push_back(EnteteMessage(AVersion, AOrdreID, AInfosEchange, total));

  TBytes message;
  message.reserve(total + kTailleEnteteMessage);
  while (!ABuffer.empty()) {
    message.insert(message.end(), ABuffer.back().begin(), ABuffer.back().end());
    ABuffer.pop_back();
  }
  TBytes trame;
  if (!CompresserTrame(message, trame)) return;
  // Made again for a client alone: the message is addressed anew in place (no one reads it after).
  EnvoyerTrame(AInfosEchange, trame, [&](Integer AClient, TBytes& ATrame) {
    AdresserMessage(message, AOrdreID, {AClient, GE_Unique});
    return CompresserTrame(message, ATrame);
  });
}

void TCommunicationIp::EnvoyerOrdreRecord(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID,
                                          const void* ABuffer, Integer ATaille, Byte AVersion) {
  TPartiesMessage parties;
  if (ATaille > 0) {
    const Byte* p = static_cast<const Byte*>(ABuffer);
    parties.emplace_back(p, p + ATaille);
  }
  EnvoyerOrdre(AInfosEchange, AOrdreID, std::move(parties), AVersion);
}

void TCommunicationIp::EnvoyerOrdreReseau(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                                          Integer AAutorisations, Integer AIdentifiantInterlocuteur, TBytes ABuffer) {
  TracerEnvoi(u"EnvoyerOrdreReseau", AInfosEchange, ANomOrdre.Texte());
  TBytes tete;
  tete.reserve(277);
  tete.push_back(1);
  tete.push_back(0);
  AjouterBrut(tete, AInfosEchange);
  AjouterBrut(tete, ANomOrdre);
  AjouterCardinal(tete, static_cast<Cardinal>(AAutorisations));
  AjouterCardinal(tete, static_cast<Cardinal>(AIdentifiantInterlocuteur));
  AjouterCardinal(tete, static_cast<Cardinal>(ABuffer.size()));
  TPartiesMessage parties;
  parties.push_back(std::move(ABuffer));
  parties.push_back(std::move(tete));
  EnvoyerOrdre(AInfosEchange, OrdreEnvoyerOrdreReseau, std::move(parties), 0);
}

void TCommunicationIp::RepondreOrdreReseau(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                                           const void* ABuffer, Cardinal ATailleBuffer) {
  TracerEnvoi(u"RepondreOrdreReseau", AInfosEchange, ANomOrdre.Texte());
  TPartiesMessage parties;
  const Byte* p = static_cast<const Byte*>(ABuffer);
  parties.emplace_back(p, p + (ABuffer == nullptr ? 0 : ATailleBuffer));
  parties.push_back(TeteReponse(ANomOrdre, ATailleBuffer));
  EnvoyerOrdre(AInfosEchange, OrdreRepondreOrdreReseau, std::move(parties), 0);
}

bool TCommunicationIp::TrameReponseOrdreReseau(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                                               TBytes AReponse, TBytes& ATrame, const std::atomic<bool>* AAbandon) {
  const TBytes tete = TeteReponse(ANomOrdre, static_cast<Cardinal>(AReponse.size()));
  const std::size_t total = tete.size() + AReponse.size();
  if (total > TailleMaxTrame) return false;
  const TBytes entete = EnteteMessage(0, OrdreRepondreOrdreReseau, AInfosEchange, total);
  TFluxCompression flux;
  return flux.Pret && Comprimer(flux.Flux,
                                {{entete.data(), entete.size()}, {tete.data(), tete.size()}, {AReponse.data(), AReponse.size()}},
                                ATrame, true, AAbandon);
}

namespace {
// The memory level of a short message's deflate state: a hash of 512 entries and a block of 255
// symbols, more than a short message holds (so it is one block, as in a state of the usual level).
constexpr int kNiveauMemoireCourt = 2;
constexpr std::size_t kTailleCourte = 200;
}  // namespace

TCommunicationIp::TTrameCourte::TTrameCourte() = default;
TCommunicationIp::TTrameCourte::~TTrameCourte() = default;

bool TCommunicationIp::TTrameCourte::Faire(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID,
                                           const void* ABuffer, std::size_t ATaille, TBytes& ATrame) {
  if (ATaille > kTailleCourte) return false;
  if (!FFlux) FFlux = std::make_unique<TFluxCompression>(kNiveauMemoireCourt);
  const TBytes entete = EnteteMessage(0, AOrdreID, AInfosEchange, ATaille);
  TBytes message(entete);
  if (ATaille > 0) message.insert(message.end(), static_cast<const Byte*>(ABuffer), static_cast<const Byte*>(ABuffer) + ATaille);
  return FFlux->Pret && Comprimer(FFlux->Flux, {{message.data(), message.size()}}, ATrame);
}

bool TCommunicationIp::CompresserTrame(const TBytes& AMessage, TBytes& ATrame) {
  if (!FCompression) FCompression = std::make_unique<TFluxCompression>();
  return FCompression->Pret && Comprimer(FCompression->Flux, {{AMessage.data(), AMessage.size()}}, ATrame);
}

bool TCommunicationIp::ChiffrerTrame(const TBytes& ATrame, const TypeFormatFluxDonnees& AFormat, TBytes& AResultat) {
  switch (AFormat.Genre) {
    case GFD_Zippees:
      AResultat = ATrame;
      return true;
    case GFD_Cryptees: {
      const Integer taille = TChiffreurClientServeur::TailleApresChiffrement(static_cast<Integer>(ATrame.size()));
      if (static_cast<Cardinal>(taille) > TailleMaxTrame) return false;
      TBytes resultat(kTailleEnteteTrame + static_cast<std::size_t>(taille));
      resultat[0] = 1;
      resultat[1] = GFD_Cryptees;
      for (int i = 0; i < 4; ++i) resultat[2 + i] = static_cast<Byte>(static_cast<Cardinal>(taille) >> (8 * i));
      TChiffreurClientServeur chiffreur(AFormat.Cle.Vue());
      chiffreur.Chiffrer(ATrame.data(), static_cast<Integer>(ATrame.size()), resultat.data() + kTailleEnteteTrame,
                         taille);
      AResultat = std::move(resultat);
      return true;
    }
    default:
      return false;
  }
}

bool TCommunicationIp::DechiffrerTrame(const TBytes& ACorps, const TypeFormatFluxDonnees& AReception, TBytes& AZlib) {
  if (AReception.Genre != GFD_Cryptees) return false;
  const Integer taille = static_cast<Integer>(ACorps.size());
  const Integer tailleClair = TChiffreurClientServeur::TailleApresDechiffrement(ACorps.data(), taille);
  TBytes clair(static_cast<std::size_t>(tailleClair));
  TChiffreurClientServeur chiffreur(AReception.Cle.Vue());
  if (!chiffreur.TryDechiffrer(ACorps.data(), taille, clair.data(), tailleClair)) return false;
  if (clair.size() < kTailleEnteteTrame) return false;
  const Cardinal longueur = LireCardinal(clair.data() + 2);
  if (longueur > clair.size() - kTailleEnteteTrame) return false;
  AZlib.assign(clair.begin() + kTailleEnteteTrame, clair.begin() + kTailleEnteteTrame + longueur);
  return true;
}

struct TInflation::TEtat {
  TBytes Possede;
  std::unique_ptr<TFluxInflation> Z;
  Byte Entete[kTailleEnteteMessage] = {};
  Cardinal Longueur = 0;
  std::size_t TailleZlib = 0;
  TBytes Parametre;
};

TInflation::TInflation(const Byte* AZlib, std::size_t ATaille) : F(std::make_unique<TEtat>()) {
  F->Z = std::make_unique<TFluxInflation>(AZlib, ATaille);
  F->TailleZlib = ATaille;
}

TInflation::TInflation(TBytes AZlib) : F(std::make_unique<TEtat>()) {
  F->Possede = std::move(AZlib);
  F->Z = std::make_unique<TFluxInflation>(F->Possede.data(), F->Possede.size());
  F->TailleZlib = F->Possede.size();
}

TInflation::~TInflation() = default;

Cardinal TInflation::OrdreID() const { return LireCardinal(F->Entete + 2); }
Cardinal TInflation::Longueur() const { return F->Longueur; }
std::size_t TInflation::Reste() const { return F->Longueur - F->Parametre.size(); }

bool TInflation::Commencer(Cardinal ATailleMax, const TBorneMessage& ABorne) {
  z_stream& z = F->Z->Flux;
  if (!F->Z->Pret) return false;
  std::size_t obtenus = 0;
  Infler(z, F->Entete, sizeof F->Entete, obtenus);
  if (obtenus != sizeof F->Entete) return false;
  const Cardinal longueur = LireCardinal(F->Entete + 11);
  if (static_cast<UInt64>(longueur) + kTailleEnteteMessage > ATailleMax) throw Exception(TexteTailleErronee());
  F->Longueur = longueur;
  if (!ABorne) return true;
  // The order's own bound, from the start of the payload: a message its order does not allow
  // is refused before the rest is inflated.
  const std::size_t debut = std::min<std::size_t>(longueur, TailleDebutParametreBorne);
  F->Parametre.resize(debut);
  Infler(z, F->Parametre.data(), debut, obtenus);
  if (obtenus != debut) return false;
  const Cardinal ordre = OrdreID();
  const Cardinal borne = ABorne(ordre, F->Parametre.data(), debut);
  if (static_cast<UInt64>(longueur) + kTailleEnteteMessage > borne)
    throw Exception(Format(u"Taille erronée (%d octets annoncés, au plus %d pour l'ordre 0x%x)",
                           {longueur, borne > kTailleEnteteMessage ? borne - kTailleEnteteMessage : 0, ordre}));
  return true;
}

bool TInflation::Finir(TMessageRecu& AMessage) {
  z_stream& z = F->Z->Flux;
  TBytes& parametre = F->Parametre;
  const Cardinal longueur = F->Longueur;
  std::size_t obtenus = 0;
  // Reserved once: the declared payload, but never more than the compressed bytes received can
  // inflate to (zlib expands 1032 times at the most).
  parametre.reserve(
      static_cast<std::size_t>(std::min<UInt64>(longueur, static_cast<UInt64>(F->TailleZlib) * 1032 + 1024)));
  while (parametre.size() < longueur) {
    const std::size_t debut = parametre.size();
    const std::size_t piece = std::min<std::size_t>(longueur - debut, kPieceInflation);
    parametre.resize(debut + piece);
    Infler(z, parametre.data() + debut, piece, obtenus);
    if (obtenus != piece) return false;  // fewer bytes than declared, or bad data
  }
  // The stream must end here: more bytes than declared are not read (an inflation bomb stops).
  Byte supplement;
  const int etat = Infler(z, &supplement, 1, obtenus);
  if (obtenus != 0 || etat != Z_STREAM_END) return false;

  AMessage.Version = F->Entete[0];
  AMessage.Reserve = F->Entete[1];
  AMessage.OrdreID = OrdreID();
  std::memcpy(&AMessage.InfosEchange, F->Entete + 6, sizeof AMessage.InfosEchange);
  AMessage.Parametre = std::move(parametre);
  return true;
}

bool TCommunicationIp::DecompresserOrdre(const Byte* AZlib, std::size_t ATaille, Cardinal ATailleMax,
                                         TMessageRecu& AMessage, const TBorneMessage& ABorne) {
  TInflation inflation(AZlib, ATaille);
  return inflation.Commencer(ATailleMax, ABorne) && inflation.Finir(AMessage);
}

void TCommunicationIp::Rapporter(TBufferDynamique& ABuffer, const sockaddr_in& AAdresse, const String& AMachine,
                                 const String& ARaison) {
  ABuffer.Clear();
  SignalerMauvaisFormat(AAdresse, AMachine, ARaison);
}

TResultatExtraction TCommunicationIp::ExtraireTrame(TBufferDynamique& ABuffer, const sockaddr_in& AAdresse,
                                                    const TypeFormatFluxDonnees& AReception, const String& AMachine,
                                                    Cardinal ATailleMax, TMessageRecu& AMessage) {
  String raison;
  try {
    ABuffer.Sauver();
    Byte entete[kTailleEnteteTrame];
    if (!ABuffer.Get(entete, 1)) {
      ABuffer.Restaurer();
      return TResultatExtraction::Incomplete;
    }
    if (entete[0] != 1) {
      Rapporter(ABuffer, AAdresse, AMachine, Format(u"Version %d non supportée", {entete[0]}));
      return TResultatExtraction::Rejetee;
    }
    if (!ABuffer.Get(entete + 1, 1)) {
      ABuffer.Restaurer();
      return TResultatExtraction::Incomplete;
    }
    const Byte format = entete[1];
    if (format > GFD_Cryptees) {
      Rapporter(ABuffer, AAdresse, AMachine, Format(u"Format %d inconnu", {format}));
      return TResultatExtraction::Rejetee;
    }
    if (!ABuffer.Get(entete + 2, 4)) {
      ABuffer.Restaurer();
      return TResultatExtraction::Incomplete;
    }
    const Cardinal longueur = LireCardinal(entete + 2);
    // Refused from its header: nothing of a body too long for the cap is waited for or kept.
    if (longueur > TailleMaxCorps(ATailleMax)) throw Exception(TexteTailleErronee());
    if (static_cast<Cardinal>(ABuffer.GetSize()) < longueur) {
      ABuffer.Restaurer();
      return TResultatExtraction::Incomplete;
    }
    TBytes corps(longueur);
    ABuffer.Get(corps.data(), static_cast<Integer>(longueur));
    ABuffer.ReInitSauvegarde();
    // From here the frame is consumed whatever follows.
    if (longueur == 0) return TResultatExtraction::Ignoree;

    const TBorneMessage borne = [this, ATailleMax](Cardinal AOrdre, const Byte* ADebut, std::size_t ATaille) {
      return TailleMaxMessage(AOrdre, ADebut, ATaille, ATailleMax);
    };
    TBytes zlib;
    if (format == GFD_Cryptees) {
      if (!DechiffrerTrame(corps, AReception, zlib)) return TResultatExtraction::Ignoree;
    } else {
      zlib = std::move(corps);
    }
    auto inflation = std::make_unique<TInflation>(std::move(zlib));
    if (!inflation->Commencer(ATailleMax, borne)) return TResultatExtraction::Ignoree;
    // Once the reception is enveloped, a frame in clear carries only what may come so.
    if (format != GFD_Cryptees && AReception.Genre == GFD_Cryptees && !PermisEnClairApresLogin(inflation->OrdreID()))
      return TResultatExtraction::Ignoree;
    if (inflation->Reste() > SeuilInflationAilleurs && InflerAilleurs(inflation, AAdresse))
      return TResultatExtraction::Differee;
    return inflation->Finir(AMessage) ? TResultatExtraction::Message : TResultatExtraction::Ignoree;
  } catch (const std::bad_alloc&) {
    ABuffer.Clear();
    throw;
  } catch (const Exception& e) {
    raison = e.Message();
  } catch (const std::exception& e) {
    raison = Utf8Decode(e.what());
  }
  Rapporter(ABuffer, AAdresse, AMachine, Format(u"Exception (%s) pendant le décodége de l'ordre", {raison}));
  return TResultatExtraction::Rejetee;
}

void TCommunicationIp::TraiterBufferReception(TBufferDynamique& ABuffer, const sockaddr_in& AAdresse,
                                              const TypeFormatFluxDonnees& AReception, const String& AMachine,
                                              Cardinal ATailleMax) {
  // A handler may drop the connection and its reference to the buffer: this one keeps it alive,
  // and the copies below outlive the record the arguments may come from.
  ABuffer.AddRef();
  const TBufferDynamique::Ptr garde(&ABuffer);
  const sockaddr_in adresse = AAdresse;
  TypeFormatFluxDonnees reception = AReception;
  const String machine = AMachine;
  Cardinal tailleMax = ATailleMax;
  while (Actif() && AvantTrame(ABuffer, reception, tailleMax)) {
    TMessageRecu message;
    switch (ExtraireTrame(ABuffer, adresse, reception, machine, tailleMax, message)) {
      case TResultatExtraction::Incomplete:
      case TResultatExtraction::Rejetee:
      case TResultatExtraction::Differee:
        return;
      case TResultatExtraction::Ignoree:
        if (!TrameIgnoree()) return;
        continue;
      case TResultatExtraction::Message:
        if (!TraiterOrdreReseau(adresse, message)) return;
        break;
    }
  }
}
