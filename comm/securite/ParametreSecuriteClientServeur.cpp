/*
 * Checks, stores and applies the security settings, held as one text whose entries end with ";"
 * and whose fields are split by ":". A new text is checked whole, saved, then applied: its entries
 * go to the blacklist, and its level is turned into delays, limits and penalties there and into
 * limits for the presence requests. The blacklist and the limiter are attached after construction
 * and may be absent, so both are tested before use and get the level's values when attached. A
 * timer adds blocks to a daily HTML connection log.
 */
#include "comm/securite/ParametreSecuriteClientServeur.h"

#include <sys/file.h>

#include "comm/securite/MethodesConversionChaine.h"
#include "foundation/fichiers/Directory.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

RESOURCESTRING(ParametreSecurite_RS_VersionIncorrecte,
               u"Paramètres de sécurité refusés : la première entrée doit être \"version 1.0\" (reçu \"%s\").");
RESOURCESTRING(ParametreSecurite_RS_NiveauIncorrect,
               u"Paramètres de sécurité refusés : le niveau de sécurité \"%s\" n'est pas un nombre de 1 à 4.");
RESOURCESTRING(ParametreSecurite_RS_BooleenIncorrect,
               u"Paramètres de sécurité refusés : la valeur \"%s\" de l'option %s n'est pas un nombre décimal.");
RESOURCESTRING(ParametreSecurite_RS_AdresseIncorrecte,
               u"Paramètres de sécurité refusés : \"%s\" n'est pas une adresse IPv4.");
RESOURCESTRING(ParametreSecurite_RS_GenreIncorrect,
               u"Paramètres de sécurité refusés : \"%s\" n'est pas un genre d'adresse connu.");

