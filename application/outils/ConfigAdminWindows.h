#pragma once
// What the administration tool does with a request, whatever shows it (console dialogue or
// window): the folder rights, the service action and the services page's commands, with the
// messages of each step. Only an administrator (effective user root) changes anything; others
// see the pages read-only. The URL-reservation and machine-proxy pages have no counterpart on
// this system: their requests are answered with a message and change nothing. Main thread.
#include <functional>
#include <optional>

#include "application/outils/ParamConfigAdminWindows.h"
#include "application/outils/ServiceControlManager.h"
#include "application/servicent/ParametresServiceNT.h"

// Genres of the messages: 0 error, 3 information.
constexpr Byte KGenreErreur = 0;
constexpr Byte KGenreInformation = 3;

struct TMessageConfigAdmin {
  String Texte;
  Byte Genre = KGenreInformation;
};

// The HTTP and proxy pages of a face that shows them (the program's administration screen): a
// request's prefix and proxy go to them instead of being answered with a message.
class IPagesHttpConfigAdmin {
 public:
  virtual ~IPagesHttpConfigAdmin() = default;
  // Whether the machine's reservations can be read.
  virtual bool ConfigurationHttpAccessible() = 0;
  // Reserves the prefix and shows its row selected; raises the failure (the lists are shown again
  // in both outcomes).
  virtual void ReserverPrefixe(const String& APrefixe) = 0;
  // Writes the machine's default proxy settings; raises the failure.
  virtual void EcrireProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy) = 0;
};

class TConfigAdminWindows {
 public:
  // Shows a message at once; asks a Yes/No question (true for Yes).
  using TAfficher = std::function<void(const TMessageConfigAdmin&)>;
  using TConfirmer = std::function<bool(const String&)>;

  TConfigAdminWindows(TAfficher AAfficher, TConfirmer AConfirmer);

  bool EstAdministrateur() const { return FAdministrateur; }
  // The face's HTTP and proxy pages (not owned; none: the request's prefix and proxy are answered
  // with a message).
  void DefinirPagesHttp(IPagesHttpConfigAdmin* APages) { FPagesHttp = APages; }
  // Applies the request once it passes its checks (VerificationRequete.h: else nothing is applied, no
  // page shown, the refusal queued); true when a page remains to show. Messages of the steps are queued:
  // only the first is kept (MessageEnAttente).
  bool AppliquerParametres(const TypeParamConfigAdminWindows& AParam);
  // AppliquerParametres, then the first message of its steps shown, then APages run when a page
  // remains to show.
  void Executer(const TypeParamConfigAdminWindows& AParam, const std::function<void()>& APages);
  const TypeParamConfigAdminWindows& Param() const { return FParam; }
  // The queued message, emptied.
  std::optional<TMessageConfigAdmin> PrendreMessageEnAttente();

  // The services page: the suite's services, sorted by title.
  const std::vector<TypeInfosServiceNT>& Services() const { return FServices; }
  void Actualiser();
  // The page's commands on a listed service, after confirmation: 4 start or 0 delete a stopped or
  // paused service, 1 stop a running one. False when refused (not an administrator, not listed,
  // not allowed in its state, not confirmed) or failed.
  // The name is taken by value: the list it may come from is reloaded meanwhile.
  bool CommandeService(String AIdent, Cardinal ANouvelEtat);
  // The same without confirmation, on any installed service; a failure is shown.
  bool ChangerEtatService(String AIdent, Cardinal ANouvelEtat);
  // Runs a service action (GASW_...) and shows its result unless ASilencieux.
  bool ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AService, bool ASilencieux);
  // Creates the folder and gives every local account full control on it; the result is shown.
  bool ModifierDroitsDossier(const String& ADossier);

 private:
  void DiffererMessage(const String& ATexte, Byte AGenre);

  // The request's prefix and proxy, on a face with HTTP and proxy pages.
  void AppliquerPagesHttp();

  TAfficher FAfficher;
  TConfirmer FConfirmer;
  bool FAdministrateur;
  IPagesHttpConfigAdmin* FPagesHttp = nullptr;
  TypeParamConfigAdminWindows FParam;
  std::optional<TMessageConfigAdmin> FMessage;
  std::vector<TypeInfosServiceNT> FServices;
};

// The request of the controller's own service: "Gestion des services Windows", the action given,
// the other fields from the controller's service parameters.
TypeParamConfigAdminWindows RequeteServiceControleur(TypeGenreActionServiceWindows AAction,
                                                     Ref<IParametresServicesNT> AParametres);
