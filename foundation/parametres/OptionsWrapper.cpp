/*
 * Loads an option set from an XML file beside the executable and applies it over the compiled
 * defaults. Markers registered at static initialisation tell which record fields are options;
 * Initialiser flattens them into a list of names and offsets, which later binding walks. FromFile
 * reads the bytes, parses them into FValeurOptions, tries the sensitive options on scratch copies,
 * and only then calls Valider. Each Bind method works both ways: mode 0 publishes the variable and
 * its default, another mode copies a stored value into the variable. Initialiser has to run before
 * FromFile, since it supplies the set name used in the file name.
 */
#include "foundation/parametres/OptionsWrapper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "foundation/parametres/DeclOption.h"
#include "foundation/parametres/FichierAtomique.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/parametres/SauvegardeurXML.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/ErreurXml.h"
#include "platform/xml/DomDocument.h"

RESOURCESTRING(Options_RS_Question_S,
               u"Voulez-vous lire le fichier xml (%s) d'options alors que le logiciel a été compilé en mode release\r\n"
               u"et que le fichier xml ne contient pas forcément les options de production ?");
RESOURCESTRING(Options_RS_Appliquee_SSS, u"Option appliquée (%s) : %s = %s");
RESOURCESTRING(Options_RS_Refuse_SS, u"Fichier d'options \"%s\" non lu : %s");
RESOURCESTRING(Options_RS_SansReponse, u"le programme, lancé sans argument, n'a pas eu de réponse à sa question");
RESOURCESTRING(Options_RS_SansAffichage, u"le programme, lancé sans argument, n'a pas d'affichage où poser sa question");
RESOURCESTRING(Options_RS_ReponseNon, u"la réponse à la question posée au lancement a été non");
RESOURCESTRING(Options_RS_NonConfiance_S,
               u"il modifie des options de test (%s) et il n'appartient pas à root ou d'autres comptes peuvent y écrire");
RESOURCESTRING(Options_RS_MisDeCote_SSS, u"Fichier d'options \"%s\" illisible (%s) : mis de côté sous \"%s\", les valeurs par défaut s'appliquent");
RESOURCESTRING(Options_RS_PasMisDeCote_SS, u"Fichier d'options \"%s\" illisible (%s) : il n'a pas pu être mis de côté, les valeurs par défaut s'appliquent");
RESOURCESTRING(Options_RS_Ouverture_S, u"ouverture impossible : %s");
RESOURCESTRING(Options_RS_TropGros_D, u"fichier de plus de %d octets");
RESOURCESTRING(Options_RS_EnumHorsLimites_SD, u"Valeur de l'option %s hors limites (%d)");

