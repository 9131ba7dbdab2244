#pragma once
// A batch of HTML mails sent in one SMTP session, with a copy of each to the copy address when the
// settings keep copies, and its outcome as one result: the mails sent and refused, the refused
// recipients and the message for the user. The batch owns its mails; after EnvoyerTout the list is
// empty whatever happened. Main thread (the client waits through the wait object).
#include <memory>
#include <string>
#include <vector>

#include "application/messagerie/ParametresSmtp.h"
#include "foundation/attente/AttenteRetourAsynchrone.h"
#include "foundation/attente/Progression.h"
#include "foundation/conteneurs/TypeEnsemble.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/String.h"
#include "internet/courrier/CourrierHtml.h"

class TCustomTraceur;
class TClientSmtp;

// Counts of one batch; an error exactly when a mail was refused (each refusal is also a TErreur
// sub-result with its message).
class TResultatEnvoiCourriersHtml : public TResultat {
  DECLARE_CLASS(TResultatEnvoiCourriersHtml, TResultat)

 public:
  using TResultat::TResultat;
  void AjouterSucces() { ++FEnvoyes; }
  void AjouterEchec(const String& AMessage, const std::vector<String>& ADestinataires);
  String GetMessage() override;
  bool EstErreur() override { return FRefuses > 0; }
  Integer Envoyes() const { return FEnvoyes; }
  Integer Refuses() const { return FRefuses; }

 private:
  Integer FEnvoyes = 0;
  Integer FRefuses = 0;
  TypeEnsembleString FDestinatairesRefuses;
};

class TEnvoiCourriersHtml {
 public:
  TEnvoiCourriersHtml(const String& ANomGeneriqueProduit, const String& ANomProduitEtVersion);
  ~TEnvoiCourriersHtml();
  TEnvoiCourriersHtml(const TEnvoiCourriersHtml&) = delete;
  TEnvoiCourriersHtml& operator=(const TEnvoiCourriersHtml&) = delete;

  // A new mail of class T (TCourrierHtml or a descendant built from its separator), with its
  // separator "NouvelleSection" + k, its mailer and its identifier k + suffix, k being the
  // creation moment followed by the number of mails before it. The batch owns it.
  template <class T = TCourrierHtml>
  T* AjouterCourrier() {
    const String k = FPartieVariable + IntToStr(static_cast<Int64>(FCourriers.size()));
    auto courrier = std::make_unique<T>(u"NouvelleSection" + k);
    T* brut = courrier.get();
    Preparer(*brut, k);
    FCourriers.push_back(std::move(courrier));
    return brut;
  }

  // Sends every mail in one session; the outcome (see TResultatEnvoiCourriersHtml). A session that
  // cannot be opened or closed gives an error with the batch's result below it.
  Ref<IResultat> EnvoyerTout(const TypeParametresSmtp& AParametres, Ref<IAttenteRetourAsynchrone> AAttente,
                             TCustomTraceur* ATraceur);

  Integer NombreCourriersHtml() const { return static_cast<Integer>(FCourriers.size()); }
  TCourrierHtml* CourrierHtml(Integer AIndex) const { return FCourriers.at(static_cast<std::size_t>(AIndex)).get(); }
  const String& SuffixeMessageId() const { return FSuffixeMessageId; }
  // An optional wait window moved on one step per mail.
  Ref<IProgression> Progression;
  // Authorities trusted besides the system's for the server certificate (empty: the client's
  // default).
  std::string FichierAutorites;

 private:
  void Preparer(TCourrierHtml& ACourrier, const String& AK) const;

  std::vector<std::unique_ptr<TCourrierHtml>> FCourriers;
  String FPartieVariable;
  String FNomMailer;
  String FSuffixeMessageId;
  TClientSmtp* FClientSmtp = nullptr;  // the client of the sending in progress
};
