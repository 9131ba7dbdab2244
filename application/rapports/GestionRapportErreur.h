#pragma once
// Error reports. The component installs itself as the application's exception handler (the loop
// of platform/vcl); the controller's variant shows the error in a box with a report button and,
// when the administrator confirms the comment dialog, posts a report describing the product, the
// error and the machine to the error-report service over HTTPS, from a secondary thread. Main
// thread.
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "application/information/InformationApplication.h"
#include "application/rapports/DocumentRapportErreur.h"
#include "application/rapports/ParametresRapportErreur.h"

class TApplication;

struct IGestionRapportErreur : IInterface {
  DECLARE_IID(IGestionRapportErreur, "{7910B3FD-17AA-4BCD-8508-0893E635466F}")
  // The application's exception handler.
  virtual void GererException(TObject* ASender, std::exception_ptr AException) = 0;
};
DECLARE_OBTENIR(IGestionRapportErreur)

// An exception as a report names it.
struct TypeExceptionRapportee {
  String ClassName;
  String Message;
  // The code address of the error; not known for exceptions of this program (0).
  Cardinal Adresse = 0;
};
TypeExceptionRapportee DecrireException(std::exception_ptr AException);

// The report button shown inside the error box (the box's control); the box's handler calls
// Cliquer when the user presses it.
class TBoutonRapportErreur : public TObject {
  DECLARE_CLASS(TBoutonRapportErreur, TObject)

 public:
  explicit TBoutonRapportErreur(std::function<void()> ASurClic) : FSurClic(std::move(ASurClic)) {}
  void Cliquer() {
    if (FSurClic) FSurClic();
  }

 private:
  std::function<void()> FSurClic;
};

// What became of a report asked for: the post started, or why nothing was sent.
enum class TEnvoiRapport {
  Demarre,
  // No endpoint of the site, no default address.
  SansAdresse,
  // The address is not a valid https one.
  AdresseRefusee,
  // Gathering, building or starting the post failed.
  Echec,
};

class TGestionRapportErreur : public TObjetInterfacable, public IGestionRapportErreur {
  DECLARE_CLASS(TGestionRapportErreur, TObjetInterfacable)
  INTERFACES(TGestionRapportErreur, TObjetInterfacable, IGestionRapportErreur)

 public:

  // Becomes the exception handler of the living application, if any, until destruction.
  explicit TGestionRapportErreur(Ref<IInformationApplication> AInformation);

  // What was displayed when the error happened.
  virtual String AffichageCourant() = 0;

  // Builds and posts the report; everything that fails is swallowed. True when the post was
  // started. Only an https address is used: any other sends nothing. Without an address (no
  // endpoint of the site, no default one) nothing is sent, nothing is looked up, and the journal
  // says so.
  bool EnvoyerRapport(const TypeExceptionRapportee& AException, const String& ACommentaire, TDateTime ADate) {
    return PosterRapport(AException, ACommentaire, ADate) == TEnvoiRapport::Demarre;
  }
  // The same, telling what became of it. A report refused for its address (none, or not https) is
  // written to the standard error and to the event journals, when they are published.
  [[nodiscard]] TEnvoiRapport PosterRapport(const TypeExceptionRapportee& AException, const String& ACommentaire,
                                            TDateTime ADate);
  // The report of that error as it would be posted.
  TypeContenuRapportErreur ContenuRapport(const TypeExceptionRapportee& AException, const String& ACommentaire,
                                          TDateTime ADate);
  // The site's endpoint of the common options when active, otherwise UrlParDefaut (empty unless
  // set: the program knows no error-report service of its own).
  String UrlRapport() const;

  const String& IdentifiantClient() const { return FIdentifiantClient; }
  void SetIdentifiantClient(String AValeur) { FIdentifiantClient = std::move(AValeur); }
  const String& UrlParDefaut() const { return FUrlParDefaut; }
  void SetUrlParDefaut(String AValeur) { FUrlParDefaut = std::move(AValeur); }

 protected:
  ~TGestionRapportErreur() override;
  const Ref<IInformationApplication>& Information() const { return FInformation; }

 private:
  Ref<IInformationApplication> FInformation;
  String FIdentifiantClient;
  String FUrlParDefaut;
  TApplication* FApplication = nullptr;
  std::function<void(std::exception_ptr)> FAncienGestionnaire;
};

// The controller's: shows "Une erreur est survenue" with the error's message and the report
// button through the message handler stack; the button asks for a comment and sends the report
// (without comment when the dialog is cancelled); a report that could not leave for want of a
// valid address is told in a box "Rapport d'erreur non envoyé", with the reason and the option
// file where the site sets its endpoint, once the error's box is closed. When the error-report
// settings activate reports automatically, the report (without comment) is sent as the error is
// handled, before the box, and the box offers no button.
class TGestionRapportErreurAdminServeur : public TGestionRapportErreur {
  DECLARE_CLASS(TGestionRapportErreurAdminServeur, TGestionRapportErreur)

 public:
  explicit TGestionRapportErreurAdminServeur(Ref<IInformationApplication> AInformation,
                                             Ref<IParametresRapportErreur> AParametres = nullptr)
      : TGestionRapportErreur(std::move(AInformation)), FParametres(std::move(AParametres)) {}

  String AffichageCourant() override { return String(); }
  void GererException(TObject* ASender, std::exception_ptr AException) override;

  // The error being shown (none outside GererException).
  bool ErreurEnCours() const { return FErreurEnCours; }
  // The report button: the comment dialog, then the report (its comment empty when the dialog was
  // cancelled). A report that did not leave for want of a valid address is told once the error's
  // box is closed.
  void SurBoutonRapport();

 protected:
  ~TGestionRapportErreurAdminServeur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  Ref<IParametresRapportErreur> FParametres;
  bool FErreurEnCours = false;
  TypeExceptionRapportee FException;
  TDateTime FDate = 0;
  // What became of the report the button asked for while the error's box shows.
  std::optional<TEnvoiRapport> FEnvoiBouton;
};
