#include "web/journaux/CustomJournal.h"

#include <algorithm>
#include <climits>
#include <map>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "foundation/support/Stream.h"
#include "web/journaux/CacheFormateurFichierTexte.h"
#include "web/journaux/FichiersJournal.h"
#include "web/journaux/JournalisationAdministration.h"

namespace fj = fichiers_journal;

namespace {

// Name to journal; the journals are not counted by it.
std::map<String, TCustomJournal*>& Registre() {
  static auto* registre = new std::map<String, TCustomJournal*>;
  return *registre;
}

constexpr Int64 kOctetsParMio = 1048576;
constexpr Integer kTailleMaxMioPlafond = 4095;

// The UTF-8 length of a text, without encoding it.
Int64 LongueurUtf8(std::u16string_view ATexte) {
  Int64 n = 0;
  for (char16_t c : ATexte) n += c < 0x80 ? 1 : c < 0x800 ? 2 : c >= 0xD800 && c <= 0xDFFF ? 2 : 3;
  return n;
}

}  // namespace

TCustomJournal::TCustomJournal(const String& ANom, const String& ATemplate, bool AActif, Integer ATailleMaxMio,
                               bool AAdministrable)
    : TObjetInterfacable(true),
      FNom(ANom),
      FTemplate(fj::NormaliserChemin(ATemplate)),
      FActif(AActif),
      FTailleMaxMio(ATailleMaxMio),
      FAdministrable(AAdministrable) {
  Registre()[FNom] = this;
}

TCustomJournal::~TCustomJournal() {
  auto& registre = Registre();
  auto it = registre.find(FNom);
  if (it != registre.end() && it->second == this) registre.erase(it);
}

Ref<TCustomJournal> TCustomJournal::Chercher(const String& ANom) {
  auto& registre = Registre();
  auto it = registre.find(ANom);
  return it == registre.end() ? Ref<TCustomJournal>() : Ref<TCustomJournal>(it->second);
}

void TCustomJournal::Ecrire(const String& ATexte) {
  if (FActif) EcrireLigne(ATexte);
}

void TCustomJournal::EcrireFormat(std::u16string_view AFormat, TArgs AArgs) {
  if (FActif) Ecrire(Format(AFormat, AArgs));
}

void TCustomJournal::EcrireDansFichier(const String& ATexte) {
  IFormatter* formateur = GetFormateur();
  const String fermeture = TexteFermeture();
  TStream* flux = formateur->GetFlux();
  const Int64 longueurFermeture = fermeture.empty() ? 0 : LongueurUtf8(fermeture);
  const Int64 position = flux->Position();
  const bool surFermeture = longueurFermeture > 0 && position > 0 && position >= longueurFermeture;
  const Int64 debut = surFermeture ? position - longueurFermeture : position;
  // The file's end once the line is written: the header of a new file, the line, the closing text
  // and CR LF.
  const auto fin = [&](const String& ALigne) {
    return debut + (position == 0 ? LongueurUtf8(GetEntete()) : 0) + LongueurUtf8(ALigne) + longueurFermeture + 2;
  };
  const Int64 plafond = PlafondFichier();
  // A full file takes nothing more, not even a line short enough to fit, until the next one (or
  // the same made again once deleted).
  // A file begun afresh (the next one, or the same made again once deleted) is not full.
  if (position == 0) FFichierPlein.clear();
  const String courant = FCache->NomFichier();
  if (courant == FFichierPlein) return;
  String ligne = ATexte;
  if (plafond > 0 && fin(ATexte) > plafond - kReserveJournalPlein) {
    FFichierPlein = courant;
    FPleinDepuis = Now();
    const String limite = PartsDuPlafond() > 1 ? Format(u"%d Kio (part d'un fichier dans le plafond de %d Mio)",
                                                       {plafond / 1024, FTailleMaxMio})
                                               : Format(u"%d Mio", {FTailleMaxMio});
    ligne = LigneDuJournal(
        Format(u"Journal plein : ce fichier a atteint la limite de %s, les lignes suivantes n'y sont pas écrites.", {limite}));
    JournaliserAdministration(
        u"HIST", 2,
        Format(u"Journal %s plein depuis %s : le fichier %s a atteint la limite de %s, les lignes suivantes n'y sont pas écrites.",
               {FNom, FormatDateTime(u"hh:nn:ss", FPleinDepuis), fj::NomSeul(courant), limite}));
    if (fin(ligne) > plafond) return;
  }
  if (surFermeture) flux->Seek(-longueurFermeture, TSeekOrigin::soCurrent);
  if (FEnPartBornee) FPart.Consommer(fin(ligne) - position);
  formateur->EcrireString(ligne + fermeture);
  ViderFlux(formateur->GetFlux());
  FFichierPart = courant;
  FOctetsFichier = fin(ligne);
}

