/*
 * Builds a small importer and the view that describes its table, for tests of the preview. The
 * view keeps the two "mandatory" choices and, when its tables are declared, registers a maker that
 * passes them on to CreerImportApercu. Descriptions and importer meet through the field names
 * alone, so a name changed on one side must be changed on the other.
 */
#include "tests/import/VueEssai.h"

#include "foundation/support/ResourceString.h"

RESOURCESTRING(VueEssai_RS_Identification, u"Identification");
RESOURCESTRING(VueEssai_RS_CodeA, u"Code A");
RESOURCESTRING(VueEssai_RS_CodeB, u"Code B");
RESOURCESTRING(VueEssai_RS_Nom, u"Nom");
RESOURCESTRING(VueEssai_RS_NomBis, u"Nom bis");
RESOURCESTRING(VueEssai_RS_Tel, u"Téléphone");
RESOURCESTRING(VueEssai_RS_Code, u"Code");
RESOURCESTRING(VueEssai_RS_Prenom, u"Prénom");
RESOURCESTRING(VueEssai_RS_Cache, u"Caché");
RESOURCESTRING(VueEssai_RS_Inconnu, u"Inconnu");
RESOURCESTRING(VueEssai_RS_CategorieA, u"A");
RESOURCESTRING(VueEssai_RS_CategorieB, u"B");

namespace {

class TVueEssai : public TViewImportBase {
 public:
  TVueEssai(bool APrenomObligatoire, bool AIdentObligatoire)
      : TViewImportBase(nullptr), FPrenomObligatoire(APrenomObligatoire), FIdentObligatoire(AIdentObligatoire) {}

 protected:
  void DeclarerTables() override {
    // The flags are copied into locals so that the maker captures plain values and not the view,
    // and can be called without depending on the view's lifetime.
    const bool prenom = FPrenomObligatoire, ident = FIdentObligatoire;
    // The list is irregular on purpose of coverage: "Nom" is described twice under two headings,
    // "Inconnu" names no field that CreerImportApercu declares, and "C" has no heading string.
    AjouterDescriptionTable(u"UTILISATEURS", u"Utilisateurs", u"utilisateurs.txt",
                            {{u"IDENT", &VueEssai_RS_Identification, 0},
                             {u"A", &VueEssai_RS_CodeA, 10},
                             {u"B", &VueEssai_RS_CodeB, 10},
                             {u"Nom", &VueEssai_RS_Nom, 20},
                             {u"Nom", &VueEssai_RS_NomBis, 5},
                             {u"Tel", &VueEssai_RS_Tel, 12},
                             {u"Code", &VueEssai_RS_Code, 5},
                             {u"Prenom", &VueEssai_RS_Prenom, 20},
                             {u"Cache", &VueEssai_RS_Cache, 0},
                             {u"Inconnu", &VueEssai_RS_Inconnu, 5},
                             {u"C", nullptr, 5}},
                            [prenom, ident](TBaseXi*) -> std::unique_ptr<TImport> { return CreerImportApercu(prenom, ident); });
    AjouterCategorie(u"Nom", VueEssai_RS_CategorieA);
    AjouterCategorie(u"Nom", VueEssai_RS_CategorieB);
    // A second table with no column described and an empty file name, beside the full one.
    AjouterDescriptionTable(u"AUTRES", u"Autres", u"", {}, [](TBaseXi*) -> std::unique_ptr<TImport> { return ImportColonnes(1); });
  }

 private:
  bool FPrenomObligatoire, FIdentObligatoire;
};

}  // namespace

std::unique_ptr<TImportEssai> CreerImportApercu(bool APrenomObligatoire, bool AIdentObligatoire) {
  return CreerImport<TImportEssai>([=](TImportEssai& i) {
    i.Declarer(GroupeUnParmi(AIdentObligatoire));
    i.Declarer(ChampTexte(u"Nom", true));
    i.Declarer(std::make_unique<TChampImportTelephone>(u"Tel", false));
    // The field is held in a local to set its length limit first: once moved into the importer,
    // the pointer is null.
    auto code = ChampTexte(u"Code", false);
    code->FLongueurMax = 5;
    i.Declarer(std::move(code));
    i.Declarer(ChampTexte(u"Prenom", APrenomObligatoire));
    i.Declarer(ChampTexte(u"Cache", false));
  });
}

std::unique_ptr<TViewImportBase> CreerVueEssai(bool APrenomObligatoire, bool AIdentObligatoire) {
  return std::unique_ptr<TViewImportBase>(Creer<TVueEssai>(APrenomObligatoire, AIdentObligatoire));
}
