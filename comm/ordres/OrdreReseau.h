#pragma once
// Network orders: serialisable objects that one process sends to another by class name, that the
// receiver creates again, runs, and (when a reply is expected) sends back in reply form with the
// result of their treatment. TCommandeReseau expects no reply; TRequeteReseau is a query;
// TOrdreInvocationService carries one remote service call; TOrdreDeclencherException carries an
// exception back to the caller, which raises it.
// Orders are not counted: the sender creates, sends and frees one; the receiver frees it once it
// has run. Main thread only.
#include <functional>
#include <memory>

#include "comm/proxies/Interlocuteur.h"
#include "foundation/serialisation/ExceptionSerialisable.h"
#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/serialisation/Resultat.h"

class TOrdreReseau;

// The sending behaviours an interlocutor offers (Traiter sends the order with these special
// authorisations; the synchronous one waits for the reply).
struct IComportementSynchrone : IInterface {
  DECLARE_IID(IComportementSynchrone, "{0AE82C36-8AF5-41E1-84AA-1FBB65383F4D}")
  virtual Ref<IResultat> Traiter(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) = 0;
};
struct IComportementAsynchrone : IInterface {
  DECLARE_IID(IComportementAsynchrone, "{1D9F4BD9-D2A7-47D6-AA38-51750D1E6469}")
  virtual Ref<IResultat> Traiter(TOrdreReseau* AOrdreReseau, Integer AAutorisationsSpeciales) = 0;
};

// A sending behaviour: the class operation Traiter (order, interlocutor, special authorisations).
using TClasseComportementCS = Ref<IResultat> (*)(TOrdreReseau* AOrdreReseau, IInterlocuteur* AInterlocuteur,
                                                 Integer AAutorisationsSpeciales);
// The only behaviour of the controller: the interlocutor's IComportementAsynchrone.
struct TComportementAsynchrone {
  static Ref<IResultat> Traiter(TOrdreReseau* AOrdreReseau, IInterlocuteur* AInterlocuteur, Integer AAutorisationsSpeciales);
};

class TOrdreReseau : public TObjetSerialisable, public IFSModeRequete, public IFSModeReponse {
  DECLARE_CLASS(TOrdreReseau, TObjetSerialisable)
  INTERFACES(TOrdreReseau, TObjetSerialisable, IFSModeRequete, IFSModeReponse)

 public:
  // The virtual constructor of orders: no interlocutor, a reply expected.
  explicit TOrdreReseau(bool ADetruireAZero = false);
  explicit TOrdreReseau(Ref<IInterlocuteur> AInterlocuteur);

  // Before hook, treatment (its result kept), after hook; the result. A failing treatment
  // propagates and skips the after hook.
  Ref<IResultat> Executer();
  // Sends through the behaviour (the interlocutor's asynchronous sending by default).
  virtual Ref<IResultat> Envoyer(Integer AAutorisationsSpeciales,
                                 TClasseComportementCS AComportement = &TComportementAsynchrone::Traiter);

  virtual Ref<IResultat> TraiterOrdre() = 0;
  // The request fields; nothing here.
  virtual void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {}
  virtual void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {}
  // The reply: the result as an object ("NIL" for none); subclasses add their fields after it.
  virtual void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  virtual void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  virtual void AvantTraitement() {}
  virtual void ApresTraitement() {}
  // Run on the order read back from a reply; nothing here.
  virtual Ref<IResultat> TraiterReponse() { return nullptr; }
  String NomOrdre() const { return ClassName(); }

