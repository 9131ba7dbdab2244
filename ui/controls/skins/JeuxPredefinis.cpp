/*
 * Holds the table of predefined colour sets and builds sets from its rows on request. A row joins
 * a pointer to a translatable name with eight shades, and is built either alone, by its place, or
 * with all the others in table order. No built set is kept: each call makes new values and asks
 * for the name's text again. The place of a row is its only link with the enumeration, so the two
 * must stay in step.
 */
#include "ui/controls/skins/JeuxPredefinis.h"

#include "foundation/support/ResourceString.h"

// These texts are what a search by name compares with, and a translation changes them. Code that
// needs one particular set should go by its TJeuPredefini value.
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurGris, u"Souris");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurArdoise, u"Ardoise");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurTomette, u"Tomette");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurOlive, u"Olive");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurCaramel, u"Caramel");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurIris, u"Iris");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurMenthe, u"Menthe");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurGivre, u"Givré");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurViolette, u"Violette");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurChocolat, u"Chocolat");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurNoisette, u"Noisette");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurAmande, u"Amande");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurBonbon, u"Bonbon");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurMauve, u"Mauve");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurBleuet, u"Bleuet");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurMandarine, u"Mandarine");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurPrairie, u"Prairie");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurFraise, u"Fraise");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurChamois, u"Chamois");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurBanquise, u"Banquise");
RESOURCESTRING(KvConstantes_RS_KvConstantesCouleurAzur, u"Azur");

