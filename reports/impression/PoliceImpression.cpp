/*
 * Converts a print font's sizes from points to device pixels, and stores the font in a property
 * tree, either directly or as a named sub-tree.
 */
#include "reports/impression/PoliceImpression.h"

#include "foundation/parametres/Proprietes.h"
#include "reports/impression/ConvertisseurUnitesImp.h"
#include "reports/impression/LectureProps.h"

Integer TPoliceImpression::TailleSouhaiteeEnPixels(TypePica AVariation) const {
  // The variation is added in points before the conversion: 8 with a variation of 2 converts 10.
  return ConvertisseurImp().PicasEnPixelsY(TailleSouhaitee + AVariation);
}

Integer TPoliceImpression::TailleMinEnPixels() const { return ConvertisseurImp().PicasEnPixelsY(TailleMin); }

void TPoliceImpression::LireProps(const TProprietes& AProps) {
  LireEntierImp(AProps, u"TailleSouhaitee", TailleSouhaitee);
  LireEntierImp(AProps, u"TailleMin", TailleMin);
  LireChaineImp(AProps, u"Nom", Nom);
}

void TPoliceImpression::EcrireProps(TProprietes& AProps) const {
  AProps.Ajouter(u"TailleSouhaitee", TailleSouhaitee);
  AProps.Ajouter(u"TailleMin", TailleMin);
  AProps.Ajouter(u"Nom", Nom);
}

void TPoliceImpression::LireSousArbre(const TProprietes& AProps, const String& APath) {
  // Without the sub-tree the font keeps its current name and sizes.
  if (AProps.ProprieteExiste(APath)) LireProps(AProps.GetAvecException(APath).AsProprietes());
}

void TPoliceImpression::EcrireSousArbre(TProprietes& AProps, const String& APath) const {
  // The font fills a tree of its own, whose ownership then passes to AProps.
  auto sousArbre = std::make_unique<TProprietes>();
  EcrireProps(*sousArbre);
  AProps.Ajouter(APath, std::move(sousArbre));
}
