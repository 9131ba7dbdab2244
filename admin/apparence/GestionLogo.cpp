/*
 * Picks a logo's resource name from a table by the application's kind and loads that JPEG into the
 * object's single picture. The kind is fixed at construction; the getters turn it into a name, and
 * Charger does the reading and absorbs failures, so a missing logo reaches the caller as an empty
 * bitmap.
 */
#include "admin/apparence/GestionLogo.h"

#include "application/information/InformationApplication.h"
#include "platform/vcl/ressources/Ressources.h"

namespace {

// All seven low bits are set, so the mask in LogosDu leaves it unchanged; it finds no logo as long
// as no row of KLogos has this value.
constexpr Byte KGenreInconnu = 0x7F;

Byte GenrePublie() {
  Ref<IInformationApplication> information;
  if (!EssayerObtenirIInformationApplication(information) || !information) return KGenreInconnu;
  return Byte(information->GetGenre());
}

struct TLogos {
  Byte Genre;
  const char16_t* Accueil;
  const char16_t* AccueilPetit;
  const char16_t* APropos;
};

const TLogos KLogos[] = {
    {GAI_Monoposte, u"AccueilSVMonoposte", u"AccueilSVMonoposte", u"APropos_SVMonoposte"},
    {GAI_Client, u"AccueilSVClient", u"AccueilSVClientAvecBandeau", u"APropos_SVClient"},
    {GAI_ServeurDonnees, u"AccueilSVServeur", u"AccueilSVServeur", u"APropos_SVServeur"},
    {GAI_ServeurHttp, u"AccueilSVNet", u"AccueilSVNet", u"APropos_SVNet"},
    {GAI_Controleur, u"AccueilSVControleur", u"AccueilSVControleur", u"APropos_SVControleur"},
    {GAI_ServiceWeb, u"AccueilSVServiceWeb", u"AccueilSVServiceWeb", u"APropos_SVServiceWeb"},
};

// Bit 7 is ignored: kind 0x82 is looked up as 0x02.
const TLogos* LogosDu(Byte AGenre) {
  for (const TLogos& l : KLogos)
    if (l.Genre == (AGenre & 0x7F)) return &l;
  return nullptr;
}

}  // namespace

TGestionLogo::TGestionLogo() : FGenre(GenrePublie()) {}
TGestionLogo::TGestionLogo(Byte AGenre) : FGenre(AGenre) {}

std::u16string TGestionLogo::NomLogoAccueil(Byte AGenre, bool APetite) {
  const TLogos* logos = LogosDu(AGenre);
  return logos == nullptr ? std::u16string() : APetite ? logos->AccueilPetit : logos->Accueil;
}

std::u16string TGestionLogo::NomLogoAPropos(Byte AGenre) {
  const TLogos* logos = LogosDu(AGenre);
  return logos == nullptr ? std::u16string() : logos->APropos;
}

// Both getters write to FGraphic, so a reference kept from an earlier call shows the newer
// picture. Clearing it first keeps an empty name from returning the previous logo.
const TBitmap& TGestionLogo::Charger(const std::u16string& ANom) {
  FGraphic = TBitmap();
  if (ANom.empty()) return FGraphic;
  try {
    FGraphic = TRessources::Instance().LireImage("JPEG", ANom);
  } catch (const std::exception&) {
    // Not there or unreadable: no logo.
    FGraphic = TBitmap();
  }
  return FGraphic;
}

const TBitmap& TGestionLogo::GetGraphic(bool APetite) { return Charger(NomLogoAccueil(FGenre, APetite)); }

const TBitmap& TGestionLogo::GetGraphicAPropos() { return Charger(NomLogoAPropos(FGenre)); }