String TCustomJournal::MessageNonEcrits(Integer ANombre, const String& ADepuis) {
  return Format(u"%d lignes non journalisées depuis %s", {ANombre, ADepuis});
}

bool TCustomJournal::PartPrise() {
  const Int64 plafond = PlafondFichier();
  if (plafond <= 0) return false;
  const Int64 part = plafond / TPartBorneeJournal::kPartsDuFichier;
  // The last part of the file is the others': what it held before a restart counts.
  return FOctetsFichier >= plafond - part || FPart.Epuisee(part);
}

bool TCustomJournal::RefusPris() {
  const Int64 plafond = PlafondFichier();
  return plafond > 0 && FOctetsFichier >= plafond - plafond / 8;
}

bool TCustomJournal::EchecComptePris() {
  const Int64 plafond = PlafondFichier();
  return plafond > 0 && FOctetsFichier >= plafond - plafond / 16;
}

std::chrono::seconds TCustomJournal::DelaiCompte() {
  if (EchecComptePris()) return std::chrono::hours(1);
  return PartPrise() ? FIntervallePartPrise : std::chrono::seconds(0);
}

void TCustomJournal::Ecarter(Integer ANombre, const String& ASource, const String& ASousCle) {
  if (FActif) FPart.Ecarter(ANombre, ASource, ASousCle);
}

void TCustomJournal::EcrireCompteEchu(bool AMaintenant) {
  if (!FActif) return;
  const String fichier = GetNomFichierCourant();
  if (fichier != FFichierPart) {
    // What the file holds already, written before a restart or by the day before, counts.
    FFichierPart = fichier;
    FOctetsFichier = std::max<Int64>(fj::TailleFichier(fichier), 0);
  }
  TPartBorneeJournal::TCompte compte;
  if (!FPart.CompteEchu(DelaiCompte(), compte, AMaintenant)) return;
  // Stamped once, as the line saying the file is full.
  const bool enPartBornee = FEnPartBornee;
  FEnPartBornee = true;
  try {
    String message = MessageNonEcrits(compte.Nombre, FormatDateTime(u"hh:nn:ss", compte.Depuis));
    // The sources that left out the most, when they are known, and the accounts tried.
    if (!compte.Sources.empty()) {
      String sources;
      for (const auto& [source, nombre] : compte.Sources)
        sources += Format(u"%s%s (%d)", {String(sources.empty() ? u"" : u", "), source,
                                         static_cast<Int64>(std::min<std::uint64_t>(nombre, INT64_MAX))});
      message += Format(u" (adresses : %s%s)", {sources, String(compte.AutresSources ? u", ..." : u"")});
    }
    if (!compte.Comptes.empty()) {
      String comptes;
      for (const TEssaisComptes::TCompteEssaye& c : compte.Comptes)
        comptes += Format(u"%s\"%s\" %d essais de %s%d adresses", {String(comptes.empty() ? u"" : u", "), c.Compte,
                                                                  c.Essais, String(c.AuMoins ? u"au moins " : u""),
                                                                  c.Adresses});
      message += Format(u" (comptes essayés : %s%s)", {comptes, String(compte.AutresComptes ? u", ..." : u"")});
    }
    EcrireDansFichier(LigneDuJournal(message));
  } catch (...) {
    // The line is lost, as any line of a journal that cannot be written.
  }
  FEnPartBornee = enPartBornee;
}

