/*
 * Cuts a text into a linked list of sections, edits the list in place and joins it into a new
 * text. Each section carries its token, the blanks before it (PreToken) and whether it starts a
 * line (NouvelleLigne), so a pass changes the layout through these two fields without touching the
 * tokens. OffuscerChaine chooses the passes from the options and the language. Their order counts,
 * since each one looks at direct neighbours in the list and relies on what the earlier ones
 * removed.
 */
#include "web/minification/OffuscateurJavascript.h"

#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "foundation/support/TexteFlux.h"
#include "foundation/support/TraceSimple.h"
#include "web/minification/ParseurCodeJs.h"

namespace {

bool EstSymboleParmi(const TSection* S, std::u16string_view AEnsemble) {
  return S->GenreToken == SYMBOLE && S->Token.size() == 1 && AEnsemble.find(S->Token[0]) != std::u16string_view::npos;
}

// Compares the text alone, whatever the kind of token. A string keeps its quotes in its token, so
// the literal "(" is not mistaken for the symbol.
bool TokenParmi(const TSection* S, std::initializer_list<std::u16string_view> ATokens) {
  for (std::u16string_view t : ATokens)
    if (S->Token == t) return true;
  return false;
}

enum class TypeTraitement { AucunEspaceNiLigne, AucunEspace, UnEspaceSansLigne, EspaceReduit };

// Decides what may stay between P and S, the section before it (null for the first). The first
// rule that matches wins, so the order matters: rule 8 drops a line break after ":" that rule 11
// would keep. For "a = b", rule 12 removes the blank before "=" and rule 11 the one after it,
// giving "a=b".
TypeTraitement Traitement(const TSection* P, const TSection* S) {
  constexpr std::u16string_view operateurs9 = u"=<>*/-+&^%";
  constexpr std::u16string_view operateurs11 = u"!=<>*/-+&?:^%";
  if (P == nullptr) return TypeTraitement::AucunEspaceNiLigne;                                           // 1
  if (S->GenreToken == COMMENTAIRE || S->GenreToken == EXPREG) return TypeTraitement::AucunEspace;     // 2
  if (S->GenreToken == CHAINE || S->GenreToken == OPERATEURMUL || S->GenreToken == VIDE)
    return TypeTraitement::AucunEspaceNiLigne;                                                          // 3
  // Comes before the "else" rule, so "else {" becomes "else{" while "else x" keeps its space.
  if (TokenParmi(S, {u"(", u")", u"{", u"}"})) return TypeTraitement::AucunEspaceNiLigne;             // 4
  if (TokenParmi(P, {u"{", u",", u";", u"("})) return TypeTraitement::AucunEspaceNiLigne;             // 5
  if (S->Token == u"[") return TypeTraitement::AucunEspace;                                             // 6
  if (P->Token == u"else") return TypeTraitement::UnEspaceSansLigne;                                    // 7
  if (S->NouvelleLigne && P->Token == u":") return TypeTraitement::AucunEspaceNiLigne;                 // 8
  // A blank between two such operators is reduced, not removed: "a - -b" without it would read as
  // "a--b".
  if ((P->GenreToken == OPERATEURMUL || EstSymboleParmi(P, operateurs9)) && EstSymboleParmi(S, operateurs9))
    return TypeTraitement::EspaceReduit;                                                                // 9
  if (P->GenreToken == OPERATEURMUL) return TypeTraitement::AucunEspace;                                // 10
  if (EstSymboleParmi(P, operateurs11)) return TypeTraitement::AucunEspace;                             // 11
  if (EstSymboleParmi(S, operateurs11)) return TypeTraitement::AucunEspaceNiLigne;                      // 12
  // The line break is kept because it may be what ends the statement in a script without ";". The
  // indentation after it can go.
  if (S->NouvelleLigne) return TypeTraitement::AucunEspace;                                             // 13
  // Mostly two words side by side: "return x" must not become "returnx".
  return TypeTraitement::EspaceReduit;                                                                  // 14
}

}  // namespace

void TOffuscateurJavascript::ConstruireListe(TSections& ASections, std::u16string_view AChaine,
                                             bool ADoubleSlashEstCommentaire, bool ASupprimerZonesDebug) {
  TParseurCodeJs parseur;
  // Style sheets have neither line comments nor regular expressions.
  parseur.DoubleSlashEstCommentaire = ADoubleSlashEstCommentaire;
  parseur.ExpressionsRegulieres = ADoubleSlashEstCommentaire;
  parseur.SetChaine(AChaine);
  // True from the opening marker to the closing one. What lies between never enters the list, and
  // a zone left open drops everything to the end of the text. The markers must match to the
  // character; when zones are not asked for, they are ordinary comments.
  bool dansZone = false;
  for (parseur.AllerAuDebut(); parseur.GetGenreToken() != FIN; parseur.Avancer()) {
    if (ASupprimerZonesDebug && parseur.GetGenreToken() == COMMENTAIRE) {
      if (parseur.GetToken() == u"/*[IF DEBUG]*/") {
        dansZone = true;
        continue;
      }
      if (parseur.GetToken() == u"/*[ENDIF DEBUG]*/") {
        dansZone = false;
        continue;
      }
    }
    if (dansZone) continue;
    // Ajouter and Garder copy the text into the list's own blocks, as the parser reuses its
    // strings at the next token and is gone when this method returns.
    TSection* s = ASections.Ajouter(parseur.GetToken(), parseur.GetGenreToken());
    s->PreToken = ASections.Garder(parseur.GetPreToken());
    s->NouvelleLigne = parseur.GetNbPreLignes() > 0;
    s->PositionInitiale = {parseur.GetLigneCourante(), parseur.GetColonneCourante()};
  }
}

