#pragma once
// What keeps a page of another site from using the console through the browser of someone on the
// machine: the Host a request names must be the address it reached (or a name the console was
// given), its Origin, when it has one, that same host, and the browser must not say the request
// comes from another site (Sec-Fetch-Site). A page of another origin can then neither act (its
// form posts and image loads carry its origin or "cross-site"), nor read answers after a DNS
// rebinding (its requests name its own host). No state; any thread.
#include <vector>

#include "foundation/support/Types.h"

struct IConnexionHttp;

// The host names a request may give besides the address it reached: the configured names,
// compared ignoring case, and "localhost" when the address is a loopback one.
struct TOriginesAutorisees {
  std::vector<String> NomsHote;
};

// Empty when the request may go on (a request without Host is judged by its Origin alone); otherwise why it is refused (a text for the tracking record).
String RefusOrigine(IConnexionHttp* AConnexion, const TOriginesAutorisees& AAutorisees);

// 127.0.0.0/8, "::1", "::ffff:127.x.y.z" and "localhost".
bool EstAdresseBouclage(const String& AAdresse);
