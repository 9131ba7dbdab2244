/*
 * Decides for each presence request whether it may be answered, counting requests within the
 * current clock second. Too many in one second start a lock-out, whose moment is recorded for the
 * two display texts. The first request after the lock-out ends it and is answered.
 */
#include "comm/securite/LimitationDemandeDePresence.h"

#include "foundation/support/DateTime.h"

TClassLimitationDemandeDePresence::TClassLimitationDemandeDePresence(THorloge AHorloge)
    : FHorloge(std::move(AHorloge)), FDebutLimitation(FHorloge()) {}

bool TClassLimitationDemandeDePresence::AutoriserSignalerPresence() {
  const TDateTime maintenant = FHorloge();
  if (FLimite) {
    const Int64 ecoule = EcartMillisecondes(FDebutLimitation, maintenant);
    // The division drops the part of a second: with a delay of 10, 10999 ms is still locked out
    // and 11000 ms is not.
    if (ecoule >= 0 && ecoule / 1000 > static_cast<Int64>(DelaiLimitationPourLesDemandesDePresenceEnSecondes)) {
      FLimite = false;
      FSecondeCourante = 0;
      FNombreDansLaSeconde = 0;
      return true;
    }
    return false;
  }
  Word h, m, s, ms;
  DecodeTime(maintenant, h, m, s, ms);
  // The request that opens a new second is answered uncounted. With a maximum of 5, that second
  // then answers five counted ones and the one that starts the lock-out.
  if (s != FSecondeCourante) {
    FNombreDansLaSeconde = 0;
    FSecondeCourante = s;
    return true;
  }
  ++FNombreDansLaSeconde;
  if (FNombreDansLaSeconde <= NombreSignalerPresenceParSecondeMaximum) return true;
  FLimite = true;
  FDebutLimitation = maintenant;
  // The set runs newest first, so trimming from its end drops the oldest.
  FEvenements.insert(maintenant);
  while (FEvenements.size() > kNombreEvenementsMaximum) FEvenements.erase(std::prev(FEvenements.end()));
  return true;
}

std::vector<TDateTime> TClassLimitationDemandeDePresence::Evenements() const {
  return std::vector<TDateTime>(FEvenements.begin(), FEvenements.end());
}

String TClassLimitationDemandeDePresence::ProduireChainePourAffichageEvenementLimitationDemandeDePresence() const {
  String resultat;
  for (TDateTime e : FEvenements) resultat += FormatDateTime(u"ddddd t", e) + u";";
  return resultat;
}

String TClassLimitationDemandeDePresence::ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence() const {
  if (FEvenements.empty()) return String();
  String resultat = u"<BR><TABLE cellspacing=\"0\" cellpadding=\"0\" width=300px>";
  resultat += u"<TR><TD COLSPAN=2 class=titreborddroit>Saturation du serveur sur le réseau local</TD></TR>";
  for (TDateTime e : FEvenements)
    resultat += u"<TR><TD class=contenubordgauche >" + FormatDateTime(u"ddddd", e) + u"</TD><TD class=contenuborddroit>" +
                FormatDateTime(u"tt", e) + u"</TD></TR>";
  resultat += u"</TABLE><BR>";
  return resultat;
}