namespace {
const String kVersion = u"version 1.0";
const String kEntreeNiveau = u"NiveauSecurite";
const String kEntreeBooleen = u"BOOLEAN";
const String kEntreeIP = u"IP";
const String kGererParInterdiction = u"GererParInterdiction";
const String kFiltrageDesApplications = u"FiltrageDesApplications";

// Indexed by the numeric value of the kind, so the order has to follow the enum. The names are
// compared letter for letter with the settings text: changing a spelling here makes texts already
// stored be refused.
constexpr const char16_t* kNomsGenres[kNombreParametresSecurite] = {
    u"ParametreSecuriteClientServeur_Erreur",
    u"ParametreSecuriteClientServeur_Aucune",
    u"ParametreSecuriteClientServeur_AdresseControlee",
    u"ParametreSecuriteClientServeur_AdressePrivilegiee",
    u"ParametreSecuriteClientServeur_AdresseInderdite",
    u"ParametreSecuriteClientServeur_AdresseServeur",
    u"ParametreSecuriteClientServeur_AdresseServeurHttp",
    u"ParametreSecuriteClientServeur_AdresseRelais",
    u"ParametreSecuriteClientServeur_AdresseServiceWeb",
    u"ParametreSecuriteClientServeur_AdresseClient",
};

// Tells an unknown name from the error kind's own name, which counts as known here; GenreDeNom
// gives the same result for both.
bool EstNomGenre(const String& ANom) {
  for (const char16_t* n : kNomsGenres)
    if (ANom == n) return true;
  return false;
}

// Decimal digits, an optional leading minus; no blanks, no other base.
bool EstDecimal(const String& ATexte, bool ASigneAutorise) {
  std::size_t i = 0;
  if (ASigneAutorise && !ATexte.empty() && ATexte[0] == u'-') i = 1;
  // Nine digits at most, so the value stays within an Integer (999999999 at the highest). An empty
  // text or a lone minus is refused too.
  if (i >= ATexte.size() || ATexte.size() - i > 9) return false;
  for (; i < ATexte.size(); ++i)
    if (ATexte[i] < u'0' || ATexte[i] > u'9') return false;
  return true;
}

// Called on texts EstDecimal accepts, which is why the result of the conversion is not looked at.
Integer EntierDecimal(const String& ATexte) {
  Integer v = 0;
  TryStrToInt(ATexte, v);
  return v;
}

TDateTime Duree(Word AMinutes, Word ASecondes) { return EncodeTime(0, AMinutes, ASecondes, 0); }

// The values of one security level.
struct TypeNiveau {
  // ValeursNiveau fills these members by position, so reordering them means reordering each of its
  // rows. The delays are day fractions, as TDateTime holds them.
  bool Blacklist;
  TDateTime DelaiIP, DelaiMachine, Permanence;
  Integer MaxEntrees, Penalite, LimiteMachine, ValeurSortie;
  Cardinal PresenceParSeconde, Verrouillage;
};

TypeNiveau ValeursNiveau(Integer ANiveau) {
  switch (ANiveau) {
    // With the blacklist off, AppliquerNiveau takes only the permanence from this row; the
    // presence limits are used as well, and the other zeros are not copied.
    case 1: return {false, 0, 0, Duree(59, 0), 0, 0, 0, 0, 1000, 0};
    case 2: return {true, Duree(1, 59), Duree(0, 59), Duree(31, 0), 1000, 5, 500, 300, 200, 5};
    case 4: return {true, Duree(10, 0), Duree(5, 0), Duree(11, 0), 500, 20, 300, 200, 50, 30};
    // Level 3 has no case of its own and lands here, as would a value outside 1 to 4.
    default: return {true, Duree(1, 59), Duree(0, 59), Duree(31, 0), 1000, 20, 300, 200, 100, 20};
  }
}

Integer Multiplier(Integer AValeur, Integer AFacteur) {
  // Multiplied in 64 bits, so a large limit stops at 2147483647 instead of overflowing.
  const Int64 r = static_cast<Int64>(AValeur) * AFacteur;
  return r > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<Integer>(r);
}

String Joindre(const String& ADossier, const String& ANom) {
  // An empty folder gives the bare name: a slash put in front would make a relative path start at
  // the root.
  if (ADossier.empty() || ADossier.back() == u'/') return ADossier + ANom;
  return ADossier + u"/" + ANom;
}

const char* const kEnteteLog[] = {
    "<HTML>",
    "<HEAD>",
    "<STYLE type=\"text/css\">",
    // One line, cut in two here.
    (".body, .titre, .titreborddroit, .contenu, .contenuborddroit, .contenubordgauche "
     "{font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10px}"),
    ".titre {border-top: 1px solid #000000; border-bottom: 1px solid #000000; border-left: 1px solid #000000}",
    ".titreborddroit {border: 1px solid #000000}",
    ".contenu {border-bottom: 1px solid #999999; border-left: 1px solid #999999}",
    ".contenubordgauche {border-bottom: 1px solid #999999; border-left: 1px solid #000000}",
    ".contenuborddroit {border-bottom: 1px solid #999999; border-left: 1px solid #999999; border-right: 1px solid #000000}",
    "</STYLE>",
    "</HEAD>",
    "<BODY class=body>",
};
}  // namespace

TypeParametreSecuriteClientServeur TParametreSecuriteClientServeur::GenreDeNom(const String& ANom) {
  // Starts at 1 because index 0 is the error kind, which is also the result when no name matches.
  for (int i = 1; i < kNombreParametresSecurite; ++i)
    if (ANom == kNomsGenres[i]) return static_cast<TypeParametreSecuriteClientServeur>(i);
  return ParametreSecuriteClientServeur_Erreur;
}

String TParametreSecuriteClientServeur::NomDeGenre(Cardinal AGenre) {
  // An index past the table gives the error name instead of reading beyond its end.
  return kNomsGenres[AGenre < Cardinal(kNombreParametresSecurite) ? AGenre : 0];
}

