#pragma once
// The certificate dialogs of the Windows-administration screen, our own plain Qt dialogs: picking a
// certificate of a store, showing one, and the import of certificate files (PEM, DER or PKCS #12
// with its password) into a store of the local machine. Qt stays inside the .cpp. Main thread,
// with the widget application.
#include "foundation/securite/Certificat.h"

// The certificate the user picks among those of the store; none when cancelled or empty.
Ref<ICertificat> ChoisirCertificatDansMagasin(IMagasinCertificats* AMagasin);
// The certificate's subject, validity, usages, thumbprint and whether the machine holds its key.
void AfficherDialogueCertificat(ICertificat* ACertificat);
// "Import de certificats": a file chosen, its password asked for a PKCS #12 file, its certificates
// added to the machine's store AMagasin (created when missing); the outcome is shown.
void LancerAssistantImportCertificats(const String& AMagasin);
// The import itself, without a dialog: the number of certificates added; raises Exception with
// the reason of a refusal.
int ImporterFichierCertificats(const String& AFichier, const String& AMagasin, const String& AMotDePasse);
// Whether the file is a PKCS #12 file (its password is needed).
bool FichierCertificatsProtege(const String& AFichier);