  void SerialiserModeRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    SerialiserRequete(AFormateur, AFormat);
  }
  void DeserialiserModeRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    DeserialiserRequete(AFormateur, AFormat);
  }
  void SerialiserModeReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    SerialiserReponse(AFormateur, AFormat);
  }
  void DeserialiserModeReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    DeserialiserReponse(AFormateur, AFormat);
  }

  // Orders are made by TInstanciateurOrdreReseau.
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo);

  const Ref<IInterlocuteur>& Interlocuteur() const { return FInterlocuteur; }
  void SetInterlocuteur(Ref<IInterlocuteur> AInterlocuteur) { FInterlocuteur = std::move(AInterlocuteur); }
  Integer IdentConnexion() const { return FIdentConnexion; }
  void SetIdentConnexion(Integer AIdent) { FIdentConnexion = AIdent; }
  bool ReponseAttendue() const { return FReponseAttendue; }
  void SetReponseAttendue(bool AValeur) { FReponseAttendue = AValeur; }
  const Ref<IResultat>& Resultat() const { return FResultat; }

  // A treatment may answer later, once what it waits for is done: who runs the order gives the
  // routine that sends a reply to its sender (an order of the same class, filled for the reply;
  // empty when nobody can answer later), and the treatment that will use it says so.
  using TRepondre = std::function<void(TOrdreReseau& AReponse)>;
  const TRepondre& RepondreDiffere() const { return FRepondreDiffere; }
  void SetRepondreDiffere(TRepondre ARepondre) { FRepondreDiffere = std::move(ARepondre); }
  bool ReponseDifferee() const { return FReponseDifferee; }
  void DiffererReponse() { FReponseDifferee = true; }
  // Set on a reply of megabytes (a whole base): who sends it over TCP may frame, compress and
  // envelope it on another thread; it runs this on the main loop once the reply is queued or
  // dropped (at once for a reply sent the ordinary way).
  std::function<void()> ApresEnvoiReponseLongue;

 protected:
  Ref<IResultat> FResultat;
  bool FReponseAttendue = true;

 private:
  Ref<IInterlocuteur> FInterlocuteur;
  Integer FIdentConnexion = 0;
  TRepondre FRepondreDiffere;
  bool FReponseDifferee = false;
};

// The command kind: no reply expected.
class TCommandeReseau : public TOrdreReseau {
  DECLARE_CLASS(TCommandeReseau, TOrdreReseau)

 public:
  explicit TCommandeReseau(bool ADetruireAZero = false) : TOrdreReseau(ADetruireAZero) {}
  explicit TCommandeReseau(Ref<IInterlocuteur> AInterlocuteur) : TOrdreReseau(std::move(AInterlocuteur)) {
    FReponseAttendue = false;
  }
};

// The query kind: run in place instead of sent when its database says it is local.
class TRequeteReseau : public TOrdreReseau {
  DECLARE_CLASS(TRequeteReseau, TOrdreReseau)

 public:
  using TOrdreReseau::TOrdreReseau;
  // Whether the database behind the request runs it in this process (none here: false).
  virtual bool BaseDeDonneesLocale() { return false; }
  // Run in place (Executer) when the database is local, else sent.
  Ref<IResultat> Envoyer(Integer AAutorisationsSpeciales,
                         TClasseComportementCS AComportement = &TComportementAsynchrone::Traiter) override;
};

// One remote service call: the request bytes out, the reply bytes back.
class TOrdreInvocationService : public TRequeteReseau {
  DECLARE_CLASS(TOrdreInvocationService, TRequeteReseau)

 public:
  using TRequeteReseau::TRequeteReseau;

  // Hands the request to the interlocutor's TraiterRequete and keeps the reply; no result.
  Ref<IResultat> TraiterOrdre() override;
  // The byte count, then the bytes (none for 0).
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TBytes Requete;
  TBytes Reponse;
};

// An exception travelling back to the caller: running it (or its reply) raises it.
class TOrdreDeclencherException : public TCommandeReseau {
  DECLARE_CLASS(TOrdreDeclencherException, TCommandeReseau)

 public:
  explicit TOrdreDeclencherException(bool ADetruireAZero = false) : TCommandeReseau(ADetruireAZero) {}
  // A serialisable exception travels as itself; any other as an EExceptionSerialisable with
  // its message.
  TOrdreDeclencherException(const std::exception& AException, Ref<IInterlocuteur> AInterlocuteur);

  Ref<IResultat> TraiterOrdre() override;
  Ref<IResultat> TraiterReponse() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  EExceptionSerialisable* ExceptionPortee() const { return FException.get(); }

 private:
  void Ecrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  void Lire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat);
  std::unique_ptr<EExceptionSerialisable> FException;
};

// The factory of an order class: its virtual constructor (not counted); only orders.
class TInstanciateurOrdreReseau : public TInstanciateurObjetSerialisable {
  DECLARE_CLASS(TInstanciateurOrdreReseau, TInstanciateurObjetSerialisable)

 public:
  using TInstanciateurObjetSerialisable::TInstanciateurObjetSerialisable;
  TObject* CreerObjet() override;
  TObjetSerialisable* CreerObjet(bool ADetruireAZero) override;
};

using TOrdreReseauPossede = TPossede<TOrdreReseau>;
