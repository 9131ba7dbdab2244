/*
 * Gives printables their default behaviour and ties them to the report that drives them.
 * Construction puts the object in the report's list and destruction takes it out, so the report
 * must still exist at that moment. During a generation the report calls InitialiserImpression,
 * asks for block sizes while ResteAImprimer holds, and ends with TerminerImpression, which drops
 * the source. The margin helpers shrink a rectangle before text is drawn in it.
 */
#include <algorithm>

#include "foundation/parametres/Proprietes.h"
#include "reports/moteur/Rapport.h"

TImprimable::TImprimable(TRapport& ARapport)
    : FRapport(ARapport), FOptions(std::make_unique<TOptionsImprimable>()) {
  auto& liste = FRapport.FImprimables;
  if (std::find(liste.begin(), liste.end(), this) == liste.end()) liste.push_back(this);
}

TImprimable::~TImprimable() {
  auto& liste = FRapport.FImprimables;
  liste.erase(std::remove(liste.begin(), liste.end(), this), liste.end());
  // The report may still point at this object as the current printable or as the one the page
  // belongs to; both are cleared so that neither dangles.
  if (FRapport.FImprimableCourant == this) FRapport.FImprimableCourant = nullptr;
  if (FRapport.FImprimablePage == this) FRapport.FImprimablePage = nullptr;
}

void TImprimable::DonnerTailleBloc(bool, bool, TypeOptionsBloc& AOptions, TypeTailleImp& ATaille) {
  // One block over the whole free zone; the fixed height keeps the report from moving the next
  // free line after printing.
  AOptions = obHauteurFixe;
  ATaille = FRapport.DecoupageRegulierDeLaPage(1, 1, &FOptions->GouttieresBlocs);
}

void TImprimable::InitialiserImpression() {
  FRapport.InitProgression(0);
  ViderDonnees();
}

void TImprimable::TerminerImpression() { FSourceImprimable = nullptr; }

bool TImprimable::DoitImprimerRenvois() {
  if (!AvecRenvois() || FOptions->RenvoisSontDelegues) return false;
  switch (FOptions->GestionRenvois) {
    case impRenvoisSousBloc:
    case impRenvoisApresPage: return true;
    // Gathered references wait for the data to run out; the two modes above do not.
    case impRenvoisCumulesALaFin: return EstEpuise();
    default: return false;
  }
}

void TImprimable::LireOptions(const TProprietes& AProps) {
  FOptions->LireProps(AProps.GetAvecException(u"OptionsImprimable").AsProprietes());
}

void TImprimable::EcrireOptions(TProprietes& AProps) const {
  auto sousArbre = std::make_unique<TProprietes>();
  FOptions->EcrireProps(*sousArbre);
  AProps.Ajouter(u"OptionsImprimable", std::move(sousArbre));
}

TPrinterOrientation TImprimable::GetOrientationCourante() { return FRapport.SauvegardeOrientation(); }

bool TImprimable::ResteAImprimer() {
  // References that no mode prints are not left to print.
  return !EstEpuise() ||
         (AvecRenvois() && !FOptions->RenvoisSontDelegues && FOptions->GestionRenvois != impRenvoisAucun);
}

TRect TImprimable::RectReduitDesMarges(const TRect& ARect, bool AHorizontal, bool AVertical) const {
  TRect r = ARect;
  const TMarges& marges = FOptions->MargesTexte;
  if (AHorizontal) {
    r.Right -= marges.DroiteEnPixels();
    r.Left += marges.GaucheEnPixels();
    // Margins wider than the rectangle give a zero width: 10 to 30 with 15 on both sides becomes
    // 25 to 15, then 25 to 25, and EcrireTexteAvecMarges draws nothing.
    r.Right = std::max(r.Right, r.Left);
  }
  if (AVertical) {
    r.Top += marges.HautEnPixels();
    r.Bottom -= marges.BasEnPixels();
    r.Bottom = std::max(r.Bottom, r.Top);
  }
  return r;
}

void TImprimable::EcrireTexteAvecMarges(TCanvas& ACanvas, const TRect& ARect, const String& ATexteCoupure,
                                        bool ACouper, TypeAlignementImp AAlignVert, TypeAlignementImp AAlignHoriz,
                                        const String& ATexte) const {
  const TRect r = RectReduitDesMarges(ARect, true, true);
  if (r.Width() > 0 && r.Height() > 0)
    TDessinImp::EcrireTexte(ACanvas, r, ATexte, AAlignHoriz, AAlignVert, ACouper, ATexteCoupure);
}
