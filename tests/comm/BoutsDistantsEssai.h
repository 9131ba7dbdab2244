#pragma once
// Two remote ends joined back to back in memory: each request is enveloped and enciphered by the
// sender, deciphered and run by the other end, and its reply comes back the same way.
#include <vector>

#include "foundation/support/Exception.h"

#include "comm/distant/EnveloppeAppel.h"
#include "comm/distant/InterlocuteurDistant.h"
#include "comm/proxies/NetInvocateurService.h"
#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"

class TBoutEssai : public TInterlocuteurDistant {
 public:
  explicit TBoutEssai(Integer AIdentifiant) : TInterlocuteurDistant(AIdentifiant) {
    FCodec.SetCleFixe(TGUID::Parse("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
    FCodec.SetCleSession(TGUID::Parse("{11223344-5566-7788-99AA-BBCCDDEEFF00}"));
  }

  void EnvoyerRequete(TBytes& AMessage, Integer AFlags, TBytes& AReponse, bool AAsynchrone) override {
    const Integer numero = AAsynchrone ? 0 : ++FNumero;
    TBytes message = FCodec.Emballer(AMessage, AFlags, numero, false);
    AMessage.clear();
    Envoyes.push_back(message);
    TBytes retour = Autre->Recevoir(message);
    if (AAsynchrone) return;
    TEnveloppeAppel reponse = FCodec.Deballer(retour, AFlags);
    if (!reponse.Reponse || reponse.NumeroAppel != numero) throw Exception(u"réponse inattendue");
    AReponse = std::move(reponse.Corps);
  }

  // A message from the other end: its reply message, none when no reply is wanted.
  TBytes Recevoir(const TBytes& AMessage) {
    TEnveloppeAppel requete = FCodec.Deballer(AMessage);
    TBytes reponse;
    TraiterRequete(requete.Corps, reponse);
    if (requete.NumeroAppel == 0) return {};
    return FCodec.Emballer(reponse, requete.Flags, requete.NumeroAppel, true);
  }

  TCodecEnveloppe& Codec() { return FCodec; }
  TBoutEssai* Autre = nullptr;
  std::vector<TBytes> Envoyes;

 private:
  TCodecEnveloppe FCodec;
  Integer FNumero = 0;
};

struct TBoutsJoints {
  Ref<TBoutEssai> A{Creer<TBoutEssai>(1)};
  Ref<TBoutEssai> B{Creer<TBoutEssai>(2)};
  TBoutsJoints() {
    A->Autre = B.get();
    B->Autre = A.get();
  }
  // An invoker of A addressing one list of B.
  Ref<IInvocateurService> InvocateurVersB(const TGUID& AGuidListe, Integer ATypeDeClient = 0x10) {
    return Ref<IInvocateurService>(Creer<TNetInvocateurService>(Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(A.get())), AGuidListe, ATypeDeClient));
  }
};
