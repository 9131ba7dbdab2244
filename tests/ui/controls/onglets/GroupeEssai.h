#pragma once
// What the tab tests share: a work group of three tabs ("O1" to "O3", captions "Premier onglet"...
// and short ones "Un"...), each with two displays ("A1.1", "A1.2"...) whose pictures are six
// 16 × 16 states of one colour per display, and a journal of the model's events ("?X" consulted,
// "-X" deactivated, "+X" activated, "+X*" the target).
#include <array>
#include <string>
#include <vector>

#include "platform/vcl/graphique/Canvas.h"
#include "ui/controls/onglets/Affichage.h"
#include "ui/controls/onglets/GroupeDeTravail.h"
#include "ui/controls/onglets/Onglet.h"

struct TGroupeEssai {
  TPossede<TGroupeDeTravail> Groupe{Creer<TGroupeDeTravail>(u"G")};
  std::array<TOnglet*, 3> Onglets{};
  std::array<std::array<TAffichage*, 2>, 3> Affichages{};
  std::array<std::array<TBitmap, 2>, 3> Images;

  explicit TGroupeEssai(const TJeuxCouleurs& AJeu = {}) {
    Groupe->SetJeuxCouleurs(AJeu);
    const char16_t* libelles[3] = {u"Premier onglet", u"Deuxième onglet", u"Troisième onglet"};
    const char16_t* courts[3] = {u"Un", u"Deux", u"Trois"};
    const TColor couleurs[3][2] = {{0x2040C0, 0x20A040}, {0xC04020, 0x808000}, {0x008080, 0x800080}};
    for (int i = 0; i < 3; ++i) {
      const std::u16string numero(1, char16_t(u'1' + i));
      Onglets[size_t(i)] = Creer<TOnglet>(Groupe->Onglets(), u"O" + numero);
      Onglets[size_t(i)]->SetTextes(libelles[i], courts[i], u"Description " + numero);
      for (int j = 0; j < 2; ++j) {
        TAffichage* a = Creer<TAffichage>(Onglets[size_t(i)]->GetAffichages(), u"A" + numero + u"." + std::u16string(1, char16_t(u'1' + j)));
        a->SetTextes(u"Affichage " + numero + u"." + std::u16string(1, char16_t(u'1' + j)));
        TBitmap& image = Images[size_t(i)][size_t(j)];
        image.SetSize(96, 16);
        image.Canvas().Brush.Color = couleurs[i][j];
        image.Canvas().FillRect(Rect(0, 0, 96, 16));
        // A lighter hot state and a white frame on the down states, to see which one shows.
        image.Canvas().Brush.Color = clWhite;
        image.Canvas().FrameRect(Rect(48, 0, 64, 16));
        image.Canvas().FrameRect(Rect(80, 0, 96, 16));
        image.LibererCanvas();
        a->SetImage(&image);
        Affichages[size_t(i)][size_t(j)] = a;
      }
    }
  }
};

struct TJournalEvenements {
  std::vector<std::string> Entrees;
  // The ID that refuses its activation.
  std::string Refus;

  explicit TJournalEvenements(TGroupeEssai& AGroupe) {
    Suivre(AGroupe.Groupe.get());
    for (size_t i = 0; i < 3; ++i) {
      Suivre(AGroupe.Onglets[i]);
      for (TAffichage* a : AGroupe.Affichages[i]) Suivre(a);
    }
  }

  static std::string Nom(TObjetAffichage* AObjet) { return std::string(AObjet->ID().begin(), AObjet->ID().end()); }

  void Suivre(TObjetAffichage* AObjet) {
    AObjet->OnAvantActivation = [this](TObjetAffichage* O, bool, bool& AActivate) {
      Entrees.push_back("?" + Nom(O));
      AActivate = Nom(O) != Refus;
    };
    AObjet->OnActivation = [this](TObjetAffichage* O, bool, bool ACible) { Entrees.push_back("+" + Nom(O) + (ACible ? "*" : "")); };
    AObjet->OnDesactivation = [this](TObjetAffichage* O, bool) { Entrees.push_back("-" + Nom(O)); };
  }
};
