#pragma once
// The event journals of the program: events with a category, a priority (a text), infos, a detail
// and a level. A journal writes an event only when its category is declared and the category's
// activation level is at least the event's level. TCustomJournalEvenements holds the categories
// ("Interne" is declared at creation); its descendants write the events. Main thread only.
#include <map>
#include <memory>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"

class TStream;

// Stored in an Integer, so that a kind from outside may be checked against the two declared.
enum TypeGenreJournalEvenement : Integer { GJE_HTML = 0, GJE_Windows = 1 };
constexpr int kNbGenresJournalEvenement = 2;

// The priorities, translated ("Informations", "Avertissement", "Anomalie", "SuccesSecurite",
// "EchecSecurite").
String PrioriteInfo();
String PrioriteWarning();
String PrioriteErreur();
String PrioriteSuccesSecurite();
String PrioriteEchecSecurite();

class TCategorie : public TObject {
  DECLARE_CLASS(TCategorie, TObject)

 public:
  TCategorie() = default;
  TCategorie(String AIdent, String ANom, String ADescription, bool AObligatoire, Integer AIDMessages,
             Cardinal ANiveauActivation, Cardinal ANiveauActivationMax)
      : FIdent(std::move(AIdent)),
        FNom(std::move(ANom)),
        FDescription(std::move(ADescription)),
        FObligatoire(AObligatoire),
        FIDMessages(AIDMessages),
        FNiveauActivation(ANiveauActivation),
        FNiveauActivationMax(ANiveauActivationMax) {}

  String FIdent;
  String FNom;
  String FDescription;
  bool FObligatoire = false;
  Integer FIDMessages = 0;
  Cardinal FNiveauActivation = 0;
  Cardinal FNiveauActivationMax = 0;
};

struct IJournalEvenements : IInterface {
  DECLARE_IID(IJournalEvenements, "{BE4C30A3-9420-45EA-9283-8518D5A630CE}")
  virtual void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
                      Cardinal ANiveau) = 0;
  // Replaces an earlier category of that key.
  virtual void DeclarerCategorie(const String& ACle, const String& ANom, const String& ADescription,
                                 Integer AIDMessages, bool AObligatoire, Cardinal ANiveauActivationMax,
                                 Cardinal ANiveauActivation) = 0;
  virtual void Afficher() = 0;
  // The category (owned by the journal), or none when the key is unknown.
  virtual TCategorie* SetNiveauActivation(const String& ACle, Cardinal ANiveau) = 0;
};

struct IJournalEvenementsFichier : IJournalEvenements {
  DECLARE_IID(IJournalEvenementsFichier, "{EA277627-289A-4434-93DA-8AB7513BAA7A}")
  // Folder, base name, extension.
  virtual String GetNomFichier() = 0;
  // The open stream of the journal file (opened on demand; owned by the journal).
  virtual TStream* GetFlux() = 0;
  virtual Integer GetNbSauvegardesMax() = 0;
  virtual void SetNbSauvegardesMax(Integer ANombre) = 0;
};

struct IJournauxEvenements : IInterface {
  DECLARE_IID(IJournauxEvenements, "{1BDF5D05-4FA1-4F53-8A36-8E61D8EABA88}")
  virtual void CreerJournaux() = 0;
  // To each created and enabled journal, HTML first.
  virtual void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
                      Cardinal ANiveau) = 0;
  // In each created journal, enabled or not.
  virtual void DeclarerCategorie(const String& ACle, const String& ANom, const String& ADescription,
                                 Integer AIDMessages, bool AObligatoire, Cardinal ANiveauActivationMax,
                                 Cardinal ANiveauActivation) = 0;
  virtual void SetNiveauActivation(const String& ACle, Cardinal ANiveau) = 0;
  virtual void SetJournalActif(TypeGenreJournalEvenement AGenre, bool AActif) = 0;
  virtual Ref<IJournalEvenements> GetJournal(TypeGenreJournalEvenement AGenre) = 0;
  // Empty, or none, when that journal is not a file journal.
  virtual String GetNomFichier(TypeGenreJournalEvenement AGenre) = 0;
  virtual TStream* GetFlux(TypeGenreJournalEvenement AGenre) = 0;
  virtual void Afficher(TypeGenreJournalEvenement AGenre) = 0;
};

DECLARE_OBTENIR(IJournauxEvenements)

class TCustomJournalEvenements : public TObjetInterfacable, public IJournalEvenements {
  DECLARE_CLASS(TCustomJournalEvenements, TObjetInterfacable)
  INTERFACES(TCustomJournalEvenements, TObjetInterfacable, IJournalEvenements)

 public:
  TCustomJournalEvenements();

  void DeclarerCategorie(const String& ACle, const String& ANom, const String& ADescription, Integer AIDMessages,
                         bool AObligatoire, Cardinal ANiveauActivationMax, Cardinal ANiveauActivation) override;
  TCategorie* SetNiveauActivation(const String& ACle, Cardinal ANiveau) override;

  // The category of that key, or none.
  TCategorie* Categorie(const String& ACle) const;
  // The category is declared and its level is at least ANiveau.
  bool NiveauAtteint(const String& ACategorie, Cardinal ANiveau) const;

 public:
  ~TCustomJournalEvenements() override = default;

 private:
  std::map<String, std::unique_ptr<TCategorie>> FCategories;
};
