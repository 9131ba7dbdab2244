/*
 * Wraps certificate contexts and stores in reference-counted objects that own their handles. A
 * store is opened by name and handed to a TMagasinCertificats, whose enumeration, searches and
 * additions each give a context reference to a new TCertificat through the local function
 * Certificat. Work on the private key goes through AcquerirClePriveeCertificat, either directly or
 * by the scoped TClePrivee. Failed system calls mostly end in Echec, which turns the last system
 * error into an exception; the queries for subject, usages and dates answer an empty or zero value
 * instead.
 */
#include "foundation/securite/Certificat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/securite/DroitsWindows.h"
#include "foundation/support/ExceptionSysteme.h"
#include "foundation/support/ResourceString.h"

// Argument 0 is the error code, padded to eight hexadecimal digits (5 shows as 0x00000005), and
// argument 1 the system's text.
RESOURCESTRING(Certificat_RS_ErreurSerialisationCertificat_DS, u"Erreur de sérialisation d'un certificat [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_ErreurDeserialisationCertificat_DS,
               u"Erreur de désérialisation d'un certificat [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_ErreurEmpreinteSha1_DS,
               u"Erreur d'évaluation de l'empreinte numérique d'un certificat [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_EchecSetDroits_DS,
               u"Impossible de modifier les droits du conteneur de la clé privée du certificat importé [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_ClePriveeInaccessible_DS, u"Impossible d'accéder à la clé privée du certificat (0x%0:.8x) : %1:s");
RESOURCESTRING(Certificat_RS_EchecAccesMagasinSysteme_SDS,
               u"Impossible d'ouvrir le magasin de certificats \"%0:s\" [0x%1:.8x] : %2:s");
RESOURCESTRING(Certificat_RS_EchecAjoutCertificat_DS,
               u"Échec de l'ajout d'un certificat dans un magasin de certificats [0x%0:.8x] : %1:s");

namespace {

// Call it straight after the failed call: another system call in between could replace the error
// it reports.
[[noreturn]] void Echec(const TResourceString& AMessage) { throw CreerExceptionDerniereErreur(AMessage.Texte()); }

// The provider of a private key, released on every path.
class TClePrivee {
 public:
  // When the key cannot be acquired the constructor raises, so the destructor never runs without a
  // provider to release.
  TClePrivee(PCCERT_CONTEXT AContexte) : FFournisseur(AcquerirClePriveeCertificat(AContexte, 0)) {}
  ~TClePrivee() { CryptReleaseContext(FFournisseur, 0); }
  TClePrivee(const TClePrivee&) = delete;
  TClePrivee& operator=(const TClePrivee&) = delete;
  HCRYPTPROV Fournisseur() const { return FFournisseur; }

 private:
  HCRYPTPROV FFournisseur;
};

// The local day of a moment given in UTC seconds.
TDateTime JourLocal(std::int64_t ASecondes) { return std::floor(UnixVersDateTimeLocal(ASecondes)); }

class TCertificat : public TObjetInterfacable, public ICertificat {
  DECLARE_CLASS(TCertificat, TObjetInterfacable)
  INTERFACES(TCertificat, TObjetInterfacable, ICertificat)

 public:
  TCertificat() : TObjetInterfacable(true) {}

  PCCERT_CONTEXT GetContexte() override { return FContexte; }
  void SetContexte(PCCERT_CONTEXT AContexte) override {
    // Setting the held context again must not free it, since the object would go on using it.
    if (AContexte == FContexte) return;
    CertFreeCertificateContext(FContexte);
    FContexte = AContexte;
  }

  TBytes Serialiser() override {
    DWORD taille = 0;
    // The first call, without a buffer, only asks for the size; the second fills the buffer and
    // the result is cut to the size it reports.
    if (!CertSerializeCertificateStoreElement(FContexte, 0, nullptr, &taille)) Echec(Certificat_RS_ErreurSerialisationCertificat_DS);
    TBytes octets(taille);
    if (!CertSerializeCertificateStoreElement(FContexte, 0, octets.data(), &taille)) {
      Echec(Certificat_RS_ErreurSerialisationCertificat_DS);
    }
    octets.resize(taille);
    return octets;
  }

  void Deserialiser(const TBytes& AOctets) override {
    PCCERT_CONTEXT contexte = nullptr;
    // Store 0 means no store: the element only becomes a free-standing context, whose reference
    // passes to this object. The held context is replaced only after success, so a failure leaves
    // the object as it was.
    if (!CertAddSerializedElementToStore(0, AOctets.data(), static_cast<DWORD>(AOctets.size()), CERT_STORE_ADD_ALWAYS,
                                         0, CERT_STORE_CERTIFICATE_CONTEXT_FLAG, nullptr, &contexte)) {
      Echec(Certificat_RS_ErreurDeserialisationCertificat_DS);
    }
    SetContexte(contexte);
  }

  String GetNomSujet(DWORD AType) override {
    if (FContexte == nullptr) return String();
    // The counts include the final null, so 1 means an empty name. For "CN=A" both calls give 5,
    // and the text is cut to 4 characters.
    const DWORD taille = CertNameToStrW(FContexte, AType, nullptr, 0);
    if (taille <= 1) return String();
    String nom(taille, u'\0');
    const DWORD n = CertNameToStrW(FContexte, AType, nom.data(), taille);
    nom.resize(n > 0 ? n - 1 : 0);
    return nom;
  }

  Integer GetUsages() override {
    std::vector<std::string> usages;
    // Only the extension is read, not the usage property a store may attach to the certificate.
    // Usages other than the two below are ignored; a certificate with both gives 3.
    if (FContexte == nullptr || !CertGetEnhancedKeyUsage(FContexte, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, usages)) {
      return 0;
    }
    Integer resultat = 0;
    for (const std::string& u : usages) {
      if (u == szOID_PKIX_KP_CLIENT_AUTH) resultat |= UsageAuthentificationClient;
      if (u == szOID_PKIX_KP_SERVER_AUTH) resultat |= UsageAuthentificationServeur;
    }
    return resultat;
  }

  TDateTime GetDateDebut() override {
    std::int64_t debut = 0, fin = 0;
    // 0 stands for a validity that could not be read.
    return CertGetValidity(FContexte, &debut, &fin) ? JourLocal(debut) : 0;
  }

  TDateTime GetDateFin() override {
    std::int64_t debut = 0, fin = 0;
    return CertGetValidity(FContexte, &debut, &fin) ? JourLocal(fin) : 0;
  }

  TEmpreinteSha1 GetEmpreinteSha1() override {
    TEmpreinteSha1 e{};
    DWORD taille = static_cast<DWORD>(e.size());
    // The size goes in as the room available and comes back as the bytes written; anything but a
    // full digest is refused.
    if (!CertGetCertificateContextProperty(FContexte, CERT_SHA1_HASH_PROP_ID, e.data(), &taille) || taille != e.size()) {
      Echec(Certificat_RS_ErreurEmpreinteSha1_DS);
    }
    return e;
  }

  bool TesterClePrivee(bool& APossede) override {
    if (CryptFindCertificateKeyProvInfo(FContexte, CRYPT_FIND_MACHINE_KEYSET_FLAG)) {
      APossede = true;
      return true;
    }
    // No key is an answer; any other failure is not.
    return errno == ENOENT;
  }

  void DefinirDroitsClePrivee(std::u16string_view ASddl) override {
    // The text is converted first, so an invalid SDDL raises before the key is touched. The
    // reference must last until the rights are set, as it owns the descriptor passed below.
    const Ref<IDroitsWindows> droits = CreerDroitsWindows(ASddl, false);
    // The provider itself is not used below: acquiring it makes an unreachable key raise here,
    // with its own message.
    TClePrivee cle(FContexte);
    if (!CertSetKeyContainerSecurity(FContexte, DACL_SECURITY_INFORMATION, droits->GetDescripteurSecurite())) {
      Echec(Certificat_RS_EchecSetDroits_DS);
    }
  }

  TBytes SignerSha1(const TBytes& ADonnees) override {
    TClePrivee cle(FContexte);
    const HCRYPTHASH hachage = CreerHachage(cle.Fournisseur(), CALG_SHA1);
    // Declared after the key, so it is destroyed before it: the hash goes before the provider it
    // was created from, even when a later step raises.
    struct Detruire {
      HCRYPTHASH H;
      ~Detruire() { DetruireHachage(H); }
    } d{hachage};
    HacherDonnees(hachage, ADonnees.data(), ADonnees.size());
    DWORD taille = 0;
    // Without a buffer this call only gives the signature's length; the next one signs.
    SignerHachage(hachage, AT_SIGNATURE, nullptr, taille, nullptr, 0);
    TBytes signature(taille);
    SignerHachage(hachage, AT_SIGNATURE, nullptr, taille, signature.data(), 0);
    signature.resize(taille);
    // The provider gives the least significant byte first.
    std::reverse(signature.begin(), signature.end());
    return signature;
  }

  // The class is known to this file only: its objects are reached through Ref alone.
  ~TCertificat() override { CertFreeCertificateContext(FContexte); }

 private:
  PCCERT_CONTEXT FContexte = nullptr;
};

// Takes over the caller's reference to the context; a caller that does not own one must duplicate
// it first.
Ref<ICertificat> Certificat(PCCERT_CONTEXT AContexte) {
  Ref<ICertificat> c = CreerCertificat();
  c->SetContexte(AContexte);
  return c;
}

class TMagasinCertificats : public TObjetInterfacable, public IMagasinCertificats {
  DECLARE_CLASS(TMagasinCertificats, TObjetInterfacable)
  INTERFACES(TMagasinCertificats, TObjetInterfacable, IMagasinCertificats)

 public:
  TMagasinCertificats() : TObjetInterfacable(true) {}

  HCERTSTORE GetMagasin() override { return FMagasin; }
  void SetMagasin(HCERTSTORE AMagasin) override {
    if (AMagasin == FMagasin) return;
    if (FMagasin != 0) CertCloseStore(FMagasin);
    FMagasin = AMagasin;
  }

  std::vector<Ref<ICertificat>> GetCertificats() override {
    std::vector<Ref<ICertificat>> resultat;
    PCCERT_CONTEXT c = nullptr;
    // Each step of the enumeration frees the context passed to it, so the objects get duplicates.
    // The loop must run to the end, or the last context would stay unreleased.
    while ((c = CertEnumCertificatesInStore(FMagasin, c)) != nullptr) {
      resultat.push_back(Certificat(CertDuplicateCertificateContext(c)));
    }
    return resultat;
  }

  void Ajouter(ICertificat* ACertificat, std::u16string_view ADroitsClePrivee, Ref<ICertificat>& AAjoute) override {
    PCCERT_CONTEXT ajoute = nullptr;
    if (!CertAddCertificateContextToStore(FMagasin, ACertificat ? ACertificat->GetContexte() : nullptr,
                                          CERT_STORE_ADD_REPLACE_EXISTING, &ajoute)) {
      Echec(Certificat_RS_EchecAjoutCertificat_DS);
    }
    // AAjoute is set before the rights, so if setting them raises, the certificate is already in
    // the store and the caller already holds it. A key search that fails is treated here like a
    // missing key: no rights are set and nothing is raised.
    AAjoute = Certificat(ajoute);
    bool possede = false;
    if (!ADroitsClePrivee.empty() && AAjoute->TesterClePrivee(possede) && possede) {
      AAjoute->DefinirDroitsClePrivee(ADroitsClePrivee);
    }
  }

  Ref<ICertificat> ChercherParEmpreinteSha1(const TEmpreinteSha1& AEmpreinte) override {
    PCCERT_CONTEXT c = CertFindCertificateInStore(FMagasin, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                  CERT_FIND_SHA1_HASH, AEmpreinte.data(), nullptr);
    // The context found carries its own reference, which the new object takes over, so no
    // duplicate is needed.
    return c ? Certificat(c) : nullptr;
  }

  Ref<ICertificat> ChercherParSujet(std::u16string_view ATexte) override {
    // The view may lack a final null, which the system call needs; the copy supplies it.
    const String texte(ATexte);
    PCCERT_CONTEXT c = CertFindCertificateInStore(FMagasin, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                  CERT_FIND_SUBJECT_STR_W, texte.c_str(), nullptr);
    return c ? Certificat(c) : nullptr;
  }

  // The class is known to this file only: its objects are reached through Ref alone.
  ~TMagasinCertificats() override {
    if (FMagasin != 0) CertCloseStore(FMagasin);
  }

 private:
  HCERTSTORE FMagasin = 0;
};

}  // namespace

Ref<ICertificat> CreerCertificat() { return Ref<ICertificat>(Creer<TCertificat>()); }

Ref<IMagasinCertificats> CreerMagasinCertificats() { return Ref<IMagasinCertificats>(Creer<TMagasinCertificats>()); }

Ref<IMagasinCertificats> OuvrirMagasinCertificatsSysteme(std::u16string_view ANom, bool AMachine) {
  const String nom(ANom);
  const HCERTSTORE h = CertOpenSystemStoreW(
      nom.c_str(), (AMachine ? CERT_SYSTEM_STORE_LOCAL_MACHINE : CERT_SYSTEM_STORE_CURRENT_USER) |
                       CERT_STORE_OPEN_EXISTING_FLAG);
  if (h == 0) {
    // Saved at once, before building the message can change errno. Echec does not fit here because
    // the text also names the store.
    const int code = errno;
    throw Exception(Certificat_RS_EchecAccesMagasinSysteme_SDS, {nom, code, SysErrorMessage(code)});
  }
  Ref<IMagasinCertificats> m = CreerMagasinCertificats();
  m->SetMagasin(h);
  return m;
}

HCRYPTPROV AcquerirClePriveeCertificat(PCCERT_CONTEXT AContexte, DWORD AFlags) {
  HCRYPTPROV fournisseur = 0;
  DWORD type = 0;
  bool liberer = false;
  // The silent flag is added whatever the caller asks, so a key that needs a prompt fails instead
  // of showing one.
  if (!CryptAcquireCertificatePrivateKey(AContexte, AFlags | CRYPT_ACQUIRE_SILENT_FLAG, &fournisseur, &type, &liberer)) {
    Echec(Certificat_RS_ClePriveeInaccessible_DS);
  }
  return fournisseur;
}
