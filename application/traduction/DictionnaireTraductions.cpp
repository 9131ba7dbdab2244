/*
 * Builds the table of translations from a module's CHAINES section and the program's maps, answers
 * lookups in it, and passes the translated texts to the program's resource strings. A change of
 * module takes two steps: the new table is prepared beside the one in use, then swapped in and
 * installed. One lock guards the tables and the module handles. It is not recursive, so a method
 * that calls another locking method must not hold it at that moment.
 */
#include "application/traduction/DictionnaireTraductions.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "application/traduction/CarteRessources.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ChangementDeLangue_RS_ChaineDupliquee, u"Chaîne de ressource dupliquée ");
// The locale the language module is written for (each module states its own).
RESOURCESTRING(ChangementDeLangue_RS_LocaleModuleDeRessources, u"fr-FR");

namespace {

// The program's string of that name, the letter case ignored as the table does.
const TResourceString* ChaineDuProgramme(const String& ANom) {
  // The exact name is tried first; the walk through all strings is left for names that differ in
  // case or that the program does not have.
  if (const TResourceString* rs = ChercherChaineRessource(ANom)) return rs;
  for (const TResourceString* rs : ListeChainesRessources())
    if (SameText(rs->Nom(), ANom)) return rs;
  return nullptr;
}

}  // namespace

TTraduction* TTableTraductions::ParCle(std::u16string_view ACle) const {
  const auto trouvee = [this](std::u16string_view ACleMinuscule) {
    const auto it = FParCle.find(ACleMinuscule);
    return it == FParCle.end() ? nullptr : it->second.get();
  };
  // Resource names are ASCII: lower-cased on the stack as LowerCase does ASCII (root locale);
  // other names through LowerCase.
  char16_t minuscules[128];
  // Ajouter stores its keys through LowerCase, so both paths must give the same result as it does.
  // Names over 128 characters would not fit the buffer and take the general path.
  if (ACle.size() > std::size(minuscules) || !std::all_of(ACle.begin(), ACle.end(), [](char16_t c) { return c < 0x80; }))
    return trouvee(LowerCase(ACle));
  for (std::size_t i = 0; i < ACle.size(); ++i)
    minuscules[i] = ACle[i] >= u'A' && ACle[i] <= u'Z' ? char16_t(ACle[i] + (u'a' - u'A')) : ACle[i];
  return trouvee(std::u16string_view(minuscules, ACle.size()));
}

TTraduction* TTableTraductions::ParIdRessource(Integer AId, THandleModule AModule) const {
  return FParId.Chercher(AId, AModule);
}

bool TTableTraductions::Ajouter(TTraduction ATraduction) {
  // Taken before the translation is moved from. The key is a separate copy, so Cle keeps its
  // original case.
  String cle = LowerCase(ATraduction.Cle);
  if (FParCle.count(cle) != 0) return false;
  auto t = std::make_unique<TTraduction>(std::move(ATraduction));
  // Texts read from a module come with 0 and 0 and are not indexed: they would all fall under the
  // same pair. AffecterIdRessource files them once a map names them.
  if (t->IdRessource != 0 || t->Module != 0) FParId.Affecter(t->IdRessource, t->Module, t.get());
  FParCle.emplace(std::move(cle), std::move(t));
  return true;
}

void TTableTraductions::AffecterIdRessource(TTraduction& ATraduction, Integer AId, THandleModule AModule) {
  ATraduction.IdRessource = AId;
  ATraduction.Module = AModule;
  // The index holds a bare pointer, so ATraduction must be an element of this table. Its address
  // is stable, because the table stores each translation behind its own unique_ptr.
  FParId.Affecter(AId, AModule, &ATraduction);
}

void TTableTraductions::PourChaque(const std::function<void(TTraduction&)>& AAction) {
  // The order is that of a hash table, so unspecified. The action may change a translation but
  // must not add one while the loop runs.
  for (auto& [cle, t] : FParCle) AAction(*t);
}

std::unique_ptr<TTableTraductions> TDictionnaireTraductions::Construire(const std::string& AChaines,
                                                                        const std::vector<TCarteModule>& ACartes) {
  auto table = std::make_unique<TTableTraductions>();
  // The module's texts go in before the maps, so they win: a map then only adds the identifier to
  // a name already present. A name repeated in the section keeps its first text.
  LireChaines(AChaines, [&](const String& ANom, const String& AValeur) { table->Ajouter({ANom, 0, 0, AValeur}); });
  for (const TCarteModule& carte : ACartes) {
    LireCarteRessources(carte.Texte, [&](const String& ANom, Integer AId, const std::function<String()>& AValeur) {
      if (TTraduction* t = table->ParCle(ANom)) {
        // An identifier already set means a map has defined the name before, be it this map or an
        // earlier one in the list.
        if (t->IdRessource != 0) throw Exception(String(ChangementDeLangue_RS_ChaineDupliquee) + ANom);
        table->AffecterIdRessource(*t, AId, carte.Module);
        return;
      }
      // Reached only for names the module does not translate, whose value is the map's own text.
      // An empty one is left out, so a lookup finds nothing and its caller can fall back.
      String valeur = AValeur();
      if (!valeur.empty()) table->Ajouter({ANom, AId, carte.Module, std::move(valeur)});
    });
  }
  // A translation must keep the placeholders of the built-in text: otherwise the built-in text
  // stands, and an empty translation reads as the built-in text too.
  table->PourChaque([](TTraduction& t) {
    const TResourceString* rs = ChaineDuProgramme(t.Cle);
    // Names the program does not know keep their text unchecked, having no built-in text to
    // compare with.
    if (rs == nullptr) return;
    if (t.Valeur.empty() || ParametresFormat(rs->Original()) != ParametresFormat(t.Valeur)) t.Valeur = rs->Original();
  });
  return table;
}

