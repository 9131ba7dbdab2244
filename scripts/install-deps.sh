#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  clang libclang-rt-14-dev lld
  libicu-dev libssl-dev libxml2-dev zlib1g-dev
  # The console's journal pages are put in HTML on the server with their XSLT style sheets.
  libxslt1-dev
  openssl
  libacl1-dev
  qt6-base-dev libcurl4-openssl-dev
  # Qt's own dialogs (file dialogs, standard buttons) in the program's language.
  qt6-translations-l10n
  chromium
  libxcb1-dev libxcb-xkb-dev libjpeg62-turbo-dev fonts-liberation2 xvfb xauth
  # The reference pictures are drawn with DejaVu Sans, fontconfig's stand-in for the screens'
  # Tahoma (fonts-liberation2 alone would satisfy fontconfig and change every picture).
  fonts-dejavu-core
  # Keys and clicks of the whole-program tests under Xvfb.
  xdotool
  libmicrohttpd-dev
  # The tests of the HTTP server and of the console ask it with the curl command.
  curl
  libpcre2-dev
  xdg-utils pkexec
  python3-suds
  # A real HTTP proxy for the tests of the HTTP client.
  tinyproxy
  # Proxy auto-configuration scripts found by discovery are run by libpacparser.
  libpacparser-dev
  # The mail tests run an SMTP server of the test (STARTTLS, implicit TLS, AUTH LOGIN).
  python3-aiosmtpd
  # The directory layer over libldap; its tests run a real slapd loaded with ldap-utils' tools.
  libldap-dev slapd ldap-utils
  # The service unit is checked with systemd-analyze; the service's account made with useradd.
  systemd passwd
  # PDF files: document information and protection by libqpdf, checked by the qpdf command. The
  # printer tests run their own cupsd with a cups-pdf queue (ghostscript and the filters come along).
  libqpdf-dev qpdf cups printer-driver-cups-pdf cups-filters ghostscript poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing missing packages: ${missing[*]}"
$SUDO apt-get update
# Through env: sudo does not pass the caller's environment on, and slapd's set-up asks questions
# otherwise.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
