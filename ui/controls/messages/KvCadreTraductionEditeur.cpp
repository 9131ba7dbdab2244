/*
 * Keeps a rich text, its page, title, mode and per-kind options in fields, and shows them in one
 * container that can be dropped and rebuilt. SetTypeCourant is the centre: it settles the kind,
 * saves what the old container holds through Capturer, builds the new one and pushes the fields
 * into it. FChargement lets the setters used while loading only record their value, and FCapture
 * blocks pushes while values are read back. Loading a description therefore fills the fields
 * first, builds once, and applies the editor sizes last. FCadre is a plain pointer to the frame
 * that FBoite or FCadrePropre owns.
 */
#include "ui/controls/messages/KvCadreTraductionEditeur.h"

#include "platform/vcl/descriptions/Description.h"
#include "platform/vcl/ressources/Ressources.h"
#include "ui/controls/dialogues/KvMessages.h"
#include "ui/controls/messages/KvPimboltEditeur.h"
#include "ui/controls/skins/Skinnable.h"

namespace {

// The position of a name is its TKvTypeEditeur value, and KNomsEntrees follows the same order to
// index FPossibles: "KvConfirmation" and "Confirmation" both give 3.
constexpr const char16_t* KNomsTypes[] = {u"KvAucun", u"KvBoite", u"KvInformation", u"KvConfirmation", u"KvAide"};
constexpr const char16_t* KNomsEntrees[] = {u"Aucun", u"Boite", u"Information", u"Confirmation", u"Aide"};
// The position is the TKvBDBouton value passed to BD, so a name inserted out of order would select
// another button.
constexpr const char16_t* KNomsBoutons[KNombreBDBoutons] = {
    u"KvBAucun",  u"KvBYes",   u"KvBYesToAll",    u"KvBNo",      u"KvBNoToAll",     u"KvBCancel",     u"KvBOK",       u"KvBRetry",
    u"KvBVoirDonnees", u"KvBExtraireDonnees", u"KvBFermer", u"KvBCreer", u"KvBInterrompre", u"KvBExporter", u"KvBRappErr",
    u"KvBSuppression"};

// Gives the position of ANom in the table, or -1 when no entry matches; callers test the sign
// before casting.
template <size_t N>
int Indice(const char16_t* const (&ANoms)[N], const std::u16string& ANom) {
  for (size_t i = 0; i < N; ++i)
    if (MemeIdentifiant(ANoms[i], ANom)) return int(i);
  return -1;
}

// Returns a reference into APropriete, valid only as long as the description; a value of another
// kind raises with the property name and its line.
const TValeurLue& Verifier(const TProprieteLue& APropriete, TValeurLue::TGenre AGenre) {
  if (APropriete.Valeur.Genre != AGenre)
    throw EDescription("valeur inattendue pour " + VersUtf8(APropriete.Nom) + ", ligne " + std::to_string(APropriete.Ligne));
  return APropriete.Valeur;
}

}  // namespace

TKvTraductionEditeur::TKvTraductionEditeur(TWinControl* AParent, bool ASansParent) : TKvSkinFrame(AParent), FSansParent(ASansParent) {}

// The containers go while this editor, which may be their parent, is still whole: the body runs
// before the base class is destroyed.
TKvTraductionEditeur::~TKvTraductionEditeur() {
  FBoite.reset();
  FCadrePropre.reset();
}

void TKvTraductionEditeur::InitialiserFrame() {
  FMode = KvMVisualisation;
  FHeader = {};
  FTexteRiche.clear();
  FTitre.clear();
  // Indexed by TKvTypeEditeur. At the start only the last entry, KvAide, may be chosen.
  FPossibles = {TEditeurPossible{false, 0}, TEditeurPossible{false, BD(KvBFermer)}, TEditeurPossible{false, BD(KvBFermer)},
                TEditeurPossible{false, TKvBDBoutons(BD(KvBCancel) | BD(KvBOK))}, TEditeurPossible{true, BD(KvBFermer)}};
  FCapture = false;
  // KvAucun differs from the KvAide asked for next, so SetTypeCourant does not take its "same
  // kind" exit.
  FTypeCourant = KvAucun;
  SetTypeCourant(KvAide);
}

