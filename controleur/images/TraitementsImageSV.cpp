/*
 * Sets up the controller's pictures from two fixed tables. One lists the PNG names recorded as
 * having a colour-blind variant; the other describes pictures that are not drawn in advance but
 * composed from a background picture and a translated letter. For the second table the cache
 * receives one treatment per row, filed under the key of the picture's name. The two set-up
 * functions do not depend on each other, but the second needs an existing cache.
 */
#include "controleur/images/TraitementsImageSV.h"

#include <memory>

#include "foundation/support/ResourceString.h"
#include "ui/controls/skins/GestionCacheImages.h"

// Each picture has its own string even where the letters are equal, so that a translation can
// change one without the other: "F" serves both CoursFixe and JoursFeries, "M" both CoursMobile
// and IncompatibiliteMatiere.
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursCumulable, u"C");
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursFixe, u"F");
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursMobile, u"M");
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursVariable, u"V");
RESOURCESTRING(ApplicationSV_RS_ImageLettreJoursFeries, u"F");
RESOURCESTRING(ApplicationSV_RS_ImageLettrePauseDejeuner, u"D");
RESOURCESTRING(ApplicationSV_RS_ImageLettrePauses, u"P");
RESOURCESTRING(ApplicationSV_RS_ImageLettreIncompatibiliteMatiere, u"M");
RESOURCESTRING(ApplicationSV_RS_ImageLettreIntercours, u"I");
RESOURCESTRING(ApplicationSV_RS_ImageLettreIncompatibiliteSite, u"S");
// The two "J" pictures for daily maximums differ by their background alone: DiagFicheCoursJaune
// for this one, DiagFicheCoursBleuClair for the next. The two "H" pictures that follow are told
// apart in the same way.
RESOURCESTRING(ApplicationSV_RS_ImageLettreMaximumHoraireRessourceJour, u"J");
RESOURCESTRING(ApplicationSV_RS_ImageLettreMaximumHoraireMatiereJour, u"J");
RESOURCESTRING(ApplicationSV_RS_ImageLettreMaximumHoraireRessourceHebdo, u"H");
RESOURCESTRING(ApplicationSV_RS_ImageLettreMaximumHoraireMatiereHebdo, u"H");
RESOURCESTRING(ApplicationSV_RS_ImageLettreMaximumJoursParAn, u"A");
// This "H" and the next are separated by their backgrounds, DiagFicheCoursMauve and
// DiagFicheCoursMauveDemi; the yearly "A" shares the first of them and differs by its letter.
RESOURCESTRING(ApplicationSV_RS_ImageLettreMaximumJoursParSemaine, u"H");
RESOURCESTRING(ApplicationSV_RS_ImageLettreMaximumDemiJourParSemaine, u"H");
RESOURCESTRING(ApplicationSV_RS_ImageLettreGroupeSalle, u"G");
// These four repeat the letters and colours of the first four pictures, at size 8 instead of 9 and
// on the backgrounds ending in 12 instead of 16.
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursCumulable12Encadrer, u"C");
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursFixe12Encadrer, u"F");
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursMobile12Encadrer, u"M");
RESOURCESTRING(ApplicationSV_RS_ImageLettreCoursVariable12Encadrer, u"V");
RESOURCESTRING(ApplicationSV_RS_ImageLettreMotifAbsenceJustifie, u"J");
RESOURCESTRING(ApplicationSV_RS_ImageLettreMotifAbsenceInjustifie, u"I");