namespace {

// 1 << 20 is 1,048,576 bytes; a file of exactly that size is still accepted.
constexpr Integer TailleMaxFichierOptions = 1 << 20;

// DECLARE_OPTIONS fills this map from the static initialisers of other source files, whose
// relative order is undefined. The local static guarantees that the map exists at the first
// registration. Map nodes do not move, so a pointer answered by MarqueursOptions survives later
// insertions.
std::map<PTypeInfo, TMarqueursOptions>& Marqueurs() {
  static std::map<PTypeInfo, TMarqueursOptions> marqueurs;
  return marqueurs;
}

TOptionsWrapper::TQuestion& Question() {
  static TOptionsWrapper::TQuestion question;
  return question;
}

String MessageDe(const std::exception& AErreur) {
  // The layer's own exceptions carry their text as a String; for another exception what() is
  // decoded as UTF-8.
  if (auto e = dynamic_cast<const Exception*>(&AErreur)) return e->Message();
  return Utf8Decode(AErreur.what());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Markers

const TDeclOption* TMarqueursOptions::Option(std::u16string_view AChamp) const {
  // The answer points into Options, so it is valid only as long as that vector is not changed.
  for (const TDeclOption& o : Options)
    if (AChamp == o.Champ) return &o;
  return nullptr;
}

bool EnregistrerMarqueursOptions(PTypeInfo AType, TMarqueursOptions AMarqueurs) {
  // Registering a type again replaces its former markers. The constant true exists only to
  // initialise the static bool of DECLARE_OPTIONS, which is what makes the call run.
  Marqueurs()[AType] = std::move(AMarqueurs);
  return true;
}

const TMarqueursOptions* MarqueursOptions(PTypeInfo AType) {
  auto it = Marqueurs().find(AType);
  return it == Marqueurs().end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// TOptionsWrapper

TOptionsWrapper::TOptionsWrapper() = default;
TOptionsWrapper::~TOptionsWrapper() = default;

void TOptionsWrapper::DefinirQuestion(TQuestion AQuestion) { Question() = std::move(AQuestion); }

// The answer follows NDEBUG, the macro that also disables assert; a build that defines it makes
// FromFile check the sensitive options against the file's owner and mode.
bool TOptionsWrapper::EstVersionDebug() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// Examines the open descriptor, not the path, so the answer still holds for the bytes read if the
// name is given to another file meanwhile. A root file with mode 0644 passes, one with 0664 does
// not because the group may write, and a failing fstat counts as a refusal.
bool TOptionsWrapper::FichierDeConfiance(int ADescripteur) {
  struct stat st {};
  if (fstat(ADescripteur, &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

void TOptionsWrapper::Decrire(const String& APath, const String& ADescription, const String& AStrDuType, PTypeInfo AType) {
  TAutreInfo info;
  info.Description = ADescription;
  info.StrDuType = AStrDuType;
  // Plain types pass a null type, and a set has another kind, so only enumerations get a first
  // value and a list of names.
  if (AType && AType->Kind == tkEnumeration) {
    info.MinEnum = static_cast<Integer>(AType->Min);
    info.ListeEnum = AType->NomsValeurs;
  }
  FAutresInfos[APath] = std::move(info);
}

void TOptionsWrapper::JournaliserApplication(const String& APath, const String& AValeur) {
  // OptionsSensiblesModifiees clears this flag during its trial read, otherwise an option would be
  // reported as applied when only a scratch copy had received it.
  if (!FJournaliser) return;
  JournaliserParametres(Format(Options_RS_Appliquee_SSS.Texte(), {FNomOptions, APath, AValeur}));
}

template <class T>
void TOptionsWrapper::LierValeur(const String& APath, T& AVariable, Integer AMode, const String& ADescription,
                                 T ADefaut, const char16_t* AType, String (*ATexte)(const T&)) {
  // Mode 0 publishes the current value, the default and the description under the same path. In
  // another mode an option missing from the stored values leaves the variable as it was and writes
  // no line.
  if (AMode == 0) {
    FValeurOptions.Lier(APath, AVariable, TProprietes::sEcrire);
    FValeursParDefaut.Lier(APath, ADefaut, TProprietes::sEcrire);
    Decrire(APath, ADescription, AType, nullptr);
  } else if (FValeurOptions.ProprieteExiste(APath)) {
    FValeurOptions.Lier(APath, AVariable, TProprietes::sLire);
    JournaliserApplication(APath, ATexte(AVariable));
  }
}

void TOptionsWrapper::Bind(const String& APath, Integer& AVariable, Integer AMode, const String& ADescription,
                           Integer ADefaut) {
  LierValeur<Integer>(APath, AVariable, AMode, ADescription, ADefaut, u"Integer",
                      [](const Integer& v) { return IntToStr(v); });
}

void TOptionsWrapper::Bind(const String& APath, Cardinal& AVariable, Integer AMode, const String& ADescription,
                           Cardinal ADefaut) {
  LierValeur<Cardinal>(APath, AVariable, AMode, ADescription, ADefaut, u"Cardinal",
                       [](const Cardinal& v) { return UIntToStr(v); });
}

void TOptionsWrapper::Bind(const String& APath, TDateTime& AVariable, Integer AMode, const String& ADescription,
                           TDateTime ADefaut) {
  LierValeur<TDateTime>(APath, AVariable, AMode, ADescription, ADefaut, u"TDateTime",
                        [](const TDateTime& v) { return ReelVersTexteXml(v); });
}

void TOptionsWrapper::Bind(const String& APath, String& AVariable, Integer AMode, const String& ADescription,
                           const String& ADefaut) {
  // The quotes make an empty value or trailing spaces visible in the journal.
  LierValeur<String>(APath, AVariable, AMode, ADescription, ADefaut, u"String",
                     [](const String& v) { return String(u"\"" + v + u"\""); });
}

void TOptionsWrapper::Bind(const String& APath, bool& AVariable, Integer AMode, const String& ADescription, bool ADefaut) {
  LierValeur<bool>(APath, AVariable, AMode, ADescription, ADefaut, u"Boolean",
                   [](const bool& v) { return String(v ? u"True" : u"False"); });
}

void TOptionsWrapper::BindEnum(const String& APath, Byte& AVariable, Integer AMode, const String& ADescription,
                               Byte ADefaut, PTypeInfo AType) {
  if (AMode == 0) {
    FValeurOptions.LierEnum(APath, AVariable, TProprietes::sEcrire);
    FValeursParDefaut.LierEnum(APath, ADefaut, TProprietes::sEcrire);
    Decrire(APath, ADescription, AType->Nom, AType);
  } else if (FValeurOptions.ProprieteExiste(APath)) {
    // An enumeration never holds a value past its last one.
    const Integer stocke = FValeurOptions.GetAvecException(APath).AsInteger();
    // The test is made on the Integer, before narrowing: 256 cast to a Byte would become 0 and
    // pass for a valid value. The exception leaves the variable untouched and, when raised inside
    // FromFile, causes the file to be set aside.
    if (stocke < AType->Min || stocke > AType->Max) throw EExceptionPropriete(Options_RS_EnumHorsLimites_SD, {APath, stocke});
    AVariable = static_cast<Byte>(stocke);
    JournaliserApplication(APath, AType->NomValeur(AVariable));
  }
}

void TOptionsWrapper::BindSet(const String& APath, void* AVariable, Integer AMode, const String& ADescription,
                              const void* ADefaut, PTypeInfo AType, Integer ATaille) {
  if (AMode == 0) {
    FValeurOptions.LierSet(APath, AVariable, TProprietes::sEcrire, ATaille);
    FValeursParDefaut.AjouterSet(APath, ADefaut, ATaille);
    Decrire(APath, ADescription, AType->Nom, AType);
  } else if (FValeurOptions.ProprieteExiste(APath)) {
    // The set is read into a local buffer and masked there, so the variable never holds an element
    // outside its type.
    TypeByteSet lu{};
    FValeurOptions.GetSet(APath, lu.data(), ATaille);
    // Elements outside the set's range are dropped: the bits before its first element and past
    // its last one stay clear.
    const Int64 premier = AType->Min % 8;
    // Storage starts at the byte holding the first element, so bit numbers are relative to that
    // byte. For a set of 10..13, premier is 10 % 8 = 2 and dernier is 13 - 8 = 5: bits 2 to 5 are
    // kept, and 0, 1, 6 and 7 are cleared.
    const Int64 dernier = AType->Max - (AType->Min / 8) * 8;
    for (Int64 bit = 0; bit < Int64(ATaille) * 8; ++bit)
      if (bit < premier || bit > dernier) lu[bit / 8] &= static_cast<Byte>(~(1u << (bit % 8)));
    std::memcpy(AVariable, lu.data(), static_cast<std::size_t>(ATaille));
    JournaliserApplication(APath, ValeurVersTexte(AType, AVariable));
  }
}

Integer TOptionsWrapper::NbOptions() const {
  Integer n = 0;
  // Counts the values present in FValeurOptions, not the options declared by the type.
  for (auto e = FValeurOptions.GetEnumerator(); e.MoveNext();) ++n;
  return n;
}

String TOptionsWrapper::FichierSauvegarde() const {
  String dossier = DossierExecutable();
  for (const char16_t* plateforme : {u"/Win32/", u"/Win64/"}) {
    std::u16string_view p(plateforme);
    // The cut keeps the leading slash of the suffix: "/opt/app/Win64/" has 15 characters, and 15 -
    // 7 + 1 = 9 leaves "/opt/app/". The file name is appended directly, so the folder has to end
    // with a slash.
    if (dossier.size() > p.size() && std::u16string_view(dossier).substr(dossier.size() - p.size()) == p)
      dossier.resize(dossier.size() - p.size() + 1);
  }
  return dossier + FNomOptions + u"_" + NomExecutableSansExtension() + u"_POD.xml";
}

void TOptionsWrapper::FromFile() {
  const String chemin = FichierSauvegarde();
  const std::string c = Utf8Encode(chemin);
  struct stat st {};
  // Having no option file is an ordinary case: nothing is journaled and the current values stay.
  if (stat(c.c_str(), &st) != 0) return;
  if (NombreArgumentsLigneCommande() == 0) {
    const String question = Format(Options_RS_Question_S.Texte(), {ClassName()});
    const std::optional<bool> reponse = Question() ? Question()(question) : std::optional<bool>();
    // Only an explicit yes goes on. A missing question, an empty answer (no display) and a no each
    // stop here with their own reason in the journal, and the file stays in place. A program
    // started with arguments skips the question.
    if (reponse != true) {
      const String raison = !Question() ? Options_RS_SansReponse.Texte()
                            : reponse.has_value() ? Options_RS_ReponseNon.Texte()
                                                  : Options_RS_SansAffichage.Texte();
      JournaliserParametres(Format(Options_RS_Refuse_SS.Texte(), {chemin, raison}));
      return;
    }
  }
  try {
    // Read once through one descriptor: the owner checked is the owner of the bytes read.
    int fd = open(c.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(Options_RS_Ouverture_S, {SysErrorMessage(errno)});
    std::string octets;
    bool confiance = false;
    // The inner try exists to close the descriptor on failure before the outer handler deals with
    // the file.
    try {
      struct stat fst {};
      if (fstat(fd, &fst) != 0) throw EFOpenError(Options_RS_Ouverture_S, {SysErrorMessage(errno)});
      if (fst.st_size > TailleMaxFichierOptions) throw EReadError(Options_RS_TropGros_D, {TailleMaxFichierOptions});
      confiance = FichierDeConfiance(fd);
      char tampon[8192];
      for (;;) {
        ssize_t n = read(fd, tampon, sizeof tampon);
        // A read interrupted by a signal has lost nothing and is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError(Options_RS_Ouverture_S, {SysErrorMessage(errno)});
        if (n == 0) break;
        octets.append(tampon, static_cast<std::size_t>(n));
        // The size is checked again while reading because the file can grow after fstat, or report
        // a size smaller than what it delivers.
        if (octets.size() > static_cast<std::size_t>(TailleMaxFichierOptions))
          throw EReadError(Options_RS_TropGros_D, {TailleMaxFichierOptions});
      }
    } catch (...) {
      close(fd);
      throw;
    }
    close(fd);

    DomDocument doc = DomDocument::Create();
    if (!doc.loadBytes(octets)) LeverErreurXml(doc.parseError());
    DomNode racine = doc.documentElement();
    if (!racine) LeverErreurXml(doc.parseError());
    TSauvegardeurXML::LireXML(FValeurOptions, racine);

    // This check has to precede Valider, so that a refusal returns without calling it. One changed
    // sensitive option refuses the whole file, ordinary options included. The file is readable, so
    // it is not set aside.
    std::vector<String> sensibles = OptionsSensiblesModifiees();
    if (!sensibles.empty() && !EstVersionDebug() && !confiance) {
      String liste;
      for (const String& s : sensibles) liste += (liste.empty() ? u"" : u", ") + s;
      JournaliserParametres(Format(Options_RS_Refuse_SS.Texte(), {chemin, Format(Options_RS_NonConfiance_S.Texte(), {liste})}));
      return;
    }
    Valider();
  } catch (const std::exception& e) {
    // Open, read, XML and range errors all end here instead of reaching the caller. Once renamed,
    // the file is no longer found at the next start; if the rename fails, it stays and will be met
    // again. Either way the line also goes to the error journal.
    const String cible = MettreFichierDeCote(chemin);
    if (cible.empty()) {
      JournaliserErreurParametres(Format(Options_RS_PasMisDeCote_SS.Texte(), {chemin, MessageDe(e)}));
    } else {
      JournaliserErreurParametres(Format(Options_RS_MisDeCote_SSS.Texte(), {chemin, MessageDe(e), cible}));
    }
  }
}

void TOptionsWrapper::DeleteFile() { unlink(Utf8Encode(FichierSauvegarde()).c_str()); }

void TOptionsWrapper::ChargerDepuisFichier(TClass AClasse) {
  // The instance lives only for this call. A class that does not derive from TOptionsWrapper is
  // created and freed without further effect.
  std::unique_ptr<TObject> objet(AClasse->CreerInstance(false));
  if (auto wrapper = dynamic_cast<TOptionsWrapper*>(objet.get())) wrapper->FromFile();
}

// ---------------------------------------------------------------------------------------------
// TOptionsWrapperRTTIBase

void TOptionsWrapperRTTIBase::Initialiser(PTypeInfo AType, void* AAddrGlobale, const void* AOptionsDef) {
  // Only the addresses of the two records are kept, so both must outlive this object and have the
  // layout of AType.
  FType = AType;
  FAddrGlobale = static_cast<Byte*>(AAddrGlobale);
  FOptionsDef = static_cast<const Byte*>(AOptionsDef);
  // Without a declared set name, FNomOptions keeps the value it already had.
  if (const TMarqueursOptions* m = MarqueursOptions(AType); m && m->NomOptions) FNomOptions = m->NomOptions;
  // Clearing first keeps a second call from listing each option twice.
  FOpts.clear();
  Parcourir(AType, String(), 0);
}

void TOptionsWrapperRTTIBase::Parcourir(PTypeInfo AType, const String& APrefixe, Integer AOffset) {
  const TMarqueursOptions* marqueurs = MarqueursOptions(AType);
  for (const TChampDecl& champ : AType->Champs) {
    PTypeInfo type = champ.Type();
    const TDeclOption* option = marqueurs ? marqueurs->Option(champ.Nom) : nullptr;
    // The marker is tested before the kind: a marked field becomes one option, while an unmarked
    // record is entered even if its type has no markers itself. Names and offsets add up on the
    // way down: a field VerifIndexes at offset 4 in a record Xi at offset 16 gives
    // "Xi.VerifIndexes" at 20. Other unmarked fields are skipped.
    if (option) {
      FOpts.push_back({APrefixe + champ.Nom, option->Description, AOffset + champ.Offset,
                       type->Kind == tkSet ? type->NbOctetsEnsemble() : type->Taille, type, option->Sensible});
    } else if (type->Kind == tkRecord) {
      Parcourir(type, APrefixe + champ.Nom + u".", AOffset + champ.Offset);
    }
  }
}

// Selects the Bind overload from the run-time type; the casts are valid only because AVariable and
// ADefaut point to real objects of that type. Enumerations are limited to one byte since BindEnum
// writes through a Byte, and any double of the right size is handled as a TDateTime.
void TOptionsWrapperRTTIBase::Lier(const TypeInfoOpt& AOpt, Byte* AVariable, const Byte* ADefaut, Integer AMode) {
  PTypeInfo t = AOpt.TypeInf;
  if (t == TypeInfo<bool>()) {
    Bind(AOpt.Name, *reinterpret_cast<bool*>(AVariable), AMode, AOpt.Descr, *reinterpret_cast<const bool*>(ADefaut));
  } else if (t == TypeInfo<Cardinal>()) {
    Bind(AOpt.Name, *reinterpret_cast<Cardinal*>(AVariable), AMode, AOpt.Descr, *reinterpret_cast<const Cardinal*>(ADefaut));
  } else if (t == TypeInfo<Integer>()) {
    Bind(AOpt.Name, *reinterpret_cast<Integer*>(AVariable), AMode, AOpt.Descr, *reinterpret_cast<const Integer*>(ADefaut));
  } else if (t == TypeInfo<String>()) {
    Bind(AOpt.Name, *reinterpret_cast<String*>(AVariable), AMode, AOpt.Descr, *reinterpret_cast<const String*>(ADefaut));
  } else if (t->Kind == tkEnumeration && t->Taille == 1) {
    BindEnum(AOpt.Name, *AVariable, AMode, AOpt.Descr, *ADefaut, t);
  } else if (t->Kind == tkSet) {
    BindSet(AOpt.Name, AVariable, AMode, AOpt.Descr, ADefaut, t, AOpt.Taille);
  } else if (t->Kind == tkFloat && t->FloatType == ftDouble && t->Taille == sizeof(TDateTime)) {
    Bind(AOpt.Name, *reinterpret_cast<TDateTime*>(AVariable), AMode, AOpt.Descr, *reinterpret_cast<const TDateTime*>(ADefaut));
  }
  // Other types are not options.
}

void TOptionsWrapperRTTIBase::BindOptions(Integer AMode) {
  // The same offset serves the live record and the default record.
  for (const TypeInfoOpt& opt : FOpts) Lier(opt, FAddrGlobale + opt.Offset, FOptionsDef + opt.Offset, AMode);
}

std::vector<String> TOptionsWrapperRTTIBase::OptionsSensiblesModifiees() {
  std::vector<String> modifiees;
  for (const TypeInfoOpt& opt : FOpts) {
    // An option absent from the stored values cannot change anything, so only those present are
    // tried.
    if (!opt.Sensible || !FValeurOptions.ProprieteExiste(opt.Name)) continue;
    // Read into a scratch copy of the default and compare.
    PTypeInfo t = opt.TypeInf;
    // Rounding up to whole max_align_t elements gives storage aligned for any ordinary type. If
    // that element takes 32 bytes, a 4-byte type needs (4 + 31) / 32 = 1 element.
    std::vector<std::max_align_t> memoire((static_cast<std::size_t>(t->Taille) + sizeof(std::max_align_t) - 1) /
                                          sizeof(std::max_align_t));
    Byte* copie = reinterpret_cast<Byte*>(memoire.data());
    // The raw memory must hold a valid object before Copier assigns to it, which matters for a
    // String. Each way out below calls Finaliser once to release it.
    t->Initialiser(copie);
    t->Copier(copie, FOptionsDef + opt.Offset);
    bool differe = false;
    FJournaliser = false;
    try {
      // Any mode other than 0 reads the stored value. The target is the scratch copy, so the live
      // option is not touched, and an out-of-range enumeration raises here before anything is
      // applied.
      Lier(opt, copie, FOptionsDef + opt.Offset, 2);
      FJournaliser = true;
      // A String is compared by content because its bytes can differ for equal texts; the other
      // types are compared byte by byte. The reference is the compiled default, so a file that
      // merely repeats the default of a sensitive option does not count as changing it.
      differe = t == TypeInfo<String>() ? *reinterpret_cast<String*>(copie) != *reinterpret_cast<const String*>(FOptionsDef + opt.Offset)
                                        : std::memcmp(copie, FOptionsDef + opt.Offset, static_cast<std::size_t>(opt.Taille)) != 0;
    } catch (...) {
      FJournaliser = true;
      t->Finaliser(copie);
      throw;
    }
    t->Finaliser(copie);
    if (differe) modifiees.push_back(opt.Name);
  }
  return modifiees;
}
