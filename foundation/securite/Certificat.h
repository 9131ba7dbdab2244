#pragma once
// ICertificat holds one certificate context and IMagasinCertificats one certificate store (both
// owned: freed when replaced or with the object). Certificates are serialised, inspected (subject,
// usages, validity, SHA-1 thumbprint), found in stores, added to them, and sign with their private
// key. Failures raise Exception with the system error code and text.
#include <string_view>
#include <vector>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/objets/Interface.h"
#include "foundation/support/DateTime.h"
#include "platform/security/Certificates.h"

// Usages read from the enhanced-key-usage extension.
constexpr Integer UsageAuthentificationClient = 1;
constexpr Integer UsageAuthentificationServeur = 2;

struct ICertificat : IInterface {
  DECLARE_IID(ICertificat, "{4B874E05-3674-4486-A202-ED29CC1A5BA1}")
  virtual PCCERT_CONTEXT GetContexte() = 0;
  // Frees the held context and takes AContexte over (its reference).
  virtual void SetContexte(PCCERT_CONTEXT AContexte) = 0;
  // The certificate as the store's serialised element (its PEM text).
  virtual TBytes Serialiser() = 0;
  virtual void Deserialiser(const TBytes& AOctets) = 0;
  // CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR or CERT_X500_NAME_STR.
  virtual String GetNomSujet(DWORD AType) = 0;
  // UsageAuthentificationClient | UsageAuthentificationServeur, 0 without the extension.
  virtual Integer GetUsages() = 0;
  // The first and last days of validity, local time, without time of day.
  virtual TDateTime GetDateDebut() = 0;
  virtual TDateTime GetDateFin() = 0;
  virtual TEmpreinteSha1 GetEmpreinteSha1() = 0;
  // True when the search could be made; APossede becomes true when the machine holds the key and
  // is left as it is when it holds none.
  virtual bool TesterClePrivee(bool& APossede) = 0;
  // Sets the DACL of the SDDL text on the private key's container.
  virtual void DefinirDroitsClePrivee(std::u16string_view ASddl) = 0;
  // The RSA signature of the data's SHA-1 digest, most significant byte first.
  virtual TBytes SignerSha1(const TBytes& ADonnees) = 0;
};

struct IMagasinCertificats : IInterface {
  DECLARE_IID(IMagasinCertificats, "{A3F1C2E4-5B6D-4E7F-8091-B2C3D4E5F607}")
  virtual HCERTSTORE GetMagasin() = 0;
  // Closes the held store and takes AMagasin over.
  virtual void SetMagasin(HCERTSTORE AMagasin) = 0;
  virtual std::vector<Ref<ICertificat>> GetCertificats() = 0;
  // Adds the certificate, replacing an equal one; AAjoute holds the added certificate. With
  // ADroitsClePrivee, those rights are set on its private key when the machine holds one.
  virtual void Ajouter(ICertificat* ACertificat, std::u16string_view ADroitsClePrivee, Ref<ICertificat>& AAjoute) = 0;
  // Nil when no certificate matches.
  virtual Ref<ICertificat> ChercherParEmpreinteSha1(const TEmpreinteSha1& AEmpreinte) = 0;
  virtual Ref<ICertificat> ChercherParSujet(std::u16string_view ATexte) = 0;
};

Ref<ICertificat> CreerCertificat();
Ref<IMagasinCertificats> CreerMagasinCertificats();
// Opens an existing store of the machine or of the current user; never creates one. Raises
// Exception "Impossible d'ouvrir le magasin de certificats "..." [0x...] : ...".
Ref<IMagasinCertificats> OuvrirMagasinCertificatsSysteme(std::u16string_view ANom, bool AMachine);
// The provider of the certificate's private key (released by the caller with CryptReleaseContext).
// Raises Exception "Impossible d'accéder à la clé privée du certificat (0x...) : ...".
HCRYPTPROV AcquerirClePriveeCertificat(PCCERT_CONTEXT AContexte, DWORD AFlags);
