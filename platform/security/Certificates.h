#pragma once
// The certificate calls the program makes, under their Windows names, over OpenSSL X509.
// A store is a folder of PEM files, one certificate a file named after its SHA-1 thumbprint
// (40 upper-case hexadecimal digits, ".pem"): "<folder>/machine/<name>" for the local machine,
// "<folder>/utilisateurs/<login name>/<name>" for the current user, under a configurable folder.
// Private keys are the key containers of the machine: "<folder>/cles/<thumbprint>.key", one PEM
// private key each, guarded by the file's rights.
// A certificate context is counted: every context handed out is freed by its receiver
// (CertFreeCertificateContext), or passed on where a call says it frees it.
// Failures answer false or null and leave errno set (ENOENT: nothing found). Any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/crypto/CryptoApi.h"
#include "platform/security/SecurityDescriptor.h"

struct CERT_CONTEXT;  // the certificate, its thumbprint and where it is kept
using PCCERT_CONTEXT = const CERT_CONTEXT*;
using HCERTSTORE = std::uintptr_t;

// Encodings, as the program passes them; X.509 and PKCS #7 are both read.
constexpr DWORD X509_ASN_ENCODING = 0x00000001;
constexpr DWORD PKCS_7_ASN_ENCODING = 0x00010000;

// Store locations and open flags.
constexpr DWORD CERT_SYSTEM_STORE_CURRENT_USER = 0x00010000;
constexpr DWORD CERT_SYSTEM_STORE_LOCAL_MACHINE = 0x00020000;
constexpr DWORD CERT_STORE_OPEN_EXISTING_FLAG = 0x00004000;
constexpr DWORD CERT_STORE_READONLY_FLAG = 0x00008000;

// Add dispositions.
constexpr DWORD CERT_STORE_ADD_NEW = 1;
constexpr DWORD CERT_STORE_ADD_REPLACE_EXISTING = 3;
constexpr DWORD CERT_STORE_ADD_ALWAYS = 4;

// Searches.
constexpr DWORD CERT_FIND_SHA1_HASH = 0x00010000;
constexpr DWORD CERT_FIND_SUBJECT_STR_W = 0x00080007;

// Name strings.
constexpr DWORD CERT_SIMPLE_NAME_STR = 1;
constexpr DWORD CERT_OID_NAME_STR = 2;
constexpr DWORD CERT_X500_NAME_STR = 3;

// Properties.
constexpr DWORD CERT_SHA1_HASH_PROP_ID = 3;

// Enhanced key usages.
constexpr const char* szOID_PKIX_KP_SERVER_AUTH = "1.3.6.1.5.5.7.3.1";
constexpr const char* szOID_PKIX_KP_CLIENT_AUTH = "1.3.6.1.5.5.7.3.2";
constexpr DWORD CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG = 0x2;

// Private-key searches and acquisitions.
constexpr DWORD CRYPT_FIND_MACHINE_KEYSET_FLAG = 0x2;
constexpr DWORD CRYPT_ACQUIRE_SILENT_FLAG = 0x40;

// The folder of the stores and keys: the one set last, else the environment variable
// SOLVARA_CERTIFICATS, else "/var/lib/solvara/certificats".
void CertDefinirDossier(const std::string& ADossier);
std::string CertDossier();

// Opens the system store ANom (a plain name: no "/", not "." or "..") of the machine or of the
// current user (AFlags). With CERT_STORE_OPEN_EXISTING_FLAG a missing store is never created
// (ENOENT); without it, it is.
HCERTSTORE CertOpenSystemStoreW(const char16_t* ANom, DWORD AFlags);
bool CertCloseStore(HCERTSTORE AMagasin);

// The next certificate of the store after APrecedent (null: the first), in the order of their
// thumbprints; frees APrecedent. Null at the end.
PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE AMagasin, PCCERT_CONTEXT APrecedent);
// CERT_FIND_SHA1_HASH: APara points to the 20 bytes; CERT_FIND_SUBJECT_STR_W: to a text that the
// subject (simple form) contains, without regard to case. Starts after APrecedent, which it frees.
PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE AMagasin, DWORD AEncodage, DWORD AFlags, DWORD ATypeRecherche,
                                          const void* APara, PCCERT_CONTEXT APrecedent);
// Writes the certificate into the store (replacing the file of the same thumbprint with
// CERT_STORE_ADD_REPLACE_EXISTING); AAjoute (may be null) receives the stored context.
bool CertAddCertificateContextToStore(HCERTSTORE AMagasin, PCCERT_CONTEXT AContexte, DWORD ADisposition,
                                      PCCERT_CONTEXT* AAjoute);

PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT AContexte);
bool CertFreeCertificateContext(PCCERT_CONTEXT AContexte);

// The serialised element of a certificate: its PEM text. Size first protocol (ERROR_MORE_DATA
// is reported as ENOSPC).
bool CertSerializeCertificateStoreElement(PCCERT_CONTEXT AContexte, DWORD AFlags, BYTE* AElement, DWORD* ATaille);
// A certificate from a serialised element (PEM or DER), in no store; only certificates are
// taken (ACTypes must allow them) and only into no store (AMagasin 0).
bool CertAddSerializedElementToStore(HCERTSTORE AMagasin, const BYTE* AElement, DWORD ATaille, DWORD ADisposition,
                                     DWORD AFlags, DWORD ACTypes, DWORD* AType, PCCERT_CONTEXT* AContexte);
constexpr DWORD CERT_STORE_CERTIFICATE_CONTEXT_FLAG = 1u << 1;
constexpr DWORD CERT_STORE_CERTIFICATE_CONTEXT = 1;

// The subject as text (ATypeChaine: CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR, CERT_X500_NAME_STR),
// with its terminating null; answers the count of characters with the null (the size when AChaine
// is null).
DWORD CertNameToStrW(PCCERT_CONTEXT AContexte, DWORD ATypeChaine, char16_t* AChaine, DWORD ATaille);
// The usages listed by the enhanced-key-usage extension (dotted OIDs); false (ENOENT) without it.
bool CertGetEnhancedKeyUsage(PCCERT_CONTEXT AContexte, DWORD AFlags, std::vector<std::string>& AUsages);
// The validity bounds, in seconds since 1970-01-01 UTC.
bool CertGetValidity(PCCERT_CONTEXT AContexte, std::int64_t* ADebut, std::int64_t* AFin);
// CERT_SHA1_HASH_PROP_ID: the 20-byte thumbprint; size first protocol.
bool CertGetCertificateContextProperty(PCCERT_CONTEXT AContexte, DWORD APropriete, BYTE* ADonnees, DWORD* ATaille);

// True when the machine holds the certificate's private key; false with ENOENT when it holds
// none, false with another errno when it cannot tell.
bool CryptFindCertificateKeyProvInfo(PCCERT_CONTEXT AContexte, DWORD AFlags);
// A provider context holding the certificate's private key (see CryptAcquireContextAvecCle);
// ADoitLiberer is always true: the caller releases it with CryptReleaseContext.
bool CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT AContexte, DWORD AFlags, HCRYPTPROV* AFournisseur,
                                       DWORD* ATypeCle, bool* ADoitLiberer);
// Sets the parts of the descriptor named by AInformation on the certificate's key container.
bool CertSetKeyContainerSecurity(PCCERT_CONTEXT AContexte, SECURITY_INFORMATION AInformation,
                                 const SECURITY_DESCRIPTOR* ADescripteur);
// The file of the certificate's key container (it may not exist).
std::string CertKeyContainerPath(PCCERT_CONTEXT AContexte);
