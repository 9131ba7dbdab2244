#pragma once
// The practical guide: the product's documentation, installed by its own setup, which records the
// file under the machine hive of the registry ("Software\Kelvane\<product> Documentation
// <year label>\<LANGUAGE>", value "GuidePratique"). ConsulterGuidePratique opens that file, and
// when it is missing offers to open the maker's download page instead. Nothing here shows an
// error: a file or an address the desktop cannot open only gives false. Main thread only.
#include "application/information/InformationApplication.h"

class TWinControl;

// The registry key of the guide of that application.
String CleGuidePratique(IInformationApplication& AInformation);
// True when the registered file exists, with its path.
bool CheminGuidePratique(IInformationApplication& AInformation, String& AChemin);
bool OuvrirFichierGuide(TWinControl* AParent, const String& AChemin);
// The download address: the maker's web site (ParametresAssistance), then
// "redirect.php?produit=<product>&lg=<language>&page=Exe-Manuel&version=<a.b.c.d>".
String AdresseTelechargementGuide(IInformationApplication& AInformation);
bool TelechargerGuidePratique(TWinControl* AParent, IInformationApplication& AInformation);
// The file when it is there; otherwise, once the user agreed, the download page.
bool ConsulterGuidePratique(IInformationApplication& AInformation, TWinControl* AParent);