TParametreSecuriteClientServeur::TParametreSecuriteClientServeur(Ref<IPersistanceParametresApplicatif> AParametres,
                                                                 bool AConnexionLegere, THorloge AHorloge)
    : TObjetInterfacable(true),
      FParametres(std::move(AParametres)),
      FConnexionLegere(AConnexionLegere),
      FTimer(std::make_unique<TTimer>()),
      FHorloge(std::move(AHorloge)) {
  // Prepared but left off: ArmerTimer decides whether it runs, once settings have been applied.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FIntervalleTimerLog);
  FTimer->SetOnTimer([this] { EcrireLogConnexions(); });
  // Built from the members' starting values, so there is a text to apply or store before one has
  // been read or set.
  FTexte = TexteInitial();
}

TParametreSecuriteClientServeur::~TParametreSecuriteClientServeur() = default;

String TParametreSecuriteClientServeur::TexteInitial() const {
  // At level 3 with both options off this gives "version
  // 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:0;".
  return kVersion + u";" + kEntreeNiveau + u":" + IntToStr(FNiveau) + u";" + kEntreeBooleen + u":" + kGererParInterdiction +
         u":" + (FGererParInterdiction ? u"1" : u"0") + u";" + kEntreeBooleen + u":" + kFiltrageDesApplications + u":" +
         (FFiltrageDesApplications ? u"1" : u"0") + u";";
}

void TParametreSecuriteClientServeur::AttacherBlacklist(TClassBlackListageClientServeur* ABlacklist) {
  FBlacklist = ABlacklist;
  // Only the level, modes and options are pushed here. The address entries reach the blacklist
  // through Appliquer alone, so it has to be attached before the settings are read or set for them
  // to count.
  AppliquerNiveau();
}

void TParametreSecuriteClientServeur::AttacherLimitation(TClassLimitationDemandeDePresence* ALimitation) {
  FLimitation = ALimitation;
  AppliquerLimitesPresence();
}

void TParametreSecuriteClientServeur::DefinirDossiers(const String& ADossierApplication, const String& ADossierJournaux,
                                                      const String& ADossierLog) {
  FDossierApplication = ADossierApplication;
  FDossierJournaux = ADossierJournaux;
  FDossierLog = ADossierLog;
}

// ---- the settings text

void TParametreSecuriteClientServeur::VerifierTexteParametres(const String& ATexte) {
  // The cutting consumes its text, hence the copy. No member is changed, so a refused text leaves
  // the settings in force as they were.
  String reste = ATexte;
  const String version = TMethodesConversionChaine::DecodeTexte(reste, u";");
  if (version != kVersion) throw EConvertError(ParametreSecurite_RS_VersionIncorrecte, {version});
  // The first empty entry ends the walk, and Appliquer walks the same way, so what follows ";;" is
  // neither checked nor applied. An entry with an unknown key passes.
  for (String entree = TMethodesConversionChaine::DecodeTexte(reste, u";"); !entree.empty(); entree = TMethodesConversionChaine::DecodeTexte(reste, u";")) {
    String valeur = entree;
    const String cle = TMethodesConversionChaine::DecodeTexte(valeur, u":");
    if (cle == kEntreeNiveau) {
      // The form is tested before the value: "5" and "0" fail on the range, "-1" and "3x" on the
      // form.
      if (!EstDecimal(valeur, false) || EntierDecimal(valeur) < 1 || EntierDecimal(valeur) > 4)
        throw EConvertError(ParametreSecurite_RS_NiveauIncorrect, {valeur});
    } else if (cle == kEntreeBooleen) {
      const String nom = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      // A negative number is accepted, since Appliquer only tells zero from the rest. The option's
      // name is not checked; Appliquer skips one it does not know.
      if (!EstDecimal(valeur, true)) throw EConvertError(ParametreSecurite_RS_BooleenIncorrect, {valeur, nom});
    } else if (cle == kEntreeIP) {
      // Four fields: start, end, privilege and application. A field that is left out comes back
      // empty, because cutting an exhausted text gives an empty one.
      const String debut = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      const String fin = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      const String privilege = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      const String application = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      for (const String* a : {&debut, &fin})
        if (!a->empty() && !TClassBlackListageClientServeur::EstAdresseIpValide(*a))
          throw EConvertError(ParametreSecurite_RS_AdresseIncorrecte, {*a});
      if (!EstNomGenre(privilege)) throw EConvertError(ParametreSecurite_RS_GenreIncorrect, {privilege});
      // A range may leave its application kind empty; an interdiction needs one.
      const bool plage = !debut.empty() || !fin.empty();
      if (!(plage && application.empty()) && !EstNomGenre(application))
        throw EConvertError(ParametreSecurite_RS_GenreIncorrect, {application});
    }
  }
}

