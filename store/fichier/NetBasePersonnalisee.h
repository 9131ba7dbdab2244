#pragma once
// TNetBasePersonnalisee: a transactional network database built with a customisation
// (IPersonnalisationNetBase), which gives its formatter classes, its file object, its default open
// modes, the serialisation context of its service calls and its work session, and is told of the
// content reset, the after-read step of a new content and the emptying; the base is withdrawn
// from the services when it is emptied and when it goes. Each write of the base closes the work
// session (the control object), unless the state word has 0x40000. A copy's clone (state 0x200) keeps no
// customisation.
#include "store/fichier/InstanciateurBase.h"

class TNetBasePersonnalisee : public TNetBaseTrans {
  DECLARE_CLASS(TNetBasePersonnalisee, TNetBaseTrans)

 public:
  explicit TNetBasePersonnalisee(Ref<IPersonnalisationNetBase> APersonnalisation, Cardinal AEtat = 0,
                                 Integer AValeurConstruction = 0);
  ~TNetBasePersonnalisee() override;
  // The file object (through CreerFichierNetBase), then the context and the work session.
  void AfterConstruction() override;

  const Ref<IPersonnalisationNetBase>& Personnalisation() const { return FPersonnalisation; }
  const Ref<ISessionDeTravail>& SessionDeTravail() const { return FSession; }

 protected:
  std::unique_ptr<TFichierNetBase> CreerFichierNetBase() override;
  TModeOuvertureFichierDynArray ModesParDefaut() override;
  void EtapeReinitialisationContenu() override;
  void EtapeApresLecture() override;
  void EtapeAvantVidage() override;
  // The work session closes: what it recorded is in the file.
  void NotifierControleApresEcriture() override;

 private:
  Ref<IPersonnalisationNetBase> FPersonnalisation;
  Ref<ISessionDeTravail> FSession;
};