// Null when no container is built; SetTypeCourant takes that as a reason to build even if the kind
// is unchanged.
TWinControl* TKvTraductionEditeur::Conteneur() const {
  if (FBoite) return FBoite.get();
  return FCadre;
}

void TKvTraductionEditeur::SetTypeCourant(TKvTypeEditeur AType) {
  const TKvTypeEditeur ancien = FTypeCourant;
  FTypeCourant = AType;
  // While loading, the kind is only recorded; ChargerDepuisDescription calls again once the flag
  // is cleared.
  if (FChargement) return;
  // May replace FTypeCourant. With the initial options, asking for KvBoite while KvAide is shown
  // falls back to 4, KvAide, which equals ancien, so nothing is rebuilt.
  VerifierTypeCourant();
  // The container is rebuilt only for another kind than the one shown.
  if (FTypeCourant == ancien && Conteneur() != nullptr) return;
  // Must come before the resets below, which destroy the frame and the box being read. The old
  // kind is passed because FTypeCourant already holds the new one.
  Capturer(ancien);
  TKvbsSkinData* skin = KvSkinInformations() != nullptr ? KvSkinInformations()->GetKvSkinData() : nullptr;
  // Cleared first, as the frame it points to dies with its owner in the next two lines.
  FCadre = nullptr;
  FBoite.reset();
  FCadrePropre.reset();
  const std::u16string& titre = FTitre;
  switch (FTypeCourant) {
    case KvAucun: {
      FCadrePropre = CreerKvFrame<TKvSkinCadreEditeur>(FSansParent ? nullptr : this, skin);
      FCadrePropre->SansEcriture = true;
      if (!FSansParent) {
        FCadrePropre->SetAlign(TAlign::alClient);
        FCadrePropre->Show();
      }
      FCadre = FCadrePropre.get();
      break;
    }
    case KvBoite:
      FBoite = CreerBoiteDeDialogue<TKvSkinBoiteDeDialogue>(FPossibles[KvBoite].Boutons, titre,
                                                            ClasseCadre<TKvSkinCadreEditeur>(), nullptr, skin);
      break;
    // An information box receives neither FTitre nor the stored buttons; a confirmation receives
    // its buttons but not the title.
    case KvInformation: FBoite = CreerInformation(ClasseCadre<TKvSkinCadreEditeur>(), skin); break;
    case KvConfirmation:
      FBoite = CreerConfirmation(FPossibles[KvConfirmation].Boutons, ClasseCadre<TKvSkinCadreEditeur>(), skin);
      break;
    case KvAide: {
      auto pimbolt = CreerPimboltEditeur(skin, FMode);
      pimbolt->SetCaption(titre);
      FBoite = std::move(pimbolt);
      break;
    }
  }
  if (FBoite) {
    if (!FSansParent) {
      FBoite->SetParent(this);
      FBoite->SetAlign(TAlign::alClient);
      FBoite->Show();
    }
    FBoite->Name = u"BoiteDialogue";
    // The box owns this frame. A content of another class leaves FCadre null, and the page, mode
    // and text are then not applied.
    FCadre = dynamic_cast<TKvSkinCadreEditeur*>(FBoite->Cadre());
  }
  if (FCadre == nullptr) return;
  FCadre->SetMode(FMode);
  FCadre->SetTypeEditeur(FTypeCourant);
  // A page with a zero or negative dimension is not applied, so the container keeps the size it
  // was built with.
  if (FHeader.LargeurTwips > 0 && FHeader.HauteurTwips > 0) AppliquerHeader();
  if (!FTexteRiche.empty()) FCadre->SetRTFText(FTexteRiche);
}