void TParametreSecuriteClientServeur::SetParametres(const String& ATexte) {
  if (ATexte.empty()) return;
  // The order matters: a text that fails the check throws before anything is changed, and should
  // the saving throw, FTexte and the blacklist still hold the former settings.
  VerifierTexteParametres(ATexte);
  SauverSection(ATexte, FModePasDeBlacklistage, FModeMachine);
  FTexte = ATexte;
  Appliquer(ATexte);
}

// Expects the initial text or one VerifierTexteParametres has accepted, as nothing is checked or
// reported here.
void TParametreSecuriteClientServeur::Appliquer(const String& ATexte) {
  // The text replaces the former address rules rather than adding to them, so they are cleared
  // before its entries are read.
  if (FBlacklist) FBlacklist->EffacerIP();
  String reste = ATexte;
  TMethodesConversionChaine::DecodeTexte(reste, u";");  // the version, checked
  for (String entree = TMethodesConversionChaine::DecodeTexte(reste, u";"); !entree.empty(); entree = TMethodesConversionChaine::DecodeTexte(reste, u";")) {
    String valeur = entree;
    const String cle = TMethodesConversionChaine::DecodeTexte(valeur, u":");
    if (cle == kEntreeIP) {
      const String debut = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      const String fin = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      const TypeParametreSecuriteClientServeur privilege = GenreDeNom(TMethodesConversionChaine::DecodeTexte(valeur, u":"));
      // An empty application becomes the error kind, which has no effect on a range: only its
      // privilege is passed on.
      const TypeParametreSecuriteClientServeur application = GenreDeNom(TMethodesConversionChaine::DecodeTexte(valeur, u":"));
      if (!FBlacklist) continue;
      // One bound is enough to make the entry a range; with both empty it forbids an application
      // kind to a privilege kind.
      if (!debut.empty() || !fin.empty())
        FBlacklist->AutorisationPlageIP(debut, fin, privilege);
      else
        FBlacklist->InterdictionApplication(privilege, application);
    } else if (cle == kEntreeBooleen) {
      const String nom = TMethodesConversionChaine::DecodeTexte(valeur, u":");
      const bool actif = EntierDecimal(valeur) != 0;
      if (nom == kGererParInterdiction) {
        FGererParInterdiction = actif;
        if (FBlacklist) FBlacklist->GererParInterdiction = actif;
      } else if (nom == kFiltrageDesApplications) {
        FFiltrageDesApplications = actif;
        if (FBlacklist) FBlacklist->FiltrageDesApplications = actif;
      }
    } else if (cle == kEntreeNiveau) {
      FNiveau = EntierDecimal(valeur);
      AppliquerLimitesPresence();
    }
  }
  // Comes after the loop because it reads the members the entries set, so the level and the
  // options may stand in any order in the text.
  AppliquerNiveau();
  // An address made privileged is let in at once, also where a copy of those shut out is kept.
  if (FBlacklist) FBlacklist->ActualiserExclusions();
  AppliquerLimitesPresence();
  ArmerTimer();
}