void TOffuscateurJavascript::SupprimerCommentaires(TSections& ASections) {
  TSection* s = ASections.GetPremier();
  while (s != nullptr) {
    // Read before the removal, because Supprimer clears the links of the section it takes out.
    TSection* suivant = s->Suivant;
    if (s->GenreToken == COMMENTAIRE) {
      if (!s->PreToken.empty() && suivant != nullptr && !suivant->NouvelleLigne)
        suivant->PreToken = ASections.Garder(s->PreToken, suivant->PreToken);
      ASections.Supprimer(s);
    }
    s = suivant;
  }
}

void TOffuscateurJavascript::SupprimerAssert(TSections& ASections) {
  TSection* s = ASections.GetPremier();
  while (s != nullptr) {
    TSection* parenthese = s->Suivant;
    // Only a plain call counts: "function assert(" is a definition and "console.assert(" a method
    // of some object, and both stay.
    const bool appel = s->GenreToken == IDENT && s->Token == u"assert" && parenthese != nullptr &&
                       parenthese->EstSymbole(u'(') &&
                       !(s->Precedent != nullptr && (s->Precedent->Token == u"function" || s->Precedent->Token == u"."));
    if (!appel) {
      s = s->Suivant;
      continue;
    }
    // The matching ")".
    TSection* fermante = nullptr;
    // The opening parenthesis is already passed, hence 1. In assert(f(x), ")") the depth goes 1,
    // 2, 1, 0: the string is a single section of another kind, so the parenthesis inside it is not
    // counted.
    int profondeur = 1;
    for (TSection* t = parenthese->Suivant; t != nullptr; t = t->Suivant) {
      if (t->EstSymbole(u'(')) ++profondeur;
      else if (t->EstSymbole(u')') && --profondeur == 0) {
        fermante = t;
        break;
      }
    }
    if (fermante == nullptr) {
      if (FTrace != nullptr)
        FTrace->Tracer(u"Erreur assert : " + ASections.GetNom() + u" ligne " + IntToStr(s->PositionInitiale.Ligne) +
                           u" colonne " + IntToStr(s->PositionInitiale.Colonne),
                       1);
      // The unclosed call stays in the text, and the scan resumes inside its arguments.
      s = parenthese->Suivant;
      continue;
    }
    // Both values are saved before the loop below unlinks s.
    const bool sansPrecedent = s->Precedent == nullptr;
    const bool nouvelleLigne = s->NouvelleLigne;
    TSection* apres = fermante->Suivant;
    for (TSection* t = s; t != apres;) {
      TSection* suivant = t->Suivant;
      ASections.Supprimer(t);
      t = suivant;
    }
    // With nothing before the call, no statement can depend on it, so no ";" is needed. Otherwise
    // a ";" must remain in its place: "if (a) assert(b); c" becomes "if (a) ; c", where dropping
    // the ";" too would make "c" the body of the "if".
    if (sansPrecedent) {
      if (apres != nullptr) apres->NouvelleLigne = nouvelleLigne;
    } else if (apres != nullptr && apres->EstSymbole(u';')) {
      apres->NouvelleLigne = nouvelleLigne;
    } else {
      // When the call ended the text, apres is null and InsererAvant appends the ";" at the end of
      // the list.
      TSection* pointVirgule = ASections.InsererAvant(apres, u";", SYMBOLE);
      pointVirgule->PreToken = u" ";
      pointVirgule->NouvelleLigne = nouvelleLigne;
    }
    // The scan goes on with what followed the call (itself a call to remove, perhaps); nothing
    // follows a call removed at the end.
    s = apres;
  }
}

void TOffuscateurJavascript::SupprimerCaracteresInutiles(TSections& ASections) {
  // One walk: the blank sections before a section are gone when its turn comes, so the section
  // before it is the one the rules speak of.
  for (TSection* s = ASections.GetPremier(); s != nullptr;) {
    TSection* suivant = s->Suivant;
    // A blank line or trailing blanks form a section of their own. For "a", an empty line, then
    // "b", removing it leaves the single line break that "b" carries.
    if (s->GenreToken == VIDE) {
      ASections.Supprimer(s);
      s = suivant;
      continue;
    }
    TSection* p = s->Precedent;
    // A "//" comment runs to the end of its line, so losing the break after it would turn the next
    // token into comment text.
    const bool garderLigne = p != nullptr && p->GenreToken == COMMENTAIRE;
    switch (Traitement(p, s)) {
      case TypeTraitement::AucunEspaceNiLigne:
        s->PreToken = {};
        if (!garderLigne) s->NouvelleLigne = false;
        break;
      case TypeTraitement::AucunEspace:
        s->PreToken = {};
        break;
      case TypeTraitement::UnEspaceSansLigne:
        s->PreToken = u" ";
        if (!garderLigne) s->NouvelleLigne = false;
        break;
      case TypeTraitement::EspaceReduit:
        if (!s->PreToken.empty() && s->PreToken != u" ") s->PreToken = u" ";
        break;
    }
    s = suivant;
  }
}

