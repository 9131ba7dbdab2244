#pragma once
// The named pictures that the program reads from its resource module, drawn here in the reference
// colour set "Olive" on magenta (0xFF00FF, the transparent colour), and the writing of a resource
// module folder holding them ("BITMAP/<name>", PNG data).
#include <string>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"

// The eight shades of "Olive", lightest first.
const std::vector<TColor>& JeuOlive();
// The names of the standard pictures of every skin (the title band's, the journal viewer's
// navigation and event levels...).
const std::vector<std::u16string>& NomsImagesStandard();
// The pictures are the six state images of a flat button side by side, each KCoteEtat square
// (normal, disabled, pressed, down, hot, down and hot), the drawing 16 × 16 inside.
constexpr int KEtatsBouton = 6, KCoteEtat = 18;
// The picture of that name; raises std::invalid_argument for an unknown name.
TBitmap DessinerImageNommee(const std::u16string& ANom);
// The names of the program's 37 mouse cursors, in the order of their numbers (1 to 37).
const std::vector<std::u16string>& NomsCurseurs();
// The cursor of that name: 32 × 32 with alpha, an arrow whose tip, the hot spot, is the top-left
// pixel, with the cursor's own mark; raises std::invalid_argument for an unknown name.
TBitmap DessinerCurseur(const std::u16string& ANom);
// The pictures read as PNG data (with an alpha channel, transparent where the drawing is magenta):
// the maximise and restore buttons of the title band, and the lock button of the administration
// window in its two states ("VerrouillerApplication" while unlocked, "...Deverrouiller" while locked),
// the print preview's tool buttons and the search window's magnifying glass ("SystemeRechercher").
const std::vector<std::u16string>& NomsImagesPng();
// The small PNG icons of the message boxes and the Caps Lock warning ("AttentionPetit",
// "MessageInformationIcone", "MessageConfirmationIcone", "MessageErreurIcone") and the shield of the actions that need
// the administrator rights ("Bouclier"), 16 × 16 with alpha, read under "RCDATA".
const std::vector<std::u16string>& NomsIcones();
// The icon of that name; raises std::invalid_argument for an unknown name.
TBitmap DessinerIcone(const std::u16string& ANom);
// The single pictures read as PNG data, 16 × 16 with an alpha channel (transparent where the
// drawing is magenta): the check marks of the lists, then the icons above.
const std::vector<std::u16string>& NomsImagesSimples();
TBitmap DessinerImageSimple(const std::u16string& ANom);
// A picture of one state, 16 × 16 on magenta (the transparent colour), without alpha.
TBitmap DessinerImageUnEtat(const std::u16string& ANom);
// The tool buttons of the lists (six states side by side, as the standard pictures) and the
// picture of their sort cursors ("TriCurseur", 9 × 9 on magenta).
const std::vector<std::u16string>& NomsImagesListes();
TBitmap DessinerCurseurTri();
// The logo of the wait windows, "LogoKelvaneFairePatienter": a 64 × 64 hourglass in a round
// frame, PNG with alpha (transparent where magenta), read under "RCDATA".
constexpr const char16_t* KNomLogoPatience = u"LogoKelvaneFairePatienter";
constexpr int KCoteLogoPatience = 64;
TBitmap DessinerLogoPatience();
// Writes the standard pictures into ADossier/BITMAP/, the PNG pictures into ADossier/RCDATA/ and
// every cursor into ADossier/CURSOR/ (PNG); the single pictures into ADossier/RCDATA/, the lists' pictures into ADossier/BITMAP/.
void GenererModuleImages(const std::string& ADossier);
