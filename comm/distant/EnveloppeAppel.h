#pragma once
// The bytes of the calls between local processes: the length header of a byte-mode pipe, the
// envelope of every message, and the request and reply bodies. All integers are little-endian; a
// GUID is its 16-byte memory image.
#include <memory>
#include <cstdint>
#include <optional>

#include "foundation/support/Guid.h"
#include "foundation/support/Types.h"

class TChiffreurAES128;

// The header of a byte-mode pipe: the payload length times this factor, as a signed 64-bit value.
constexpr Int64 FACTEUR_ENTETE_FLUX = 9657021624LL;
constexpr int TAILLE_ENTETE_FLUX = 8;
// Lengths whose product does not fit the header (above 955,094,893 bytes) are refused.
TBytes EncoderEnteteFlux(Integer ALongueur);
// The payload length; a negative value or one that is not an exact multiple of the factor raises
// "Les données reçues ont un format incorrect".
Integer DecoderEnteteFlux(const Byte* AEntete);

constexpr Cardinal GENRE_ENVELOPPE = 3;
constexpr int TAILLE_ENVELOPPE = 36;
// The channel kind of the local-process ends.
inline constexpr TGUID GUID_TYPE_CANAL_LOCAL = TGUID::Parse("{7ADC2E09-730C-4963-8A5E-92A1C1D75FB8}");

struct TEnveloppeAppel {
  Integer Flags = 0;
  // The sender's number in a request (0: no reply wanted), the request's number in a reply.
  Integer NumeroAppel = 0;
  bool Reponse = false;
  TGUID TypeCanal = GUID_TYPE_CANAL_LOCAL;
  TBytes Corps;
};
TBytes EncoderEnveloppe(const TEnveloppeAppel& AEnveloppe);
// Raises "Les données reçues ont un format incorrect" for fewer than 36 bytes, a kind other than
// 3, a total other than 36 + L, or a direction other than 0 or 1.
TEnveloppeAppel DecoderEnveloppe(const TBytes& AMessage);

struct TRequeteAppel {
  TGUID GuidListe;
  TGUID GuidService;
  Integer IndiceMethode = 0;
  TBytes Parametres;
  TBytes DonneesAnnexes;
};
constexpr int TAILLE_ENTETE_REQUETE = 44;
TBytes EncoderRequete(const TRequeteAppel& ARequete);
// Raises "La requête provenant du processus distant a un format incorrect". Given the request to
// take, its parameters are its own bytes moved in place (a whole base is not copied again).
TRequeteAppel DecoderRequete(const TBytes& ARequete);
TRequeteAppel DecoderRequete(TBytes&& ARequete);

struct TReponseAppel {
  bool Exception = false;
  TBytes Contenu;
};
constexpr int TAILLE_ENTETE_REPONSE = 8;
TBytes EncoderReponse(const TReponseAppel& AReponse);
// Raises "La réponse du processus distant a un format incorrect".
TReponseAppel DecoderReponse(const TBytes& AReponse);

// The keys of a channel: the fixed key of the calls flagged with the special authorisation, the
// session key of the others. Every body is one AES-128-CBC message under the zero vector, padding
// included.
class TCodecEnveloppe {
 public:
  TCodecEnveloppe();
  ~TCodecEnveloppe();
  TCodecEnveloppe(const TCodecEnveloppe&) = delete;
  TCodecEnveloppe& operator=(const TCodecEnveloppe&) = delete;

  void SetCleFixe(const TGUID& ACle);
  void SetCleSession(const TGUID& ACle);
  // Calls without the special authorisation raise again until a session key is set.
  void OublierCleSession();

  // The whole message of a body: envelope and enciphered body.
  TBytes Emballer(const TBytes& ACorps, Integer AFlags, Integer ANumeroAppel, bool AReponse);
  // The envelope with its body deciphered under the key its flags choose (a reply under the key
  // of the request it answers, AFlagsRequete).
  TEnveloppeAppel Deballer(const TBytes& AMessage, std::optional<Integer> AFlagsRequete = std::nullopt);

  TBytes Chiffrer(const TBytes& AClair, Integer AFlags);
  TBytes Dechiffrer(const TBytes& AChiffre, Integer AFlags);

 private:
  // Raises "Clé de chiffrement non définie." when the chosen key is missing.
  TChiffreurAES128& Chiffreur(Integer AFlags);
  std::unique_ptr<TChiffreurAES128> FCleFixe;
  std::unique_ptr<TChiffreurAES128> FCleSession;
};