void TParametreSecuriteClientServeur::AppliquerLimitesPresence() {
  if (!FLimitation) return;
  // Level 1 is not exempt: it allows 1000 requests a second with a delay of 0, against 50 and 30
  // at level 4.
  const TypeNiveau n = ValeursNiveau(FNiveau);
  FLimitation->NombreSignalerPresenceParSecondeMaximum = n.PresenceParSeconde;
  FLimitation->DelaiLimitationPourLesDemandesDePresenceEnSecondes = n.Verrouillage;
}

// Copies the level's values to the blacklist, then adjusts them for the two modes. It reads
// members only, so it can be called again after any change of level, mode or option; the copying
// has to come first, because the mode steps overwrite part of it.
void TParametreSecuriteClientServeur::AppliquerNiveau() {
  if (!FBlacklist) return;
  TClassBlackListageClientServeur& b = *FBlacklist;
  const TypeNiveau n = ValeursNiveau(FNiveau);
  b.DelaiDePermanenceDansLaBlackListe = n.Permanence;
  if (!n.Blacklist) {
    // The delays, exit values and FLimiteMachine keep what they held before; the mode steps below
    // still run on them.
    b.DesactiverLaBlackliste = true;
    b.LeverExclusions();
  } else {
    b.DesactiverLaBlackliste = false;
    b.DelaiSortieBlackList[EntiteIP] = n.DelaiIP;
    b.DelaiSortieBlackList[EntiteMachine] = n.DelaiMachine;
    b.LimiteNombreEnregistrementBlackList = n.MaxEntrees;
    FLimiteMachine = n.LimiteMachine;
    b.ValeurSortieBlacklistage[EntiteIP] = n.ValeurSortie;
    b.ValeurSortieBlacklistage[EntiteMachine] = n.ValeurSortie;
    // A light connection weighs 1 whatever the level, where the level's own penalty would be 5 or
    // 20.
    b.DeclarerEvenement(u"Connexion", false, true, FConnexionLegere ? 1 : n.Penalite, 0);
    b.DeclarerEvenement(u"IdentificationMachine", true, false, n.Penalite, 0);
    b.DeclarerEvenement(u"Identification", true, true, 100, 0);
    b.DeclarerEvenement(u"Authentification", true, true, 100, n.Penalite);
    b.DeclarerEvenement(u"EchangeDonnées", true, true, 500, 0);
  }
  b.BLackListageUniquementParIP = !FModeMachine;
  b.ModePasDeBlacklistage = FModePasDeBlacklistage;
  b.GererParInterdiction = FGererParInterdiction;
  b.FiltrageDesApplications = FFiltrageDesApplications;
  // The modes scale local copies. Scaling FLimiteMachine itself would multiply it again at each
  // call.
  Integer limiteMachine = FLimiteMachine;
  Integer limiteIP;
  if (b.BLackListageUniquementParIP) {
    // By address alone, the machine's values serve for the address: at level 3 its limit is 300
    // and its exit delay 59 seconds, in place of the 1 minute 59 copied above.
    limiteIP = limiteMachine;
    b.DelaiSortieBlackList[EntiteIP] = b.DelaiSortieBlackList[EntiteMachine];
    b.ValeurSortieBlacklistage[EntiteIP] = b.ValeurSortieBlacklistage[EntiteMachine];
  } else {
    // At level 3 an address gets 300 x 10 = 3000.
    limiteIP = Multiplier(limiteMachine, 10);
  }
  if (FModePasDeBlacklistage) {
    // The limits are raised rather than the blacklist switched off: at level 3 a machine goes from
    // 300 to 300000, and an address, with machines told apart, from 3000 to 3000000.
    limiteMachine = Multiplier(limiteMachine, 1000);
    limiteIP = Multiplier(limiteIP, 1000);
  }
  b.LimiteBlackListage[EntiteMachine] = limiteMachine;
  b.LimiteBlackListage[EntiteIP] = limiteIP;
}

