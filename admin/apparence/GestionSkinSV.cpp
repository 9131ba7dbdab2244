/*
 * Builds the skins numbered in KSkinsSV, each from a fresh common skin to which the pictures
 * listed for that number are added before SetSkinData takes it over. The lists are function-local
 * statics, made on first use and returned by reference; skin 4's is filtered from skin 0's, so it
 * follows changes made there. CreerGestionSkinSV creates the manager, registers the colour sets of
 * numbers 0 and 1 and then copies them to the application's sets, in that order because the copy
 * reads them back.
 */
#include "admin/apparence/GestionSkinSV.h"

#include <algorithm>
#include <array>

#include "admin/apparence/JeuxCouleursApplication.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/controls/skins/JeuxPredefinis.h"

namespace {

// The skin numbers that have pictures of their own, in the order they are built.
constexpr std::array<int, 3> KSkinsSV{0, 1, 4};

// Skin 0; skin 4 is the same without the pictures of KAbsentsDuSkin4.
const std::vector<TGestionSkinSV::TImageSkin>& ImagesSkin0() {
  // A name here is both the resource to load and the key under which the picture is added, so a
  // change of spelling affects both.
  static const std::vector<TGestionSkinSV::TImageSkin> images{
      {u"+AjoutItem", false},
      {u"+RetraitItem", false},
      {u"BtnVide", false},
      {u"Btn3Points", false},
      {u"Btn3PointsPetit", false},
      {u"ModifEnMultiSelection", false},
      {u"FlecheVersLeHautPourListe", false},
      {u"FlecheVersLeBasPourListe", false},
      {u"crayon", false},
      {u"DeployerDetailLigne", false},
      {u"choixFamille", false},
      {u"IntervertirColonne", false},
      {u"CumulSombre", false},
      {u"CumulFonce", false},
      {u"CumulMoyen", false},
      {u"CumulClair", false},
      {u"CumulLight", false},
      {u"CumulerListe", false},
      {u"BtnPeriodeSkine", false},
      {u"DeployerPourListe", false},
      {u"DeployerDetailLigneFerme", false},
      {u"DeployerDetailLigneOuvert", false},
      {u"InsererImage", false},
      {u"CorrecteurOrthographe", false},
      {u"AfficherCoursPromo+TD", true},
      {u"AfficherCoursTD+Promo", true},
      {u"AfficherCoursTD+TD", true},
      {u"AfficherCoursGroupe+Promo+TD", true},
      {u"BtnCoursNonPlaces", true},
      {u"AfficherCours+PromoLiee", true},
      {u"AfficherCours+PromoLieePromo", true},
      {u"Corbeille", false},
      {u"Duplication", false},
      {u"AfficherCours+DemandeReservation", false},
      {u"OeilPourScrollInactif", false},
      {u"PortraitSilhouette", false},
      {u"CumulSombre1Etat", false},
      {u"CumulFonce1Etat", false},
      {u"CumulMoyen1Etat", false},
      {u"CumulClair1Etat", false},
      {u"MasquerCoursAnnules", false},
      {u"PassageAuPrecedent", false},
      {u"PassageAuSuivant", false},
      {u"AnciensEtudiantsPourBandeauTitre", false},
      {u"AfficherCoursPere", false},
      {u"OutilPourListe", false},
  };
  return images;
}

const std::vector<TGestionSkinSV::TImageSkin>& ImagesSkin1() {
  // A list of its own, not derived from skin 0: BtnListeVide, TriCurseur and TexteCentre are here,
  // Corbeille and Duplication are not. A picture wanted in both skins has to be entered in both
  // lists.
  static const std::vector<TGestionSkinSV::TImageSkin> images{
      {u"+AjoutItem", false},
      {u"+RetraitItem", false},
      {u"BtnVide", false},
      {u"BtnListeVide", false},
      {u"Btn3Points", false},
      {u"Btn3PointsPetit", false},
      {u"ModifEnMultiSelection", false},
      {u"TriCurseur", false},
      {u"FlecheVersLeHautPourListe", false},
      {u"FlecheVersLeBasPourListe", false},
      {u"AgrandissementFicheCours", false},
      {u"crayon", false},
      {u"DeployerDetailLigne", false},
      {u"CumulFonce", false},
      {u"CumulMoyen", false},
      {u"CumulClair", false},
      {u"CumulLight", false},
      {u"CumulerListe", false},
      {u"BtnPeriodeSkine", false},
      {u"choixFamille", false},
      {u"IntervertirColonne", false},
      {u"IntervertirLigneDerriere", false},
      {u"IntervertirLigneDevant", false},
      {u"DeployerPourListe", false},
      {u"DeployerDetailLigneFerme", false},
      {u"DeployerDetailLigneOuvert", false},
      {u"TriPourParametres", false},
      {u"TexteCentre", false},
      {u"TexteFerGauche", false},
      {u"TexteFerDroite", false},
      {u"OeilPourScrollInactif", false},
      {u"Rotation+90", false},
      {u"Rotation-90", false},
      {u"PortraitSilhouette", false},
      {u"AfficherCoursPere", false},
      {u"PassageAuPrecedent", false},
      {u"PassageAuSuivant", false},
      {u"AfficherCoursPromo+TD", true},
      {u"AfficherCoursTD+Promo", true},
      {u"AfficherCoursTD+TD", true},
      {u"AfficherCoursGroupe+Promo+TD", true},
      {u"AfficherCours+PromoLiee", true},
      {u"AfficherCours+PromoLieePromo", true},
      {u"AfficherCours+DemandeReservation", false},
      {u"MasquerCoursAnnules", false},
  };
  return images;
}

const std::vector<TGestionSkinSV::TImageSkin>& ImagesSkin4() {
  // The lambda runs once, at the first call, and itself calls ImagesSkin0, which builds its list
  // then if nobody asked for it before.
  static const std::vector<TGestionSkinSV::TImageSkin> images = [] {
    // Matched by exact name against skin 0, whose 46 entries less these 5 leave 41. A name changed
    // in skin 0 but not here would no longer be filtered out.
    const std::u16string absents[] = {u"AfficherCours+PromoLiee", u"AfficherCours+PromoLieePromo",
                                      u"AnciensEtudiantsPourBandeauTitre", u"AfficherCoursPere", u"OutilPourListe"};
    std::vector<TGestionSkinSV::TImageSkin> liste;
    // Whole entries are copied in skin 0's order, so the order of addition and the Recoloree flags
    // carry over.
    for (const TGestionSkinSV::TImageSkin& image : ImagesSkin0())
      if (std::find(std::begin(absents), std::end(absents), image.Nom) == std::end(absents)) liste.push_back(image);
    return liste;
  }();
  return images;
}

}  // namespace

