/*
 * Saves a printable's reference settings and its three fonts to a property tree and reads them
 * back under the same keys. Title text, gutters and margins do not go through the tree, so reading
 * leaves them as they were.
 */
#include "reports/impression/OptionsImprimable.h"

#include "foundation/parametres/Proprietes.h"
#include "reports/impression/LectureProps.h"

void TOptionsImprimable::LireProps(const TProprietes& AProps) {
  LireEnumerationImp(AProps, u"GestionRenvois", impRenvoisCumulesALaFin, GestionRenvois);
  Police.LireSousArbre(AProps, u"Police");
  LireBooleenImp(AProps, u"EstRenvoisParBloc", EstRenvoisParBloc);
  RenduTitre.Police.LireSousArbre(AProps, u"RenduTitre.Police");
  PoliceCommentaire.LireSousArbre(AProps, u"PoliceCommentaire");
}

void TOptionsImprimable::EcrireProps(TProprietes& AProps) const {
  AProps.Ajouter(u"GestionRenvois", Integer(GestionRenvois));
  Police.EcrireSousArbre(AProps, u"Police");
  AProps.Ajouter(u"EstRenvoisParBloc", EstRenvoisParBloc);
  // The branch comes first because the path of the title font passes through it.
  AjouterSousArbreImp(AProps, u"RenduTitre");
  RenduTitre.Police.EcrireSousArbre(AProps, u"RenduTitre.Police");
  PoliceCommentaire.EcrireSousArbre(AProps, u"PoliceCommentaire");
}
