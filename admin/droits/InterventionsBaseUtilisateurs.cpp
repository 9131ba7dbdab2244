#include "admin/droits/InterventionsBaseUtilisateurs.h"

#include "store/netbase/InfosNetBase.h"

namespace {

bool Avant(const TypeVersion& AVersion, std::initializer_list<Byte> ALimite) {
  return TypeVersion::Comparer(AVersion, TypeVersion(ALimite)) < 0;
}

void InclureIntervalle(TypeEnsembleDroits& AEnsemble, int ADebut, int AFin) {
  for (int n = ADebut; n <= AFin; ++n) AEnsemble.Inclure(n);
}

}  // namespace

TypeEnsembleDroits EnsembleDroitsMisAJour(const TypeVersion& AVersion, TypeGenreAutorisation AAutorisation,
                                          TypeEnsembleDroits S) {
  const TypeVersion v = TypeVersion::Create(AVersion, 4);
  const Byte v1 = v.Numeros[0];
  const Byte v4 = v.Numeros[3];
  // GA_Admin also counts as not modif here.
  const bool modif = AAutorisation == GA_Modif;
  if (v1 == 1) {
    if (v4 == 1) S.Inclure(5);
    if (v4 >= 5 && v4 <= 7) {
      if (modif) {
        if (S.Contient(29)) S.Inclure(55);
        S.Inclure({35, 56, 57, 58, 59});
        S.Exclure(34);
      } else {
        S.Inclure(55);
        S.Exclure({56, 57, 58, 59});
      }
    }
    if (v4 == 8) {
      if (modif)
        S.Inclure(60);
      else
        S.Exclure(60);
    }
    S.Inclure(61);
  } else if (v == TypeVersion({3, 0, 0, 0}) && modif) {
    // Must precede the next step, which adds 62 and 63 to every set this old. With 63 held, 37 is
    // set and then cleared by the inversion; with neither held, 37 ends up set.
    if (S.Contient(62)) {
      S.Inclure(36);
      S.Exclure(62);
    }
    if (S.Contient(63)) {
      S.Inclure(37);
      S.Exclure(63);
    }
    if (S.Contient(37))
      S.Exclure(37);
    else
      S.Inclure(37);
  }
  if (Avant(v, {3, 0, 2, 0})) {
    S.Inclure({42, 62, 63, 64, 65});
    if (S.Contient(20)) S.Inclure(40);
    if (S.Contient(18)) S.Inclure(38);
    if (S.Contient(19)) S.Inclure(39);
    if (S.Contient(60)) S.Inclure({67, 68});
  }
  if (Avant(v, {3, 0, 2, 1})) {
    InclureIntervalle(S, 42, 49);
    S.Inclure({69, 70, 71, 153});
  }
  if (Avant(v, {4, 0, 0, 2}) && S.Contient(46)) S.Inclure(153);
  return S;
}

void TInterventionsBaseUtilisateursSV::AjusterGroupeAdministration(IInfosNetBase*, TypeGroupeUtilisateurs& AGroupe) {
  if (AGroupe.Autorisations == GA_Admin) AGroupe.Droits[GCM_QUILLO] = EnsembleDroitsVersTableau(DroitsDefautAdministration);
}

void TInterventionsBaseUtilisateursSV::MettreAJourDroitsGroupe(IInfosNetBase* AInfos, TypeGroupeUtilisateurs& AGroupe) {
  if (AInfos == nullptr) return;
  const TypeVersion lue = AInfos->GetVersionLue();
  AGroupe.Droits[GCM_QUILLO] = EnsembleDroitsVersTableau(
      EnsembleDroitsMisAJour(lue, AGroupe.Autorisations, TableauVersEnsembleDroits(AGroupe.Droits[GCM_QUILLO])));
}
