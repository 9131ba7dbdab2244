#pragma once
// The kinds of application of the suite with their short codes and titles, the year text of a
// version, the product names and the language code of the distribution country. Pure functions
// and one process-wide country, set on the main thread at start-up.
#include <string_view>

#include "foundation/support/Types.h"
#include "store/netbase/ProduitKelvane.h"

enum TypeGenreApplicationKelvane : Byte {
  GAI_Monoposte,
  GAI_Client,
  GAI_ServeurDonnees,
  GAI_Relais,
  GAI_ServeurHttp,
  GAI_Controleur,
  GAI_ServiceWeb,
  GAI_AdminServeurDonnees,
  GAI_AdminRelais,
  GAI_AdminServeurHttp,
  GAI_AdminControleur,
  GAI_AdminServiceWeb,
  GAI_Vernolia,
  GAI_Indefini,
};

// "CONTROLEUR" for GAI_Controleur; a value beyond the table gives "INDEFINI".
String CodeGenreApplication(TypeGenreApplicationKelvane AGenre);
// The title of an application of that kind named ANom ("Contrôleur SOLVARA").
String TitreSelonGenre(std::u16string_view ANom, TypeGenreApplicationKelvane AGenre);
// The decimal text of ANumero + 2002 when ANumero > 3, else of ANumero.
String AnneeDeVersion(Integer ANumero);
// "SOLVARA" for PKV_SV; empty for PKV_NONASSIGNE, PKV_PROTECTION and values beyond the table.
String NomProduitKelvane(Byte AProduit);

// The country of distribution (0 France) and its language code ("fr", "it", "be", "ch", "nl",
// "al", "en", "ar"; "fr" for a country beyond the table).
Byte PaysCourant();
void DefinirPaysCourant(Byte APays);
String CodeLangue(Byte APays);