TDictionnaireTraductions::TDictionnaireTraductions(const TModuleDeRessources* AModule, std::vector<TCarteModule> ACartes)
    : FCartes(std::move(ACartes)) {
  FModule = AModule != nullptr ? AModule->Handle() : HandleProgramme;
  // Without a module the section is empty, and the table comes from the maps alone. FCartes is
  // kept because each later module is joined to the same maps.
  FTraductions = Construire(AModule != nullptr ? AModule->Section("CHAINES") : std::string(), FCartes);
}

TDictionnaireTraductions::~TDictionnaireTraductions() = default;

String TDictionnaireTraductions::TraductionDeCle(std::u16string_view ACle) {
  std::lock_guard<std::mutex> v(FSectionCritique);
  const TTraduction* t = FTraductions->ParCle(ACle);
  // Returned as a copy made under the lock, since a change of module may destroy the table right
  // after.
  return t != nullptr ? t->Valeur : String();
}

String TDictionnaireTraductions::TraductionDeRessource(Integer AId, THandleModule AModule) {
  std::lock_guard<std::mutex> v(FSectionCritique);
  const TTraduction* t = FTraductions->ParIdRessource(AId, AModule);
  return t != nullptr ? t->Valeur : String();
}

void TDictionnaireTraductions::PersonnaliserTraductions(const std::function<void(String&)>& APersonnaliser) {
  std::lock_guard<std::mutex> v(FSectionCritique);
  // The callback runs under the lock, so calling the dictionary from it would deadlock. The
  // rewritten values reach the program's resource strings only with the next Installer, and a
  // change of module replaces them.
  FTraductions->PourChaque([&](TTraduction& t) { APersonnaliser(t.Valeur); });
}

bool TDictionnaireTraductions::ModuleDeRessourcesValide() {
  // Each call here takes and releases the lock by itself, so this method must not hold it.
  if (Module() == HandleProgramme) return false;
  return !TraductionDeRessource(65535, HandleProgramme).empty() &&
         !TraductionDeCle(ChangementDeLangue_RS_LocaleModuleDeRessources.Nom()).empty();
}

THandleModule TDictionnaireTraductions::Module() {
  std::lock_guard<std::mutex> v(FSectionCritique);
  return FModule;
}

void TDictionnaireTraductions::Installer() {
  std::lock_guard<std::mutex> v(FSectionCritique);
  // Cleared first, so that a string the previous module translated and this one does not goes back
  // to its built-in text.
  EffacerTraductions();
  FTraductions->PourChaque([](TTraduction& t) {
    const TResourceString* rs = ChaineDuProgramme(t.Cle);
    // Only texts that differ are passed on. The program's own spelling of the name is used, as the
    // table may hold it in another letter case.
    if (rs != nullptr && t.Valeur != rs->Original()) DefinirTraduction(rs->Nom(), t.Valeur);
  });
}

bool TDictionnaireTraductions::AvantChangementDeModule(const TModuleDeRessources& AModule) {
  const std::string chaines = AModule.Section("CHAINES");
  auto table = std::make_unique<TTableTraductions>();
  LireChaines(chaines, [&](const String& ANom, const String& AValeur) { table->Ajouter({ANom, 0, 0, AValeur}); });
  // Counted on the section alone: Construire adds the maps' texts, which would hide a module
  // without any string.
  if (table->Nombre() == 0) return false;
  try {
    // Built before the lock is taken, so lookups go on meanwhile. FCartes can be read without it,
    // as nothing changes it after construction. A duplicated name throws and so refuses the
    // module, leaving the table in use untouched.
    table = Construire(chaines, FCartes);
  } catch (const std::exception&) {
    return false;
  }
  std::lock_guard<std::mutex> v(FSectionCritique);
  FNouvellesTraductions = std::move(table);
  FNouveauModule = AModule.Handle();
  return true;
}

void TDictionnaireTraductions::ApresChangementDeModule(const TModuleDeRessources& AModule) {
  {
    std::lock_guard<std::mutex> v(FSectionCritique);
    // Switches only to the module that was prepared. The move below empties the prepared table, so
    // a second call does nothing.
    if (!FNouvellesTraductions || FNouveauModule != AModule.Handle()) return;
    FTraductions = std::move(FNouvellesTraductions);
    FModule = FNouveauModule;
    FNouveauModule = 0;
  }
  // Outside the block above because Installer takes the same lock.
  Installer();
}

std::vector<TCarteModule> TDictionnaireTraductions::CartesDuProgramme(const String& ANomFichierDrc) {
  std::vector<TCarteModule> cartes;
  if (!ANomFichierDrc.empty()) {
    std::ifstream f(Utf8Encode(ANomFichierDrc), std::ios::binary);
    // A file that cannot be opened is skipped, and the built-in map alone is used.
    if (f) {
      std::ostringstream o;
      o << f.rdbuf();
      cartes.push_back({AnsiDecode(o.str(), 1252), HandleProgramme});
    }
  }
  cartes.push_back({TexteCarteRessources(), HandleProgramme});
  return cartes;
}
