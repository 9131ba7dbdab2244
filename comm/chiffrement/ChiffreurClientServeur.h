#pragma once
// TChiffreurClientServeur: the self-describing AES envelope of client/server frames and login steps.
//   0: initialisation vector (16 random bytes drawn per envelope)   16: MD5 of the plaintext
//  32: u32 total size of the envelope                                36: u32 plaintext size n
//  40: AES-128-CBC ciphertext, (n OR 15) + 1 bytes
// The key is the MD5 of the UTF-8 bytes of a key text. Sizes that do not match raise
// EExceptionChiffrement "Échec de l'opération de chiffrement"; a wrong key or altered bytes never
// raise: TryDechiffrer answers False. Short-lived, one owner, main thread.
#include <memory>
#include <span>
#include <string_view>

#include "foundation/chiffrement/ChiffreurAES128.h"
#include "foundation/support/Types.h"

struct TypeLoginChiffre;
struct TypeMotDePasseChiffre;

class TChiffreurClientServeur : public TObject {
  DECLARE_CLASS(TChiffreurClientServeur, TObject)

 public:
  static constexpr Integer TailleEntete = 40;

  // The key text as given (the transport passes a connection's session key).
  explicit TChiffreurClientServeur(std::u16string_view ACle);
  // The key of a login pair: CleTexteLogins of their plain texts.
  TChiffreurClientServeur(const TypeLoginChiffre& ALogin, const TypeLoginChiffre& ALoginEtendu);
  // A key already derived (its 16 bytes in memory order), such as CleLogins gives.
  explicit TChiffreurClientServeur(const TGUID& ACle);
  // The key of full credentials: CleTexteIdentifiants, each part under its own comparison mode.
  TChiffreurClientServeur(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                          const TypeLoginChiffre& ALoginEtendu, const TypeMotDePasseChiffre& AMotDePasseEtendu);
  ~TChiffreurClientServeur() override;

  // The key texts of the credential forms, from the plain texts of the logins and passwords:
  // "$" + F(L + ":" + LE) + "$", F lower-casing and then replacing what is not US-ASCII;
  // "$" + L + "-" + P + ":" + LE + "-" + PE + "$", each part normalised by its own comparison mode.
  static String CleTexteLogins(std::u16string_view ALogin, std::u16string_view ALoginEtendu);
  // The AES key of a login pair: the MD5 digest of CleTexteLogins of their plain texts (what the
  // two-login constructor uses). Raises when a login cannot be read.
  static TGUID CleLogins(const TypeLoginChiffre& ALogin, const TypeLoginChiffre& ALoginEtendu);
  // The same from the plain texts; raises nothing of its own, and may run on any thread.
  static TGUID CleLoginsEnClair(std::u16string_view ALogin, std::u16string_view ALoginEtendu);
  // The same for logins of US-ASCII characters only (the caller checks; UTF-8 bytes of such a
  // login are its characters): the text folded and hashed in place, without a wide copy.
  static TGUID CleLoginsAscii(std::string_view ALogin, std::string_view ALoginEtendu);
  // CleLoginsAscii of many pairs at once (the keys of a whole base, digested side by side):
  // ACles[i] receives the key of APaires[i].
  struct TPaireAscii {
    std::string_view Login, LoginEtendu;
  };
  static void ClesLoginsAsciiParLots(std::span<const TPaireAscii> APaires, TGUID* ACles);
  static String CleTexteIdentifiants(std::u16string_view ALogin, Integer AModeLogin, std::u16string_view AMotDePasse,
                                     Integer AModeMotDePasse, std::u16string_view ALoginEtendu,
                                     Integer AModeLoginEtendu, std::u16string_view AMotDePasseEtendu,
                                     Integer AModeMotDePasseEtendu);

  // ((n OR 15) + 1) + 40.
  static Integer TailleApresChiffrement(Integer ATailleDonneesEnClair);
  // The plaintext size of an envelope, once its length, its total size and its plaintext size agree.
  static Integer TailleApresDechiffrement(const void* ADonneesChiffrees, Integer ATailleDonneesChiffrees);

  // One envelope of ATailleChiffre bytes, which must be TailleApresChiffrement(ATailleAChiffrer).
  void Chiffrer(const void* AAChiffrer, Integer ATailleAChiffrer, void* AChiffre, Integer ATailleChiffre);
  // ATailleDechiffre must be TailleApresDechiffrement of the envelope. True and the plaintext in
  // ADechiffre when the envelope opens under this key and its digest matches; else False and
  // ADechiffre untouched.
  bool TryDechiffrer(const void* AADechiffrer, Integer ATailleADechiffrer, void* ADechiffre, Integer ATailleDechiffre);

 private:
  std::unique_ptr<TChiffreurAES128> FChiffreur;
};