// Remembers the latest section that follows a ";" on the current line and breaks there once the
// limit is passed. With a limit of 10, "aaaa;bbbb;cccc" reaches 10 at the second ";", and "cccc"
// would make 14, so it starts a new line. Without a ";" to break after, a line stays longer than
// the limit. A limit of 0 or less turns the pass off.
void TOffuscateurJavascript::LimiterLongueurLignes(TSections& ASections, Integer ANbMaxCaracteresLigne) {
  if (ANbMaxCaracteresLigne <= 0) return;
  std::size_t longueur = 0;
  TSection* candidat = nullptr;
  for (TSection* s = ASections.GetPremier(); s != nullptr; s = s->Suivant) {
    if (s->NouvelleLigne) {
      longueur = 0;
      candidat = nullptr;
    } else if (s->Precedent != nullptr && s->Precedent->EstSymbole(u';')) {
      candidat = s;
    }
    const std::size_t taille = s->PreToken.size() + s->Token.size();
    if (longueur + taille > std::size_t(ANbMaxCaracteresLigne) && candidat != nullptr) {
      candidat->NouvelleLigne = true;
      longueur = 0;
      candidat = nullptr;
    }
    longueur += taille;
  }
}

String TOffuscateurJavascript::Ecrire(const TSections& ASections) {
  // This sum must count exactly what the second loop writes, 2 for CR LF included, since that loop
  // writes through a bare pointer with no bounds check.
  std::size_t taille = 0;
  for (const TSection* s = ASections.GetPremier(); s != nullptr; s = s->Suivant)
    taille += (s->NouvelleLigne ? 2 : 0) + s->PreToken.size() + s->Token.size();
  String resultat(taille, u'\0');
  char16_t* p = resultat.data();
  for (const TSection* s = ASections.GetPremier(); s != nullptr; s = s->Suivant) {
    if (s->NouvelleLigne) {
      *p++ = u'\r';
      *p++ = u'\n';
    }
    p = std::copy(s->PreToken.begin(), s->PreToken.end(), p);
    p = std::copy(s->Token.begin(), s->Token.end(), p);
  }
  return resultat;
}

String TOffuscateurJavascript::OffuscerChaine(std::u16string_view AChaine, const String& ANomFichier,
                                              Integer ANbMaxCaracteresLigne, TypeOptionsOffuscation AOptions) {
  const bool javascript = FLangage == TLO_Javascript;
  TSections sections(ANomFichier);
  // The tokens and their blanks are pieces of the text: one block of its size holds them.
  sections.Reserver(AChaine.size());
  ConstruireListe(sections, AChaine, javascript, AOptions.Contient(TOO_SupprimerZoneDEBUG));
  // Before the assert pass, which expects "(" directly after "assert": a comment between the two
  // would hide the call.
  if (AOptions.Contient(TOO_SupprimerCommentaires)) SupprimerCommentaires(sections);
  if (javascript && AOptions.Contient(TOO_SupprimerAssert)) SupprimerAssert(sections);
  // Blanks carry meaning in a style sheet: "a .b" and "a.b" select different elements.
  if (javascript && AOptions.Contient(TOO_SupprimerCaracteresInutile)) SupprimerCaracteresInutiles(sections);
  // Last, because it measures the blanks and tokens as they will be written.
  LimiterLongueurLignes(sections, ANbMaxCaracteresLigne);
  String resultat = Ecrire(sections);
  if (FTrace != nullptr)
    FTrace->Tracer(u"Offuscation " + ANomFichier + u" " + IntToStr(Int64(AChaine.size())) + u"->" +
                       IntToStr(Int64(resultat.size())),
                   1);
  return resultat;
}

std::unique_ptr<TMemoryStream> TOffuscateurJavascript::OffuscerStream(const String& ANomFichier, TStream* AStream,
                                                                      Integer ANbMaxCaracteresLigne,
                                                                      TypeOptionsOffuscation AOptions) {
  String texte;
  // A null stream counts as an empty text, so the caller still gets a stream, with nothing in it.
  if (AStream != nullptr) LireTexteFlux(AStream, texte, TEncoding::UTF8());
  const std::string octets = Utf8Encode(OffuscerChaine(texte, ANomFichier, ANbMaxCaracteresLigne, AOptions));
  auto resultat = std::make_unique<TMemoryStream>(TBytes(octets.begin(), octets.end()));
  return resultat;
}