// KvAucun is accepted whatever its own entry says. Another refused kind gives way to the lowest
// possible index: with 2 and 4 possible, a refused 3 becomes 2.
void TKvTraductionEditeur::VerifierTypeCourant() {
  if (FChargement || FTypeCourant == KvAucun || FPossibles[FTypeCourant].Possible) return;
  for (int i = 0; i < 5; ++i)
    if (FPossibles[size_t(i)].Possible) {
      FTypeCourant = TKvTypeEditeur(i);
      return;
    }
  FTypeCourant = KvAucun;
}

// Copies the live state back into the fields so that it survives the rebuild. Without a container
// it changes nothing, which the loading code relies on.
void TKvTraductionEditeur::Capturer(TKvTypeEditeur AAncien) {
  FCapture = true;
  if (FCadre != nullptr) {
    FHeader = FCadre->Header();
    FTexteRiche = FCadre->RTFText();
  }
  // Only KvBoite and KvAide show the title; for the other kinds FTitre keeps its last value for a
  // later box.
  if (FBoite && AAncien == KvBoite) FTitre = FBoite->Titre();
  if (auto* pimbolt = dynamic_cast<TKvPimboltEditeur*>(FBoite.get()); pimbolt != nullptr && AAncien == KvAide)
    FTitre = pimbolt->Caption();
  FCapture = false;
}

template <class F>
void TKvTraductionEditeur::Redimensionner(F&& AAction) {
  TWinControl* conteneur = Conteneur();
  // A container aligned to the editor would be forced back to the editor's size, undoing what
  // AAction does.
  if (!FSansParent && conteneur != nullptr) conteneur->SetAlign(TAlign::alNone);
  AAction();
  if (!FSansParent && conteneur != nullptr) {
    // The editor must take the new size before the container is aligned again. For a bare frame
    // widened from 400 to 500, the editor first becomes 500 wide, then alClient leaves the frame
    // at 500.
    SetBounds(Left(), Top(), conteneur->Width(), conteneur->Height());
    conteneur->SetAlign(TAlign::alClient);
  }
}

void TKvTraductionEditeur::AppliquerHeader() {
  if (FCapture || FCadre == nullptr) return;
  Redimensionner([this] { FCadre->SetHeader(FHeader); });
}

// Recorded even when it cannot be applied; SetTypeCourant applies it to the next container.
void TKvTraductionEditeur::SetHeader(const TParametresPage& AValeur) {
  FHeader = AValeur;
  if (!FChargement) AppliquerHeader();
}

void TKvTraductionEditeur::SetMode(TKvModeEditeur AMode) {
  FMode = AMode;
  // The mascot box is given the mode itself, as at its creation; otherwise the frame gets it
  // directly.
  if (auto* pimbolt = dynamic_cast<TKvPimboltEditeur*>(FBoite.get())) pimbolt->SetMode(AMode);
  else if (FCadre != nullptr) FCadre->SetMode(AMode);
}

void TKvTraductionEditeur::SetTexteRiche(const std::u16string& AValeur) {
  FTexteRiche = AValeur;
  if (!FCapture && !FChargement && FCadre != nullptr) FCadre->SetRTFText(AValeur);
}

void TKvTraductionEditeur::SetTitre(const std::u16string& AValeur) {
  FTitre = AValeur;
  // The value is already stored, and a later KvBoite or KvAide box takes it when built.
  if (FChargement || !FBoite) return;
  if (FTypeCourant == KvBoite) FBoite->SetTitre(AValeur);
  else if (auto* pimbolt = dynamic_cast<TKvPimboltEditeur*>(FBoite.get()); pimbolt != nullptr && FTypeCourant == KvAide)
    pimbolt->SetCaption(AValeur);
}

TEditeurPossible TKvTraductionEditeur::GetEditeurPossible(int AIndex) const {
  return AIndex >= 0 && AIndex < 5 ? FPossibles[size_t(AIndex)] : TEditeurPossible{};
}

