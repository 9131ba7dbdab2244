#pragma once
// The entry of the controller: the run mode chosen from the first argument (exactly
// "CONFIG_ADMIN_WINDOWS" or "INSTALLATION_HB" name the tool modes; anything else, or nothing, the
// controller), the application object created and run, SIGTERM and Ctrl+C stopping the loop so
// that the shutdown sequence runs, and the exit code (a service's through its mapped table).
#include <memory>

#include "controleur/demarrage/ApplicationKelvane.h"

enum TypeModeExecution { ME_Controleur, ME_ConfigAdminWindows, ME_InstallationHebergee };

// The mode of that first argument (case-sensitive).
TypeModeExecution ModeExecution(const String& APremierArgument);

// The controller's application object (information of kind GAI_Controleur, no execution context).
std::unique_ptr<TApplicationKelvane> CreerApplicationControleur();

// The option sets of the parts above start-up, applied in the order given right after the library
// option files (ChargerOptionsProgramme), before the application object exists.
using TChargementOptions = void (*)();
void AjouterChargementOptions(TChargementOptions AChargement);
// Every option file of the program applied (the library's, the common products', then those
// added above), each journalled line going to the program's journal: every run mode calls it
// once, before its work (the controller's run from ExecuterControleur, the tool modes from the
// entry). The file's own checks decide what is read (FromFile: the question when the program has
// no argument, the owner and rights for the sensitive options).
void ChargerOptionsProgramme();

// Runs the controller to its end and answers the process exit code.
int ExecuterControleur();
