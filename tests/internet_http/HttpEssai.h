#pragma once
// The fixture of the HTTP client's tests: a fresh folder, the machine's default proxy
// configuration kept in it, and the scripted python3 server started on demand.
#include <memory>

#include "foundation/support/String.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/internet_http/ServeurHttpEssai.h"

class HttpEssai : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    WinHttpDefinirDossierConfiguration(FDossier.string());
  }

  // The server over http (or https), started on first use.
  TServeurHttpEssai& Serveur(bool AHttps = false) {
    std::unique_ptr<TServeurHttpEssai>& s = AHttps ? FServeurHttps : FServeurHttp;
    if (!s) s = std::make_unique<TServeurHttpEssai>(FDossier / (AHttps ? "https" : "http"), AHttps);
    EXPECT_TRUE(s->Pret()) << "the python3 server did not start";
    return *s;
  }
  Word Port(bool AHttps = false) { return static_cast<Word>(Serveur(AHttps).Port()); }

 private:
  std::unique_ptr<TServeurHttpEssai> FServeurHttp;
  std::unique_ptr<TServeurHttpEssai> FServeurHttps;
};
