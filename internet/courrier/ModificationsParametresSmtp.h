#pragma once
// What changed between two SMTP settings, as the administration journal writes it: "name : old →
// new" for each setting that differs, joined by "; " (empty when nothing changed). The password
// never appears: only that it changed.
#include "application/messagerie/ParametresSmtp.h"

String DecrireModificationsParametresSmtp(const TypeParametresSmtp& AAncien, const TypeParametresSmtp& ANouveau);
