#pragma once
// TJournalEvenementsHTML: the event journal as a web page, "Journal.log" in its folder: the page
// header, then one line per event, "<SCRIPT>AjouterEvenement ("pid", "category", "priority",
// "infos", "detail", "dd/mm/yyyy", "hh:mm:ss:z");</SCRIPT>". Values are escaped for a script
// string, so a line never ends a script nor runs one. Past 1,000,000 bytes the next event first
// copies the file to "Backup_dd_mm_yy__hh_mm_ss_zzz.log", starts it again from the header with a
// "Taille maximale atteinte" line, and keeps at most 10 backups (the oldest by creation goes).
// Every failure loses the event and nothing else. Main thread only.
#include <functional>
#include <memory>

#include "web/journaux/FormateurTexte.h"
#include "web/journaux/JournalEvenements.h"

class TFileStream;

// The application folder under which the journals live by default (settable; the current folder
// until set).
String DossierApplicationJournaux();
void DefinirDossierApplicationJournaux(const String& ADossier);

class TJournalEvenementsHTML : public TCustomJournalEvenements, public IJournalEvenementsFichier {
  DECLARE_CLASS(TJournalEvenementsHTML, TCustomJournalEvenements)
  INTERFACES(TJournalEvenementsHTML, TCustomJournalEvenements, IJournalEvenementsFichier)

 public:
  // The folder is ARepertoire (the application folder when empty) + ASousRepertoire
  // ("JournalEvenements" when empty), made absolute and created; the base name ANom ("Journal"
  // when empty).
  TJournalEvenementsHTML(const String& ARepertoire, const String& ASousRepertoire, const String& ANom);

  void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
              Cardinal ANiveau) override;
  // Copies the journal to the temporary folder as "<base name>.html" and opens the copy.
  void Afficher() override;
  void DeclarerCategorie(const String& ACle, const String& ANom, const String& ADescription, Integer AIDMessages,
                         bool AObligatoire, Cardinal ANiveauActivationMax, Cardinal ANiveauActivation) override {
    TCustomJournalEvenements::DeclarerCategorie(ACle, ANom, ADescription, AIDMessages, AObligatoire,
                                                ANiveauActivationMax, ANiveauActivation);
  }
  TCategorie* SetNiveauActivation(const String& ACle, Cardinal ANiveau) override {
    return TCustomJournalEvenements::SetNiveauActivation(ACle, ANiveau);
  }

  String GetNomFichier() override;
  // Raises when the file cannot be opened.
  TStream* GetFlux() override;
  Integer GetNbSauvegardesMax() override { return FNbSauvegardesMax; }
  void SetNbSauvegardesMax(Integer ANombre) override { FNbSauvegardesMax = ANombre; }

  const String& Repertoire() const { return FRepertoire; }
  // The path of the copy that Afficher opens.
  String CheminCopieAffichage() const;
  // The clock of the events and backups (Now by default), for tests.
  void SetHorloge(std::function<TDateTime()> AHorloge) { FHorloge = std::move(AHorloge); }

  // A value as a script string's content: backslash, CR LF, quotes, "<" and lone CR or LF escaped.
  static String EchapperScript(std::u16string_view ATexte);
  static String LigneEvenement(Cardinal AProcessID, const String& ACategorie, const String& APriorite,
                               const String& AInfos, const String& ADetail, const String& ADate,
                               const String& AHeure);

 public:
  ~TJournalEvenementsHTML() override;

 private:
  void AssurerFichier();
  void EcrireEvenement(const String& ACategorie, const String& APriorite, const String& AInfos,
                       const String& ADetail, TDateTime AMoment);
  void Rotation(TDateTime AMoment);
  void LimiterSauvegardes(const String& ANouvelle);

  String FRepertoire;
  String FNomBase = u"Journal";
  String FExtension = u".log";
  String FPrefixeSauvegarde = u"Backup";
  String FRepertoireTemporaire;
  Integer FTailleMax = 1000000;
  Integer FNbSauvegardesMax = 10;
  PFormateurTexte FFormateur;
  TFileStream* FFlux = nullptr;  // the formatter's stream, owned by it
  std::function<TDateTime()> FHorloge;
};