void TKvTraductionEditeur::SetEditeurPossible(int AIndex, const TEditeurPossible& AValeur) {
  if (AIndex < 0 || AIndex >= 5) return;
  // Read before the entry is overwritten, to tell below whether the buttons really change.
  const TKvBDBoutons anciens = FPossibles[size_t(AIndex)].Boutons;
  FPossibles[size_t(AIndex)] = AValeur;
  if (FChargement) return;
  // A kind that may no longer be chosen gives way to the first one that may.
  SetTypeCourant(FTypeCourant);
  // A box rebuilt for a fallback kind already has its buttons, and AIndex no longer matches. When
  // the kind stays, the box was not rebuilt and still carries the old buttons, so they are passed
  // on here.
  if (AIndex == FTypeCourant && (FTypeCourant == KvBoite || FTypeCourant == KvConfirmation) && anciens != AValeur.Boutons &&
      FBoite)
    FBoite->SetBoutons(AValeur.Boutons);
}

// Measures the box's client area or the bare frame's; without a frame the editor's own width
// stands in.
int TKvTraductionEditeur::LargeurEditeur() const {
  if (FCadre == nullptr) return Width();
  if (FBoite) return FBoite->ClientWidthPropre();
  return FCadre->ClientRect().Width();
}

int TKvTraductionEditeur::HauteurEditeur() const {
  if (FCadre == nullptr) return Height();
  if (FBoite) return FBoite->ClientHeightPropre();
  return FCadre->ClientRect().Height();
}

void TKvTraductionEditeur::SetLargeurEditeur(int AValeur) {
  if (FCapture || FCadre == nullptr) return;
  Redimensionner([&] {
    if (FBoite) FBoite->SetClientWidthPropre(AValeur);
    else FCadre->SetBounds(FCadre->Left(), FCadre->Top(), AValeur, FCadre->Height());
  });
}

void TKvTraductionEditeur::SetHauteurEditeur(int AValeur) {
  if (FCapture || FCadre == nullptr) return;
  Redimensionner([&] {
    if (FBoite) FBoite->SetClientHeightPropre(AValeur);
    else FCadre->SetBounds(FCadre->Left(), FCadre->Top(), FCadre->Width(), AValeur);
  });
}

void TKvTraductionEditeur::ChargerDepuisRessource(const std::u16string& AResName) {
  const TOctets octets = TRessources::Instance().Lire("DFM", AResName);
  ChargerDepuisDescription(LireDescription(std::string(octets.begin(), octets.end())));
}