void TParametreSecuriteClientServeur::ArmerTimer() {
  FTimerLogActif = FNiveau >= 2 && FNiveau <= 4;
  // Ten minutes at level 4, thirty at the others; at level 1 the interval is set but the timer
  // stays off.
  FIntervalleTimerLog = FNiveau == 4 ? 600000 : 1800000;
  FTimer->SetInterval(FIntervalleTimerLog);
  // The timer runs on the application's loop; without one (a tool, a test) only the state is kept.
  FTimer->SetEnabled(FTimerLogActif && TApplication::Instance() != nullptr);
}

void TParametreSecuriteClientServeur::SetModePasDeBlacklistage(bool AValeur) {
  // Saved with the new value before the member takes it, so a save that throws leaves the mode as
  // it was.
  SauverSection(FTexte, AValeur, FModeMachine);
  FModePasDeBlacklistage = AValeur;
  if (FBlacklist) {
    // Emptied before the new limits are set, so that entries made under the former mode do not
    // carry over.
    FBlacklist->EffacerBlacklist();
    AppliquerNiveau();
  }
}

void TParametreSecuriteClientServeur::SetModeBlacklistageMachine(bool AValeur) {
  SauverSection(FTexte, FModePasDeBlacklistage, AValeur);
  FModeMachine = AValeur;
  // The change also moves the address limit: at level 3, turning machine mode on takes it from 300
  // to 3000.
  if (FBlacklist) {
    FBlacklist->EffacerBlacklist();
    AppliquerNiveau();
  }
}

// ---- the settings file

// The section recreated in the settings document with the three elements (not saved).
void TParametreSecuriteClientServeur::RemplirSection(const String& ATexte, bool APasDeBlacklistage, bool AModeMachine) {
  // The 1 has to stay equal to the version LireParametres compares with, or the section written
  // here would not be read back.
  DomNode section = FParametres->ObtenirSection(kNomSection, 1, true);
  AjouterElementTexte(section, u"TOUSPARAMETRES", ATexte);
  AjouterElementBooleen(section, u"MODEPASDEBLACKLISTAGE", APasDeBlacklistage);
  AjouterElementBooleen(section, u"MODEMACHINE", AModeMachine);
}

void TParametreSecuriteClientServeur::SauverSection(const String& ATexte, bool APasDeBlacklistage, bool AMachine) {
  // Without a settings store nothing is kept, and the callers still go on to apply the change.
  if (!FParametres) return;
  RemplirSection(ATexte, APasDeBlacklistage, AMachine);
  FParametres->Enregistrer();
}

void TParametreSecuriteClientServeur::LireParametres() {
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  const bool trouvee = FParametres && FParametres->ChercherSection(kNomSection, section, depuisModele, version);
  // A section found with another version is not rewritten here; the current settings are applied
  // beside it.
  if (!trouvee || version != 1) {
    // Nothing stored that this version reads: the current settings (those of creation on a fresh
    // install) are the ones in force; a missing section is written with them at the next save.
    if (FParametres && !trouvee) RemplirSection(FTexte, FModePasDeBlacklistage, FModeMachine);
    Appliquer(FTexte);
    return;
  }
  const String texte = LireTexteNoeud(section, u"TOUSPARAMETRES", FTexte);
  const bool pasDeBlacklistage = LireBooleenNoeud(section, u"MODEPASDEBLACKLISTAGE", FModePasDeBlacklistage);
  const bool machine = LireBooleenNoeud(section, u"MODEMACHINE", FModeMachine);
  if (depuisModele) {
    // Copied as read, before the check below, so a text from the model is stored even if it is
    // then refused.
    RemplirSection(texte, pasDeBlacklistage, machine);
    FParametres->Sauvegarder();
  }
  // Both modes are taken even when the text is refused, and before Appliquer, whose last steps
  // read them.
  FModePasDeBlacklistage = pasDeBlacklistage;
  FModeMachine = machine;
  if (FBlacklist) FBlacklist->EffacerBlacklist();
  try {
    // FTexte changes only once the check has passed, so Appliquer gets the new text or the one
    // held before. Errors of another type go on to the caller.
    VerifierTexteParametres(texte);
    FTexte = texte;
  } catch (const EConvertError&) {
    // A stored text that does not hold: the current settings stay, the file is left as it is.
  }
  Appliquer(FTexte);
}

