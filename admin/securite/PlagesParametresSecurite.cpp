#include "admin/securite/PlagesParametresSecurite.h"

#include "comm/securite/MethodesConversionChaine.h"
#include "comm/securite/ParametreSecuriteClientServeur.h"
#include "foundation/support/Comparaisons.h"
#include "foundation/support/String.h"

namespace {

using TypePlage = TypeEnregistrementParametreSecuriteClientServeur;

const String kVersion = u"version 1.0";

Integer ComparerTypes(const void*, const void* A, const void* B, Integer) {
  int resultat = 0;
  ComparerCardinaux(static_cast<const TypePlage*>(A)->TypeAdresse, static_cast<const TypePlage*>(B)->TypeAdresse, resultat);
  return resultat;
}

// Over the first ALevel keys (all four when 0).
Integer ComparerPlages(const void*, const void* A, const void* B, Integer ALevel) {
  const auto& a = *static_cast<const TypePlage*>(A);
  const auto& b = *static_cast<const TypePlage*>(B);
  const int cles = ALevel <= 0 || ALevel > 4 ? 4 : ALevel;
  int resultat = 0;
  for (int cle = 0; cle < cles && resultat == 0; ++cle) {
    switch (cle) {
      case 0: resultat = AnsiCompareText(a.IP1, b.IP1); break;
      case 1: resultat = AnsiCompareText(a.IP2, b.IP2); break;
      case 2: ComparerCardinaux(a.TypeAdresse, b.TypeAdresse, resultat); break;
      default: ComparerCardinaux(a.Interdiction, b.Interdiction, resultat); break;
    }
  }
  return resultat < 0 ? -1 : (resultat > 0 ? 1 : 0);
}

String CouperEntree(String& ATexte, const char16_t* ASeparateur) { return TMethodesConversionChaine::DecodeTexte(ATexte, ASeparateur); }

}  // namespace

TXiEnregistrementParametreSecuriteClientServeur::TXiEnregistrementParametreSecuriteClientServeur() {
  FIndexType = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(false), &ComparerTypes, nullptr, {});
  FIndexPlage = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(true), &ComparerPlages, nullptr, {});
}

bool TXiEnregistrementParametreSecuriteClientServeur::Ajouter(const TypePlage& AEnregistrement) {
  if (FIndexPlage->Chercher(&AEnregistrement) != 0) return false;
  return Creer(AEnregistrement) != 0;
}

std::vector<Cardinal> TXiEnregistrementParametreSecuriteClientServeur::PlagesDeListe(Cardinal ATypeAdresse) {
  std::vector<Cardinal> plages;
  for (Cardinal numero : FIndexType->ListeNumeros()) {
    const TypePlage plage = Article(numero);
    if (plage.TypeAdresse == ATypeAdresse && plage.Interdiction == ParametreSecuriteClientServeur_Aucune)
      plages.push_back(numero);
  }
  return plages;
}

String ConstruireTexteParametresSecurite(const TypeReglagesParametresSecurite& AReglages,
                                         TXiEnregistrementParametreSecuriteClientServeur& ATable) {
  String texte = kVersion + u";";
  texte += u"NiveauSecurite:" + IntToStr(AReglages.Niveau) + u";";
  texte += String(u"BOOLEAN:GererParInterdiction:") + (AReglages.GererParInterdiction ? u"1" : u"0") + u";";
  texte += String(u"BOOLEAN:FiltrageDesApplications:") + (AReglages.FiltrageDesApplications ? u"1" : u"0") + u";";
  for (Cardinal numero : ATable.IndexType()->ListeNumeros()) {
    const TypePlage plage = ATable.Article(numero);
    if (plage.IP1.empty() || plage.IP2.empty()) continue;
    texte += u"IP:" + plage.IP1 + u":" + plage.IP2 + u":" + TParametreSecuriteClientServeur::NomDeGenre(plage.TypeAdresse) + u":" +
             TParametreSecuriteClientServeur::NomDeGenre(plage.Interdiction) + u";";
  }
  for (int i = 0; i < KNombreReglesApplications; ++i) {
    if (!AReglages.Regles[size_t(i)]) continue;
    texte += u"IP:::" + TParametreSecuriteClientServeur::NomDeGenre(KReglesApplications[i].Plage) + u":" +
             TParametreSecuriteClientServeur::NomDeGenre(KReglesApplications[i].Application) + u";";
  }
  return texte + u";";
}

bool LireTexteParametresSecurite(const String& ATexte, TypeReglagesParametresSecurite& AReglages,
                                 TXiEnregistrementParametreSecuriteClientServeur& ATable) {
  AReglages.Regles.fill(false);
  String reste = ATexte;
  if (CouperEntree(reste, u";") != kVersion) return false;
  for (String entree = CouperEntree(reste, u";"); !entree.empty(); entree = CouperEntree(reste, u";")) {
    String valeur = entree;
    const String cle = CouperEntree(valeur, u":");
    if (cle == u"BOOLEAN") {
      const String nom = CouperEntree(valeur, u":");
      if (nom == u"FiltrageDesApplications") AReglages.FiltrageDesApplications = valeur == u"1";
      else if (nom == u"GererParInterdiction") AReglages.GererParInterdiction = valeur == u"1";
    } else if (cle == u"IP") {
      TypePlage plage{};
      plage.IP1 = CouperEntree(valeur, u":");
      plage.IP2 = CouperEntree(valeur, u":");
      plage.TypeAdresse = TParametreSecuriteClientServeur::GenreDeNom(CouperEntree(valeur, u":"));
      plage.Interdiction = TParametreSecuriteClientServeur::GenreDeNom(CouperEntree(valeur, u":"));
      ATable.Ajouter(plage);
      if (plage.IP1.empty() && plage.IP2.empty()) {
        for (int i = 0; i < KNombreReglesApplications; ++i)
          if (KReglesApplications[i].Plage == plage.TypeAdresse && KReglesApplications[i].Application == plage.Interdiction)
            AReglages.Regles[size_t(i)] = true;
      }
    } else if (cle == u"NiveauSecurite") {
      AReglages.Niveau = StrToInt(valeur);
    }
  }
  return true;
}
