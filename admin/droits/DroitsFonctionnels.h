#pragma once
// The 81 functional rights of the planning client (GCM_QUILLO) that the usage-profile editor shows:
// one table gives each its index, its bit in the stored set and its caption, and from it come both
// conversions between the editor's Booleans and the stored set. Only GCM_QUILLO's rights are
// interpreted; the other client's are kept and carried as they are.
#include <array>

#include "admin/droits/EnsembleDroits.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

constexpr Integer NombreDroitsFonctionnels = 81;

// A profile's functional rights as the editor's Booleans, by index.
using TypeDroitsFonctionnels = std::array<bool, NombreDroitsFonctionnels>;

struct TypeDefinitionDroitFonctionnel {
  Integer Index;
  Integer Bit;
  const char16_t* Libelle;  // nullptr: no check box (index 1, kept as read; index 56, the marker)
};

// The right "Utiliser le Service web", which the web-service login requires.
constexpr Integer IndexDroitServiceWeb = 35;
// The stored right that marks a set written in the current form.
constexpr Integer BitMarqueurDroits = 54;

inline constexpr std::array<TypeDefinitionDroitFonctionnel, NombreDroitsFonctionnels> DefinitionsDroitsFonctionnels{{
    {0, 1, u"Activer le mode Usage Exclusif"},
    {1, 2, nullptr},
    {2, 3, u"Réserver des salles en créant des cours"},
    {3, 4, u"Rechercher des salles pour les cours existants"},
    {4, 5, u"Gérer les salles pour les cours dont l'accès est limité"},
    {5, 100, u"Consulter les enseignants (liste, emplois du temps...)"},
    {6, 102, u"Accéder à leur occupation"},
    {7, 101, u"Consulter les cours"},
    {8, 50, u"Consulter les décomptes horaires des matières"},
    {9, 51, u"Consulter les décomptes horaires des enseignants"},
    {10, 52, u"Consulter les décomptes horaires des promotions"},
    {11, 53, u"Consulter les décomptes horaires des salles"},
    {12, 6, u"Créer des matières"},
    {13, 7, u"Supprimer des matières"},
    {14, 8, u"Modifier des matières"},
    {15, 9, u"Créer des enseignants"},
    {16, 10, u"Supprimer des enseignants"},
    {17, 11, u"Modifier des enseignants"},
    {18, 12, u"Créer des promotions"},
    {19, 13, u"Supprimer des promotions"},
    {20, 14, u"Modifier des promotions"},
    {21, 15, u"Créer des TD et options"},
    {22, 16, u"Supprimer des TD et options"},
    {23, 17, u"Modifier des TD et options"},
    {24, 18, u"Créer des étudiants"},
    {25, 19, u"Supprimer des étudiants"},
    {26, 20, u"Modifier des étudiants"},
    {27, 21, u"Créer des salles"},
    {28, 22, u"Supprimer des salles"},
    {29, 23, u"Modifier des salles"},
    {30, 24, u"Créer des cours"},
    {31, 25, u"Supprimer des cours"},
    {32, 26, u"Modifier des cours (sauf les salles)"},
    {33, 27, u"Lancer le placement automatique"},
    {34, 33, u"Répartir les cours dans les salles"},
    {35, 28, u"Utiliser le Service web"},
    {36, 103, u"Simuler une recherche de salles"},
    {37, 55, u"Autoriser l'envoi d'e-mail"},
    {38, 30, u"Créer des cursus/modules"},
    {39, 31, u"Supprimer des cursus/modules"},
    {40, 32, u"Modifier des cursus/modules"},
    {41, 56, u"Autoriser les impressions"},
    {42, 57, u"Autoriser la génération de fichier PDF"},
    {43, 58, u"Autoriser l'export des emplois du temps au format iCal"},
    {44, 59, u"Autoriser l'édition des lettres et SMS types"},
    {45, 34, u"Autoriser l'envoi de SMS"},
    {46, 35, u"Autoriser la génération de pages HTML"},
    {47, 42, u"Autoriser la copie de base"},
    {48, 67, u"Créer des calendriers"},
    {49, 60, u"Modifier des calendriers"},
    {50, 68, u"Supprimer des calendriers"},
    {51, 61, u"Accéder aux absences"},
    {52, 62, u"Accéder aux plannings"},
    {53, 63, u"Accéder aux états récapitulatifs"},
    {54, 64, u"Accéder aux courriers et SMS"},
    {55, 65, u"Accéder aux stages"},
    {56, 54, nullptr},
    {57, 36, u"Permettre les demandes de réservation pour les salles dont l'accès est limité"},
    {58, 37, u"Même si les salles sont occupées"},
    {59, 38, u"Créer des parents"},
    {60, 39, u"Supprimer des parents"},
    {61, 40, u"Modifier des parents"},
    {62, 66, u"Consulter les coûts horaires"},
    {63, 41, u"Consulter/Modifier les coûts horaires"},
    {64, 69, u"Accéder à la notation"},
    {65, 43, u"Gérer les calendriers et périodes de notation"},
    {66, 44, u"Gérer les modules et services de notation"},
    {67, 45, u"Gérer les sous-services"},
    {68, 46, u"Gérer les devoirs"},
    {69, 153, u"Gérer les notes"},
    {70, 47, u"Modifier les paramètres de calcul des moyennes"},
    {71, 70, u"Consulter les relevés et bulletins de notes"},
    {72, 48, u"Gérer les maquettes de relevés et de bulletin de notes"},
    {73, 49, u"Saisir les appréciations, observations générales et décisions des enseignants"},
    {74, 71, u"Consulter les résultats"},
    {75, 72, u"Autoriser l'envoi des courriers et SMS de la catégorie Mot de passe"},
    {76, 151, u"Gérer les affichages pour panneaux lumineux"},
    {77, 73, u"Autoriser les exports"},
    {78, 152, u"Autoriser les imports"},
    {79, 74, u"Consulter les coûts horaires"},
    {80, 154, u"Consulter/Modifier les coûts horaires"},
}};

// The set of the true Booleans' bits (nothing else).
TypeEnsembleDroits DroitsFonctionnelsVersEnsemble(const TypeDroitsFonctionnels& ADroits);
// The Booleans of a stored set, after the read conversion of a set without the marker bit: bit 54
// clear adds 6-23, 26, 30-32, 54 and 103; then bit 1 adds 27 and 33; then bit 2 adds 24 and 25.
void EnsembleVersDroitsFonctionnels(const TypeEnsembleDroits& AEnsemble, TypeDroitsFonctionnels& ADroits);
// The group's GCM_QUILLO rights through the mask of its level, converted.
void LireDroitsFonctionnelsGroupe(const TypeGroupeUtilisateurs& AGroupe, TypeDroitsFonctionnels& ADroits);
// The Booleans of a set read through the mask of a level (LireDroitsFonctionnelsGroupe's reading).
void LireDroitsFonctionnelsNiveau(TypeGenreAutorisation AAutorisation, const TypeEnsembleDroits& AEnsemble,
                                  TypeDroitsFonctionnels& ADroits);