// ---- monitoring and the connection log

String TParametreSecuriteClientServeur::GetInfosSurveillance() {
  const String blacklist = FBlacklist ? FBlacklist->ProduireChainePourAffichageBlackListIP() : String();
  const String saturation =
      FLimitation ? FLimitation->ProduireChainePourAffichageEvenementLimitationDemandeDePresence() : String();
  return u"IPPosteConnecte?" + blacklist + u"?" + u"PosteConnecteIdentifie" + u"?" + u"?" + u"DateHeureSaturation" + u"?" +
         saturation + u"?";
}

String TParametreSecuriteClientServeur::CheminLog(TDateTime ADate) const {
  // One file a day, named by year, month and day; the quotes make the hyphens literal. Joindre
  // adds a slash only where it is needed, so the folders may end with one or not.
  return Joindre(Joindre(Joindre(FDossierApplication, FDossierJournaux), FDossierLog),
                 FormatDateTime(u"yyyy'-'mm'-'dd", ADate) + u".log");
}

// A TDateTime counts days, so taking 1 away gives the same time the day before.
String TParametreSecuriteClientServeur::FichierVeille() { return CheminLog(FHorloge() - 1); }

void TParametreSecuriteClientServeur::EcrireLogConnexions() {
  try {
    // Read once for both the file name and the block's heading, so a block written around midnight
    // cannot show a time of another day than its file's.
    const TDateTime maintenant = FHorloge();
    const String chemin = CheminLog(maintenant);
    TDirectory::CreateDirectory(chemin.substr(0, chemin.rfind(u'/')));
    TFichierPosix fichier;
    if (!fichier.EssayerOuvrir(chemin, TFichierPosix::foAjout)) return;
    // Other writers are kept out while the block is added; a file held by another one loses the tick.
    if (flock(fichier.Descripteur(), LOCK_EX | LOCK_NB) != 0) return;
    std::string texte;
    auto ligne = [&texte](const String& ALigne) { texte += Utf8Encode(ALigne) + "\r\n"; };
    // Tested under the lock, so two writers that both follow it cannot each find the file empty
    // and write the header twice.
    if (fichier.Taille() == 0) {
      // The UTF-8 byte order mark is only valid as the first bytes of a file, so it comes before
      // any line of the header.
      texte = "\xEF\xBB\xBF";
      for (const char* l : kEnteteLog) ligne(Utf8Decode(l));
      ligne(Format(u"Suivi des connexions du %s<BR><BR>", {String()}));
    }
    // Blocks are added one after another, so the page is left without closing BODY and HTML tags.
    ligne(u"<br><hr align=\"left\" width=\"800px\">" + FormatDateTime(u"tt", maintenant) + u"<br>");
    ligne(FLimitation ? FLimitation->ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence() : String());
    ligne(u"<table><tr><td width=440px class=body valign=\"top\">Adresses IP connectées");
    // Ends the cell opened by the line before and opens the second one; both have to stay paired
    // with the closing line below.
    ligne((FBlacklist ? FBlacklist->ProduireChainePourAffichageHTMLBlackListIP() : String()) +
          u"</td><td class=body valign=\"top\">");
    ligne(u"Postes connectés identifiés");
    ligne(u"</td></tr></table>");
    // Placed at the end so that the block follows those already written; the whole block then goes
    // out in one write.
    fichier.Positionner(fichier.Taille());
    fichier.Ecrire(texte);
  } catch (...) {
    // The log never stops the controller: a block that cannot be written is lost.
  }
}