bool TCustomJournal::OuvrirEvenement(TypePartEvenement APart, const String& ASource, const String& ASousCle,
                                     const String& ACompte) {
  FEnPartBornee = false;
  if (!FActif) return false;
  EcrireCompteEchu();
  if (APart == PE_Libre) return true;
  if (APart == PE_Refus) return FPart.PrendreRefus(RefusPris(), ASource, ASousCle);
  if (APart == PE_EchecCompte)
    return FPart.PrendreEchecCompte(RefusPris(), EchecComptePris(), ACompte, ASource, ASousCle);
  if (!FPart.Prendre(PartPrise(), ASource, ASousCle)) return false;
  FEnPartBornee = true;
  return true;
}

Int64 TCustomJournal::PlafondFichier() {
  const Int64 plafond = static_cast<Int64>(std::clamp<Integer>(FTailleMaxMio, 0, kTailleMaxMioPlafond)) * kOctetsParMio;
  return plafond / std::max<Integer>(PartsDuPlafond(), 1);
}

std::optional<TDateTime> TCustomJournal::PleinDepuis(const String& AFichier) const {
  if (FFichierPlein.empty() || FFichierPlein != AFichier) return std::nullopt;
  return FPleinDepuis;
}

String TCustomJournal::LigneDuJournal(const String& AMessage) {
  return FormatDateTime(u"dd/mm/yyyy hh:nn:ss", Now()) + u" " + AMessage;
}

String TCustomJournal::GetIndentation() const { return String(static_cast<std::size_t>(FIndentation), u' '); }

IFormatter* TCustomJournal::GetFormateur() {
  if (FCache == nullptr) FCache = std::make_unique<TCacheFormateurFichierTexte>(GetEntete());
  const String fichier = GetNomFichierCourant();
  fj::ForcerDossier(fj::Dossier(fichier));
  if (!fj::FichierExiste(fichier)) {
    // A file removed under its writer is made again, with its header.
    if (FCache->NomFichier() == fichier) FCache->Fermer();
    Purger();
  }
  return FCache->GetFormateur(fichier);
}

bool TCustomJournal::Purger() {
  // A cap of 0 (or below) means no cap.
  if (FTailleMaxMio <= 0) return false;
  bool supprime = false;
  try {
    Int64 limite = static_cast<Int64>(std::min(FTailleMaxMio, kTailleMaxMioPlafond)) * kOctetsParMio;
    // A shared cap keeps room for the file about to start: the days before it stay whole.
    if (PartsDuPlafond() > 1) limite -= PlafondFichier();
    const TArrayString fichiers = GetListeFichiers();
    const String dossier = fj::Dossier(FTemplate);
    std::vector<Int64> tailles;
    Int64 total = 0;
    for (const String& nom : fichiers) {
      const Int64 t = std::max<Int64>(fj::TailleFichier(dossier + nom), 0);
      tailles.push_back(t);
      total += t;
    }
    for (std::size_t i = 0; i < fichiers.size() && total > limite; ++i) {
      const String chemin = dossier + fichiers[i];
      // The file open now is never taken from under its writer.
      if (FCache != nullptr && FCache->NomFichier() == chemin) continue;
      if (fj::Supprimer(chemin)) {
        total -= tailles[i];
        supprime = true;
      }
    }
  } catch (...) {
    // Purging never disturbs the journal.
  }
  return supprime;
}

TArrayString TCustomJournal::GetListeFichiers() {
  const String extension = fj::Extension(FTemplate);
  TArrayString noms;
  for (String& nom : fj::NomsFichiers(fj::Dossier(FTemplate)))
    if (nom.size() >= extension.size() && nom.compare(nom.size() - extension.size(), extension.size(), extension) == 0)
      noms.push_back(std::move(nom));
  std::sort(noms.begin(), noms.end(), [](const String& a, const String& b) { return AnsiCompareStr(a, b) < 0; });
  noms.erase(std::unique(noms.begin(), noms.end()), noms.end());
  return noms;
}

String TCustomJournal::GetCheminFichier(const String& APeriode) {
  return fj::Dossier(FTemplate) + APeriode + fj::Extension(FTemplate);
}

void TCustomJournal::SupprimerFichier(const String& APeriode) {
  try {
    const String chemin = GetCheminFichier(APeriode);
    if (FCache != nullptr && SameText(FCache->NomFichier(), chemin)) FCache.reset();
    fj::Supprimer(chemin);
  } catch (...) {
    // Deleting a journal file never raises.
  }
}