void TKvTraductionEditeur::ChargerDepuisDescription(const TObjetLu& ADescription) {
  // -1 means that the description gives no size. The sizes wait until the container exists, so the
  // order of the properties does not matter.
  int largeur = -1, hauteur = -1;
  FChargement = true;
  // Clears the flag also when a bad value raises; otherwise later calls to the setters would go on
  // recording only.
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FChargement};
  for (const TProprieteLue& p : ADescription.Proprietes) {
    const std::u16string& nom = p.Nom;
    const size_t point = nom.find(u'.');
    if (MemeIdentifiant(nom, u"TypeCourant")) {
      const int type = Indice(KNomsTypes, Verifier(p, TValeurLue::Identifiant).Texte);
      if (type < 0) throw EDescription("type inconnu, ligne " + std::to_string(p.Ligne));
      SetTypeCourant(TKvTypeEditeur(type));
    } else if (MemeIdentifiant(nom, u"Titre")) {
      SetTitre(Verifier(p, TValeurLue::Chaine).Texte);
    } else if (MemeIdentifiant(nom, u"TexteRiche")) {
      SetTexteRiche(Verifier(p, TValeurLue::Chaine).Texte);
    } else if (MemeIdentifiant(nom, u"LargeurEditeur")) {
      largeur = int(Verifier(p, TValeurLue::Entier).Nombre);
    } else if (MemeIdentifiant(nom, u"HauteurEditeur")) {
      hauteur = int(Verifier(p, TValeurLue::Entier).Nombre);
    } else if (MemeIdentifiant(nom, u"Header.LargeurTwips")) {
      FHeader.LargeurTwips = int(Verifier(p, TValeurLue::Entier).Nombre);
    } else if (MemeIdentifiant(nom, u"Header.HauteurTwips")) {
      FHeader.HauteurTwips = int(Verifier(p, TValeurLue::Entier).Nombre);
    } else if (point != std::u16string::npos) {
      const int entree = Indice(KNomsEntrees, nom.substr(0, point));
      const std::u16string champ = nom.substr(point + 1);
      // An unknown prefix is skipped without error, as are unknown names without a dot; an unknown
      // TypeCourant raises.
      if (entree < 0) continue;
      TEditeurPossible& possible = FPossibles[size_t(entree)];
      if (MemeIdentifiant(champ, u"Possible")) {
        possible.Possible = MemeIdentifiant(Verifier(p, TValeurLue::Identifiant).Texte, u"True");
      } else if (MemeIdentifiant(champ, u"Boutons")) {
        // The set read replaces the default buttons instead of adding to them.
        possible.Boutons = 0;
        for (const std::u16string& element : Verifier(p, TValeurLue::Ensemble).Elements) {
          const int bouton = Indice(KNomsBoutons, element);
          // Leaves out both unknown names (-1) and KvBAucun (0). [KvBCancel, KvBOK] gives 5 and 6,
          // hence BD(5) | BD(6).
          if (bouton > 0) possible.Boutons |= BD(TKvBDBouton(bouton));
        }
      }
    }
  }
  // Has to be cleared before SetTypeCourant, which would otherwise return without building.
  FChargement = false;
  // The container of the kind read, with the page, the text and the title read.
  FCadre = nullptr;
  // With no container left, SetTypeCourant must build even for the same kind, and Capturer finds
  // no old content to write over the values just read.
  FBoite.reset();
  FCadrePropre.reset();
  const std::u16string texte = FTexteRiche, titre = FTitre;
  const TParametresPage header = FHeader;
  SetTypeCourant(FTypeCourant);
  FTexteRiche = texte;
  FTitre = titre;
  FHeader = header;
  if (FCadre != nullptr) {
    if (header.LargeurTwips > 0 && header.HauteurTwips > 0) AppliquerHeader();
    // Sent even when empty, whereas SetTypeCourant skips an empty text.
    FCadre->SetRTFText(texte);
  }
  SetTitre(titre);
  // Comes after the page, whose application also resizes the container, so that the stored size
  // has the last word.
  if (largeur >= 0) SetLargeurEditeur(largeur);
  if (hauteur >= 0) SetHauteurEditeur(hauteur);
}

std::unique_ptr<TKvTraductionEditeur> CreerTraductionEditeur(TWinControl* AParent) {
  auto editeur = std::make_unique<TKvTraductionEditeur>(AParent, false);
  // Called on the finished object, where virtual calls reach this class's overrides, which a base
  // constructor cannot do.
  editeur->Construire();
  return editeur;
}

std::unique_ptr<TKvTraductionEditeur> CreerTraductionEditeurSansParent(TKvbsSkinData* ASkinData) {
  auto editeur = std::make_unique<TKvTraductionEditeur>(nullptr, true);
  editeur->Construire(ASkinData);
  return editeur;
}

int AfficherTexteAideTraduit(const std::u16string& AResName, TKvbsSkinData* ASkinData) {
  // Owns the box and must outlive the modal display and the reading of the clicked button.
  const std::unique_ptr<TKvTraductionEditeur> editeur = CreerTraductionEditeurSansParent(ASkinData);
  editeur->ChargerDepuisRessource(AResName);
  TKvCustomBoiteDeDialogue* boite = editeur->Boite();
  // KvAucun has a bare frame and no box, so there is nothing to show modally.
  if (boite == nullptr) return mrNone;
  boite->Afficher(true);
  return BoutonVersModalResult(boite->BoutonClique());
}