const std::vector<TGestionSkinSV::TImageSkin>& TGestionSkinSV::ImagesDuSkin(int ANumero) {
  // Static so that the reference returned for a number without a list, such as 2, stays valid
  // after the call.
  static const std::vector<TImageSkin> aucune;
  switch (ANumero) {
    case 0:
      return ImagesSkin0();
    case 1:
      return ImagesSkin1();
    case 4:
      return ImagesSkin4();
    default:
      return aucune;
  }
}

void TGestionSkinSV::InitialiserSkins() {
  for (int numero : KSkinsSV) {
    // An unreadable common skin raises from here, the skins built so far being freed, as the
    // program's own exception so that start-up reports it as its failure.
    std::unique_ptr<TKvbsSkinData> skin;
    try {
      // A new common skin for each number: the pictures are added to it, so sharing one object
      // would mix the lists.
      skin = CreerSkinDataCommun();
    } catch (const Exception&) {
      // Passed on as it is; the handler below converts the other standard exceptions and keeps
      // their message text.
      throw;
    } catch (const std::exception& e) {
      throw Exception(Utf8Decode(e.what()));
    }
    // Each bitmap is handed over through a unique_ptr, so it belongs to the skin once added.
    for (const TImageSkin& image : ImagesDuSkin(numero))
      skin->AjouterImage(std::make_unique<TBitmap>(ChargerImageRessource(TClasseGraphique::Bitmap, image.Nom)), image.Nom,
                         image.Recoloree);
    // Done last: if adding a picture throws, the unfinished skin is freed with its unique_ptr and
    // this number is not set.
    SetSkinData(numero, std::move(skin));
  }
}

Ref<IGestionSkin> CreerGestionSkinSV() {
  Ref<IGestionSkin> gestion(Creer<TGestionSkinSV>(nullptr));
  // Both sets have to be registered before RemplirJeuxCouleursApplication, which reads numbers 0
  // and 1. Skin 4 is given no set here.
  gestion->SetJeuCouleurs(0, JeuCouleursPredefini(jpCaramel));
  gestion->SetJeuCouleurs(1, JeuCouleursPredefini(jpSouris));
  RemplirJeuxCouleursApplication(*gestion);
  return gestion;
}