namespace {

// The name is held by pointer, so its text is fetched when a set is built and not fixed when the
// table is initialised.
struct TDefinition {
  const TResourceString* Nom;  // none: "Dauphin"
  // In the field order of TJeuxCouleurs: index 2 is CouleurLegere2 and index 4 is CouleurMoyen1.
  // Blue comes first in each number, so 0xF2F4FF is red FF, green F4, blue F2.
  TColor Nuances[8];
};

// The size follows the last enumerator: jpAzur is 21, hence 22 rows. One row too many does not
// compile, but a missing one would leave a last row of zeros whose null name reads as "Dauphin". A
// new set needs its enumerator and its row at the same place, and a new bound if it comes after
// jpAzur.
const TDefinition KDefinitions[jpAzur + 1] = {
    {&KvConstantes_RS_KvConstantesCouleurGris, {0xF5F5F5, 0xF0F0F0, 0xE5E5E5, 0xC7C7C7, 0xB3B3B3, 0x999999, 0x737373, 0x4D4D4D}},
    {nullptr, {0xFCF9F7, 0xF6F0EC, 0xEDE6E1, 0xE8DDD4, 0xC9BEB1, 0xB6A694, 0x8D7F6E, 0x75644F}},
    {&KvConstantes_RS_KvConstantesCouleurArdoise, {0xFFF0F1, 0xF3E7E8, 0xF2DADC, 0xD6C3C5, 0xBBABAD, 0xA49395, 0x826B6D, 0x604F51}},
    {&KvConstantes_RS_KvConstantesCouleurTomette, {0xF2F4FF, 0xE5E9FF, 0xCED3F2, 0xB8BDE5, 0x8D96D9, 0x606BBF, 0x364199, 0x1D2773}},
    {&KvConstantes_RS_KvConstantesCouleurOlive, {0xE5FFFE, 0xD9FFFE, 0xC2F2F1, 0x8DD9D6, 0x66CCC9, 0x3EB3AF, 0x1C8C89, 0x0A6663}},
    {&KvConstantes_RS_KvConstantesCouleurCaramel, {0xF2F9FF, 0xE5F3FF, 0xCCE7FF, 0x8CC6FF, 0x66B2FF, 0x3D97F2, 0x1369BF, 0x004C99}},
    {&KvConstantes_RS_KvConstantesCouleurIris, {0xFFF4F2, 0xFFE9E5, 0xFADDD9, 0xF2BDB6, 0xF29D91, 0xCC7B70, 0xB35447, 0x8C362A}},
    {&KvConstantes_RS_KvConstantesCouleurMenthe, {0xF5FFF2, 0xEBFFE5, 0xD5F2CE, 0xC1E5B8, 0xA5D998, 0x7ABF69, 0x50993D, 0x327322}},
    {&KvConstantes_RS_KvConstantesCouleurGivre, {0xFFFCF2, 0xFFF9E5, 0xF2EACE, 0xE5DAAC, 0xD9C782, 0xBFAA56, 0x99842E, 0x736017}},
    {&KvConstantes_RS_KvConstantesCouleurViolette, {0xFFF2FA, 0xFFE5F5, 0xF9D8EC, 0xE5B8D4, 0xE5A1CB, 0xCC70A9, 0xB3508D, 0x80265D}},
    {&KvConstantes_RS_KvConstantesCouleurChocolat, {0xF2F8FF, 0xE5F1FF, 0xCEDFF2, 0xA1BDE5, 0x7FA4D7, 0x5682BF, 0x2E5B99, 0x173D73}},
    {&KvConstantes_RS_KvConstantesCouleurNoisette, {0xE5F7FF, 0xDAEBF3, 0xC3DBE5, 0x8FBACC, 0x71AEC8, 0x4B8AA6, 0x1C617E, 0x014664}},
    {&KvConstantes_RS_KvConstantesCouleurAmande, {0xF2FFFB, 0xE7F3EF, 0xCFE5DF, 0xAAD1C6, 0x8CCCB8, 0x63A692, 0x367D68, 0x11644B}},
    {&KvConstantes_RS_KvConstantesCouleurBonbon, {0xF9F2FF, 0xF4E6FF, 0xE0CEF2, 0xD7B2FB, 0xC893FB, 0xAB63F1, 0x852CDE, 0x6600CC}},
    {&KvConstantes_RS_KvConstantesCouleurMauve, {0xFFF2FF, 0xFFE6FF, 0xEFCDEF, 0xDFA1DE, 0xD683D5, 0xBF60BE, 0xA41FA1, 0x870285}},
    {&KvConstantes_RS_KvConstantesCouleurBleuet, {0xFFF6F2, 0xFDEBE4, 0xFCD5C6, 0xFCB89E, 0xFEA380, 0xFB7743, 0xFC4B05, 0x993B00}},
    {&KvConstantes_RS_KvConstantesCouleurMandarine, {0xEDF5FF, 0xE5F1FF, 0xC8DEFC, 0xA1C7FB, 0x80B6FE, 0x4392FD, 0x0266EE, 0x0044CC}},
    {&KvConstantes_RS_KvConstantesCouleurPrairie, {0xE5FFE5, 0xD9FFD9, 0xC8EFC8, 0x8CD88C, 0x6DD06D, 0x36A836, 0x177317, 0x015901}},
    {&KvConstantes_RS_KvConstantesCouleurFraise, {0xF2F2FF, 0xE6E6FF, 0xDADAF2, 0xAAAAF2, 0x9999FA, 0x5555E7, 0x2525CC, 0x080899}},
    {&KvConstantes_RS_KvConstantesCouleurChamois, {0xEEFBFA, 0xE7F3F2, 0xD7EEED, 0xB2D7D6, 0x99CAC8, 0x7CB5B3, 0x619896, 0x517E7C}},
    {&KvConstantes_RS_KvConstantesCouleurBanquise, {0xFFF7E5, 0xF3EBDA, 0xF2E7CE, 0xE3CFA3, 0xE2C17A, 0xE3B44F, 0xB18525, 0xB07902}},
    {&KvConstantes_RS_KvConstantesCouleurAzur, {0xFFF2E6, 0xF3E3D6, 0xF3D8C2, 0xE6C1A1, 0xE6A873, 0xD4853F, 0xD37320, 0xD46300}},
};

TJeuxCouleurs Construire(const TDefinition& D) {
  const TColor* n = D.Nuances;
  // Filled by position, so a field added or moved in TJeuxCouleurs would shift the shades without
  // an error as long as the types agree. For "Olive", n[4] = 0x66CCC9 becomes CouleurMoyen1.
  return TJeuxCouleurs{n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], D.Nom ? D.Nom->Texte() : String(u"Dauphin")};
}

}  // namespace

// The result is unsorted, so a TJeuPredefini value is a valid index into it only until the caller
// reorders it.
std::vector<TJeuxCouleurs> JeuxCouleursPredefinis() {
  std::vector<TJeuxCouleurs> jeux;
  for (const TDefinition& d : KDefinitions) jeux.push_back(Construire(d));
  return jeux;
}

// The index is not checked: AJeu must be one of the declared values. jpOlive, for instance, reads
// row 4.
TJeuxCouleurs JeuCouleursPredefini(TJeuPredefini AJeu) { return Construire(KDefinitions[AJeu]); }
