#pragma once
// Showing a document to the user: the desktop's opener ("xdg-open") started on the file, without
// a shell, and not waited for. Tests put their own opener in its place.
#include <functional>

#include "foundation/support/Types.h"

using TOuvreurDocument = std::function<bool(const String& AChemin)>;

// False when the opener could not be started.
bool OuvrirDocument(const String& AChemin);
// Puts AOuvreur in place of the current opener (none: back to the desktop's) and answers the former.
TOuvreurDocument DefinirOuvreurDocument(TOuvreurDocument AOuvreur);
