/*
 * Keeps converters by name and runs those due after a table or after the whole base. Readers first
 * register a translator, then feed it old and new numbers with AjouterTranslation, and later
 * references go through Translater. The dictionary owns the named converters, whereas post-table
 * converters are held by reference under their table class. Both processing loops merge each
 * converter's errors into the caller's result.
 */
#include "store/modele/DictionnaireConvertisseurs.h"

#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/ResourceString.h"
#include "store/tables/AgregationErreurs.h"

RESOURCESTRING(DictionnaireConvertisseurs_RS_ElementIntrouvable, u"Elément introuvable");
RESOURCESTRING(DictionnaireConvertisseurs_RS_CleDupliquee, u"Clé déjà présente : %d");

namespace {
const char16_t* const TexteErreursPostLecture =
    u"---------------------------------------\r\nCONVERTISSEURS TraiterPostLecture";
}

void TTranslateurCardinal::Ajouter(Cardinal AAncienneValeur, Cardinal ANouvelleValeur) {
  // emplace leaves an existing mapping untouched, so the first value survives the exception. After
  // Ajouter(12, 40), Ajouter(12, 41) raises and Traduire(12) still gives 40, while Traduire(13)
  // gives 0.
  if (!FTable.emplace(AAncienneValeur, ANouvelleValeur).second)
    throw EListError(DictionnaireConvertisseurs_RS_CleDupliquee, {AAncienneValeur});
}

Cardinal TTranslateurCardinal::Traduire(Cardinal AAncienneValeur) {
  // 0 stays 0 even if a mapping was added for it.
  if (AAncienneValeur == 0) return 0;
  auto it = FTable.find(AAncienneValeur);
  return it == FTable.end() ? 0 : it->second;
}

TDictionnaireConvertisseurs::~TDictionnaireConvertisseurs() {
  for (auto& [nom, convertisseur] : FDictionnaire) convertisseur->Free();
}

void TDictionnaireConvertisseurs::AjouterConvertisseur(const String& ANom, TObjetInterfacable* AConvertisseur) {
  if (AConvertisseur == nullptr) return;
  if (FDictionnaire.count(ANom) != 0) {
    // The first converter of a name stays; the dictionary owns what it is given.
    AConvertisseur->Free();
    return;
  }
  FDictionnaire.emplace(ANom, AConvertisseur);
  // The list holds names, not pointers, in registration order, which is the order
  // TraiterPostLecture follows.
  if (Supports<IConvertisseurPostLecture>(AConvertisseur->AsIInterface())) FListeConvertisseursPostLecture.Append(ANom);
}

void TDictionnaireConvertisseurs::AjouterTranslateurCardinal(const String& ANom) {
  AjouterConvertisseur(ANom, Creer<TTranslateurCardinal>());
}

TObjetInterfacable* TDictionnaireConvertisseurs::Convertisseur(const String& ANom) const {
  auto it = FDictionnaire.find(ANom);
  return it == FDictionnaire.end() ? nullptr : it->second;
}

TObjetInterfacable* TDictionnaireConvertisseurs::ConvertisseurExistant(const String& ANom) const {
  TObjetInterfacable* c = Convertisseur(ANom);
  if (c == nullptr) throw EListError(DictionnaireConvertisseurs_RS_ElementIntrouvable);
  return c;
}

void TDictionnaireConvertisseurs::AjouterTranslation(const String& ANom, Cardinal AAncienneValeur, Cardinal ANouvelleValeur) {
  // The name must exist, otherwise ConvertisseurExistant raises; a converter of another kind is
  // left alone.
  if (Ref<ITranslateurCardinal> t = Supports<ITranslateurCardinal>(ConvertisseurExistant(ANom)->AsIInterface()))
    t->Ajouter(AAncienneValeur, ANouvelleValeur);
}

Cardinal TDictionnaireConvertisseurs::Translater(const String& ANom, Cardinal AAncienneValeur) {
  Ref<ITranslateurCardinal> t = Supports<ITranslateurCardinal>(ConvertisseurExistant(ANom)->AsIInterface());
  return t ? t->Traduire(AAncienneValeur) : 0;
}

void TDictionnaireConvertisseurs::Supprimer(const String& ANom) {
  auto it = FDictionnaire.find(ANom);
  if (it == FDictionnaire.end()) return;
  TObjetInterfacable* c = it->second;
  // The entry leaves the map before the object is freed, so no lookup can return a freed
  // converter. The name stays in the post-read list, where TraiterPostLecture skips names it
  // cannot resolve.
  FDictionnaire.erase(it);
  c->Free();
}

void TDictionnaireConvertisseurs::AjouterConvertisseurPostTable(TClass AXiClass,
                                                                const Ref<IConvertisseurPostTable>& AConvertisseur) {
  if (AConvertisseur) FConvertisseursPostTable[AXiClass].push_back(AConvertisseur);
}

void TDictionnaireConvertisseurs::TraiterPostLecture(Ref<IErreur>& AErreur) {
  // A copy, so that a converter may register others while it runs; those are not run in this pass.
  const TypeListeString noms = FListeConvertisseursPostLecture;
  for (const String& nom : noms) {
    TObjetInterfacable* c = Convertisseur(nom);
    if (c == nullptr) continue;  // removed since it was registered
    Ref<IConvertisseurPostLecture> p = Supports<IConvertisseurPostLecture>(c->AsIInterface());
    if (!p) continue;
    Ref<IErreur> erreur;
    try {
      p->Traiter(erreur);
    } catch (const Exception& e) {
      // The exception's message replaces whatever the converter had already put in erreur, and the
      // next converters still run.
      erreur = CreerErreur(e.Message());
    }
    AjouterErreurTexte(erreur.get(), AErreur, TexteErreursPostLecture);
  }
}

void TDictionnaireConvertisseurs::TraiterPostTable(TClass AXiClass, Ref<IErreur>& AErreur) {
  auto it = FConvertisseursPostTable.find(AXiClass);
  if (it == FConvertisseursPostTable.end()) return;
  // Copied for the same reason: a converter may add to this class's list during the loop.
  const std::vector<Ref<IConvertisseurPostTable>> convertisseurs = it->second;
  for (const Ref<IConvertisseurPostTable>& c : convertisseurs) {
    Ref<IErreur> erreur;
    try {
      c->Traiter(AXiClass, erreur);
    } catch (const Exception&) {
      if (OptionsLibrairies().VerificationsDeveloppeur) throw;
    }
    AjouterErreurTexte(erreur.get(), AErreur, u"Erreurs");
  }
}