namespace {

// One row of the table: the name the picture is asked for by, and what is needed to compose it.
struct TImageLettre {
  const char16_t* Nom;
  // A reference to the resource string and not its text, so the translation is looked up when the
  // treatments are registered, not when the table is built.
  const TResourceString& Lettre;
  TColor Couleur;
  unsigned Taille;
  // The name of an existing PNG picture. Several rows may share one, since the result is filed
  // under Nom.
  const char16_t* Fond;
};

// clRed is pure red (255).
const TImageLettre KImagesLettres[] = {
    {u"CoursCumulable", ApplicationSV_RS_ImageLettreCoursCumulable, clBlack, 9, u"CarreBlanc16"},
    {u"CoursFixe", ApplicationSV_RS_ImageLettreCoursFixe, clWhite, 9, u"CarreOrange16"},
    {u"CoursMobile", ApplicationSV_RS_ImageLettreCoursMobile, clBlack, 9, u"CarreBlanc16"},
    {u"CoursVariable", ApplicationSV_RS_ImageLettreCoursVariable, clWhite, 9, u"CarreMarron16"},
    {u"JoursFeries", ApplicationSV_RS_ImageLettreJoursFeries, clRed, 7, u"DiagFicheCoursBlanc"},
    {u"PauseDejeuner", ApplicationSV_RS_ImageLettrePauseDejeuner, clWhite, 7, u"DiagFicheCoursMarron"},
    {u"Pauses", ApplicationSV_RS_ImageLettrePauses, clWhite, 7, u"DiagFicheCoursMarron"},
    {u"IncompatibiliteMatiere", ApplicationSV_RS_ImageLettreIncompatibiliteMatiere, clBlack, 7, u"DiagFicheCoursBleuClair"},
    {u"Intercours", ApplicationSV_RS_ImageLettreIntercours, clWhite, 7, u"DiagFicheCoursMarron"},
    {u"IncompatibiliteSite", ApplicationSV_RS_ImageLettreIncompatibiliteSite, clWhite, 7, u"DiagFicheCoursRose"},
    {u"MaximumHoraireRessourceJour", ApplicationSV_RS_ImageLettreMaximumHoraireRessourceJour, clBlack, 7, u"DiagFicheCoursJaune"},
    {u"MaximumHoraireMatiereJour", ApplicationSV_RS_ImageLettreMaximumHoraireMatiereJour, clBlack, 7, u"DiagFicheCoursBleuClair"},
    {u"MaximumHoraireRessourceHebdo", ApplicationSV_RS_ImageLettreMaximumHoraireRessourceHebdo, clBlack, 7, u"DiagFicheCoursJaune"},
    {u"MaximumHoraireMatiereHebdo", ApplicationSV_RS_ImageLettreMaximumHoraireMatiereHebdo, clBlack, 7, u"DiagFicheCoursBleuClair"},
    {u"MaximumJoursParAn", ApplicationSV_RS_ImageLettreMaximumJoursParAn, clBlack, 7, u"DiagFicheCoursMauve"},
    {u"MaximumJoursParSemaine", ApplicationSV_RS_ImageLettreMaximumJoursParSemaine, clBlack, 7, u"DiagFicheCoursMauve"},
    {u"MaximumDemiJourParSemaine", ApplicationSV_RS_ImageLettreMaximumDemiJourParSemaine, clBlack, 7, u"DiagFicheCoursMauveDemi"},
    {u"GroupeSalle", ApplicationSV_RS_ImageLettreGroupeSalle, clBlack, 9, u"DiagFicheCoursBlanc"},
    {u"CoursCumulable12Encadrer", ApplicationSV_RS_ImageLettreCoursCumulable12Encadrer, clBlack, 8, u"CarreBlanc12"},
    {u"CoursFixe12Encadrer", ApplicationSV_RS_ImageLettreCoursFixe12Encadrer, clWhite, 8, u"CarreOrange12"},
    {u"CoursMobile12Encadrer", ApplicationSV_RS_ImageLettreCoursMobile12Encadrer, clBlack, 8, u"CarreBlanc12"},
    {u"CoursVariable12Encadrer", ApplicationSV_RS_ImageLettreCoursVariable12Encadrer, clWhite, 8, u"CarreMarron12"},
    {u"MotifAbsenceJustifie", ApplicationSV_RS_ImageLettreMotifAbsenceJustifie, clWhite, 7, u"AbsProfMotifVert"},
    {u"MotifAbsenceInjustifie", ApplicationSV_RS_ImageLettreMotifAbsenceInjustifie, clWhite, 7, u"AbsProfMotifPersonnel"},
};

// No lettered picture is listed here under its own name. AbsProfMotifPersonnel is, and it also
// serves as the background of MotifAbsenceInjustifie.
const char16_t* const KImagesDaltoniennes[] = {
    u"AbsProfMotifAdministratif", u"AbsProfMotifPersonnel", u"CoursExportTLCours", u"CoursExportTLCours&Service",
    u"CoursExportTLCours&ServiceRouge", u"CoursExportTLCoursRouge", u"CoursExportSTSExportable",
    u"CoursExportSTSNonExportable", u"CoursPerso", u"CoursPersoFils", u"CoursPersoFilsMalPrecise",
    u"CoursPersoMalPrecise", u"DiagFicheCoursDemiIndispo", u"DiagFicheCoursDemiIndispoOptionnelle",
    u"DiagFicheCoursDemiVoeu", u"DiagFicheCoursIndispo", u"DiagFicheCoursIndispoOptionnelle", u"DiagFicheCoursVoeu",
    u"EtatEnEchec", u"i+Rouge", u"i+Vert", u"PinceauBleu", u"PinceauBleuClair", u"PinceauMagenta", u"PinceauOrange",
    u"PinceauRouge", u"PinceauVert", u"PinceauViolet", u"RencontrePasDeRencontre", u"RencontrePrioritaire",
    u"RencontreSouhaitee", u"VerrouRouge", u"VerrouRougeBarre", u"VerrouRougePetit", u"VerrouVert",
};

}  // namespace

// The names are recorded as PNG, the same graphic class the lettered pictures use for their keys
// and backgrounds.
void EnregistrerImagesDaltoniennesSV() {
  for (const char16_t* nom : KImagesDaltoniennes) EnregistrerImageDaltonien(TClasseGraphique::Png, nom);
}

// The letters are translated during this call, so the program's language has to be settled before
// it. The cache takes ownership of each treatment. The row CoursFixe, for example, files under
// that name a white "F" in Arial 9 over CarreOrange16.
void InitTraitementsImage(IGestionCacheImages& ACache) {
  for (const TImageLettre& image : KImagesLettres)
    ACache.AjouterTraitement(ACache.Cle(image.Nom, TClasseGraphique::Png),
                             std::make_unique<TTraitementImageEcriture>(TClasseGraphique::Png, image.Fond,
                                                                        image.Lettre.Texte(), u"Arial", image.Taille,
                                                                        image.Couleur, 0u));
}
