#pragma once
// TJournaux: the set of event journals published as IJournauxEvenements: the HTML file journal
// and the system-log journal, both enabled at creation, created by CreerJournaux. An event goes
// to each created and enabled journal, HTML first. Main thread only.
#include <array>

#include "web/journaux/JournalEvenements.h"

class TJournaux : public TObjetInterfacable, public IJournauxEvenements {
  DECLARE_CLASS(TJournaux, TObjetInterfacable)
  INTERFACES(TJournaux, TObjetInterfacable, IJournauxEvenements)

 public:
  // ADossierApplication: where the HTML journal's folder "JournalEvenements" goes (the default
  // application folder of DossierApplicationJournaux when empty).
  explicit TJournaux(const String& ADossierApplication = String());

  void CreerJournaux() override;
  void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
              Cardinal ANiveau) override;
  void DeclarerCategorie(const String& ACle, const String& ANom, const String& ADescription, Integer AIDMessages,
                         bool AObligatoire, Cardinal ANiveauActivationMax, Cardinal ANiveauActivation) override;
  void SetNiveauActivation(const String& ACle, Cardinal ANiveau) override;
  void SetJournalActif(TypeGenreJournalEvenement AGenre, bool AActif) override;
  Ref<IJournalEvenements> GetJournal(TypeGenreJournalEvenement AGenre) override;
  String GetNomFichier(TypeGenreJournalEvenement AGenre) override;
  TStream* GetFlux(TypeGenreJournalEvenement AGenre) override;
  void Afficher(TypeGenreJournalEvenement AGenre) override;

 public:
  ~TJournaux() override = default;

 private:
  static bool GenreValide(TypeGenreJournalEvenement AGenre) {
    return AGenre >= 0 && AGenre < kNbGenresJournalEvenement;
  }

  String FDossierApplication;
  std::array<Ref<IJournalEvenements>, kNbGenresJournalEvenement> FJournaux;
  std::array<bool, kNbGenresJournalEvenement> FActifs{true, true};
};
