#pragma once
// TKvMerePatience: the base of the wait windows. Left to right: a square logo, then in a column
// the main text, an optional secondary text, the endless or the bounded gauge, and on the bottom
// row "Veuillez patienter." with an optional "&Interrompre" button. Callers see only its
// IProgression (a factory gives it, not shown): the window is freed when the last reference goes.
// While shown it disables the application's other windows (enabled again, exactly those, when it
// hides or goes), refuses to close and drags by its background. Value changes repaint at once on
// a bound, otherwise at most once every 250 ms of the tick clock (HorlogePatience, replaceable),
// pumping the application's messages at that moment only with KvPOAvecInterruption or
// KvPOForcerProcessMessage. Main thread only.
#include <functional>
#include <memory>

#include "foundation/attente/Progression.h"
#include "platform/vcl/controles/FenetresDesactivees.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/Image.h"
#include "platform/vcl/standard/Label.h"

// The tick count in milliseconds (32 bits, wrapping) the refresh throttle reads.
using THorlogePatience = std::function<Cardinal()>;
THorlogePatience& HorlogePatience();

class TKvMerePatience : public TCustomForm,
                        public IProgression,
                        public IDesinterruptible,
                        public IRequeteFenetreDesactivable {
 public:
  static constexpr Cardinal DELAI_RAFRAICHISSEMENT_MS = 250;

  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override { return ++FCompte; }
  Integer _Release() override;

  // IProgression.
  bool InterruptionDemandee() override { return FInterruption; }
  void SetChangeTitre(const String& ATexte) override;
  void SetTexteInfo(const String& ATexte) override;
  Cardinal GetValeur() override { return FValeur; }
  void SetValeur(Cardinal AValeur) override;
  Cardinal GetValeurMin() override { return FValeurMin; }
  void SetValeurMin(Cardinal AValeurMin) override;
  Cardinal GetValeurMax() override { return FValeurMax; }
  void SetValeurMax(Cardinal AValeurMax) override;
  void Progresser(Cardinal AVariation) override;
  void SetOptions(TKvPatienceOptions AOptions) override;
  TKvPatienceOptions GetOptions() override { return FOptions; }
  bool EstVisible() override { return Visible(); }
  void Afficher() override;
  void Masquer() override;
  // IDesinterruptible, IRequeteFenetreDesactivable.
  void Desinterrompre() override { FInterruption = false; }
  bool EstInterruptible() override { return (FOptions & KvPOAvecInterruption) != 0; }

  // The main text; setting it recomputes the size (without the immediate paint).
  std::u16string Caption() const;
  void SetCaption(const std::u16string& ATexte);
  void DemanderInterruption() { FInterruption = true; }

  TLabel* Texte() const { return FTexte; }
  TLabel* TexteInfo() const { return FTexteInfo; }
  TLabel* VeuillezPatienter() const { return FVeuillezPatienter; }
  TWinControl* JaugeProgression() const { return FJaugeProgression; }
  TWinControl* JaugeInfinie() const { return FJaugeInfinie; }
  TImage* Logo() const { return FLogo; }
  TWinControl* BoutonInterrompre() const { return FBouton; }
  const TFenetresDesactivees& FenetresDesactivees() const { return FDesactivees; }
  // How many refreshes of the progress ran (immediate and throttled).
  int NombreRafraichissements() const { return FRafraichissements; }

 protected:
  // Builds nothing: the constructor of the final class calls Initialiser.
  TKvMerePatience();
  ~TKvMerePatience() override;

  virtual TWinControl* CreerJaugeProgression(TKvPatienceOptions AOptions) = 0;
  virtual TWinControl* CreerJaugeInfinie() = 0;
  virtual TWinControl* CreerBoutonInterrompre() = 0;
  virtual void PreparerFenetre() = 0;
  virtual void Initialiser(const std::u16string& ATexte, TKvPatienceOptions AOptions);
  virtual void AppliquerOptions();
  virtual void RafraichirProgression() {}
  virtual void Disposer() = 0;
  void Resize() override;

  void AjusterTaille();
  bool DelaiRafraichissementEcoule();
  void RafraichirSiDelaiEcoule();
  void Rafraichir();

  TKvPatienceOptions FOptions = KvPOInfinie;
  Cardinal FValeurMin = 0;
  Cardinal FValeurMax = 100;
  Cardinal FValeur = 0;

 private:
  Integer FCompte = 0;
  TLabel* FTexte = nullptr;
  TLabel* FTexteInfo = nullptr;
  TLabel* FVeuillezPatienter = nullptr;
  TWinControl* FJaugeProgression = nullptr;
  TWinControl* FJaugeInfinie = nullptr;
  TImage* FLogo = nullptr;
  TWinControl* FBouton = nullptr;
  TFenetresDesactivees FDesactivees;
  bool FInterruption = false;
  Cardinal FDernierTick = 0;
  int FRafraichissements = 0;
  bool FInitialise = false;
};

// Puts a child created with AParent as its parent in AParent's keeping; returns it.
template <class T>
T* Garder(TWinControl* AParent, std::unique_ptr<T> AEnfant) {
  T* enfant = AEnfant.get();
  AParent->Posseder(std::move(AEnfant));
  return enfant;
}
