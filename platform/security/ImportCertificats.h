#pragma once
// The import of certificate files into a store, as the system's import wizard does it: a PEM file
// (any number of certificates, at most one private key, unencrypted), a DER certificate, or a
// PKCS #12 file opened with its password. Every certificate goes into the store (replacing an equal
// one); a private key that matches one of them becomes that certificate's key container, written
// readable by its owner only and never through a link. Any thread.
#include <string>
#include <vector>

#include "platform/security/Certificates.h"

// Whether the contents are a PKCS #12 file (its password is then needed).
bool CertContenuEstPkcs12(const std::vector<BYTE>& AContenu);
// The number of certificates added; -1 with errno: EINVAL (no certificate in the contents, or a
// key matching none of them), EACCES (a wrong password), or the failure of the store or key file.
int CertImporterCertificats(HCERTSTORE AMagasin, const std::vector<BYTE>& AContenu, const std::string& AMotDePasse);
