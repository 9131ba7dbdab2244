#pragma once
// TOptionsImprimable: the options of one printable (fonts, title rendering, block gutters, text
// margins, references), saved into and read from a property tree (the report keeps them under
// "Imprimable" + number); TRenduTitre: how a printable writes its title.
#include "foundation/support/Types.h"
#include "reports/impression/DessinImp.h"
#include "reports/impression/Marges.h"
#include "reports/impression/PoliceImpression.h"

class TProprietes;

enum TypeGestionRenvoisImp : Byte {
  impRenvoisAucun = 0,
  impRenvoisSousBloc = 1,
  impRenvoisApresPage = 2,
  impRenvoisCumulesALaFin = 3
};

class TRenduTitre {
 public:
  TPoliceImpression Police{12, 5};
  unsigned StylePolice = fsBold;
  TypeAlignementImp Alignement = taCenterImp;
  TMargeVerticale MargeTitre{0.1L};
  TMargeVerticale MargeSousTitre{0.1L};
};

class TOptionsImprimable {
 public:
  TOptionsImprimable() = default;
  virtual ~TOptionsImprimable() = default;
  TOptionsImprimable(const TOptionsImprimable&) = default;
  TOptionsImprimable& operator=(const TOptionsImprimable&) = default;

  bool RenvoisSontDelegues = false;
  TRenduTitre RenduTitre;
  String Titre = u"Titre non précisé";
  TGouttieres GouttieresBlocs{1.0L, 1.0L};
  TMarges MargesTexte{0.04L, 0.05L, 0.04L, 0.05L};
  TPoliceImpression Police{8, 3};
  bool EstRenvoisParBloc = false;
  TypeGestionRenvoisImp GestionRenvois = impRenvoisAucun;
  TPoliceImpression PoliceCommentaire{8, 3};
  TMargeVerticale MargeCommentaire{0.05L};

  virtual void LireProps(const TProprietes& AProps);
  virtual void EcrireProps(TProprietes& AProps) const;
  virtual void Assign(const TOptionsImprimable& ASource) { *this = ASource; }
};
