#pragma once
// Window placements kept in the registry below the application registry root: "Windows", then the
// caller's sub-keys; the value is named after the window's class and a suffix and reads
// "1;top;left;bottom;right" (maximised or not, then the normal position). A saved placement is
// applied only when the window was maximised or its rectangle lies wholly on the desktop;
// otherwise the window takes its default position. The window layer gives the window through
// IFichePlacement and the screens through TGeometrieEcrans. Main thread.
#include <vector>

#include "foundation/support/Types.h"

struct TRectangle {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  Integer Largeur() const { return Right - Left; }
  Integer Hauteur() const { return Bottom - Top; }
  friend bool operator==(const TRectangle&, const TRectangle&) = default;
};

// What the placement needs of a window.
class IFichePlacement {
 public:
  virtual String NomClasse() const = 0;
  virtual bool EstMaximisee() const = 0;
  // The position of the window when it is neither maximised nor minimised.
  virtual TRectangle PositionNormale() const = 0;
  virtual void AppliquerPlacement(const TRectangle& APositionNormale, bool AMaximisee) = 0;
  // Moves the window, its size kept.
  virtual void Deplacer(Integer ALeft, Integer ATop) = 0;
  virtual TRectangle Rectangle() const = 0;
  // The owner when it is a form, else none.
  virtual IFichePlacement* FicheProprietaire() const = 0;

 protected:
  ~IFichePlacement() = default;
};

struct TGeometrieEcrans {
  TRectangle Bureau;
  TRectangle EcranPrincipal;
  TRectangle EcranVirtuel;
  IFichePlacement* FichePrincipale = nullptr;
};

// The default positions (the class library's numbering).
constexpr Integer PositionCentreEcran = 4;
constexpr Integer PositionCentreBureau = 5;
constexpr Integer PositionCentreFichePrincipale = 6;
constexpr Integer PositionCentreProprietaire = 7;

// Nothing without the application registry root.
void SauverPlacementFiche(const IFichePlacement& AFiche, const std::vector<String>& ASousCles, const String& ASuffixe);
// True when a saved placement was applied; else the default position (when not 0) is taken.
bool RestaurerPlacementFiche(IFichePlacement& AFiche, const TGeometrieEcrans& AEcrans, Integer APositionParDefaut,
                             const std::vector<String>& ASousCles, const String& ASuffixe);
