/*
 * Turns a shade flag into the matching colour of a set, CouleurLight answering for a flag without
 * its own case.
 */
#include "ui/controls/skins/JeuxCouleurs.h"

TColor CouleurDuJeu(const TJeuxCouleurs& AJeu, int AFlag) {
  switch (AFlag) {
    case fcLegere: return AJeu.CouleurLegere;
    case fcClaire: return AJeu.CouleurClaire;
    case fcMoyen1: return AJeu.CouleurMoyen1;
    case fcMoyen2: return AJeu.CouleurMoyen2;
    case fcFoncee: return AJeu.CouleurFoncee;
    case fcSombre: return AJeu.CouleurSombre;
    default: return AJeu.CouleurLight;
  }
}
