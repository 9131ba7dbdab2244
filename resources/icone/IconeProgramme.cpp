#include "resources/icone/IconeProgramme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kCote = 32;
// Each pixel's coverage is taken on a grid of 4 × 4 points.
constexpr int kEchantillons = 4;

struct Point {
  double X, Y;
};

// The nodes: the centre, then the three applications around it.
constexpr std::array<Point, 4> kNoeuds = {{{16, 17}, {16, 7.5}, {7.5, 23}, {24.5, 23}}};

double Distance(Point A, Point B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

// Distance from P to the segment AB.
double DistanceSegment(Point P, Point A, Point B) {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  const double t = std::clamp(((P.X - A.X) * dx + (P.Y - A.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return Distance(P, {A.X + t * dx, A.Y + t * dy});
}

// Inside the square of side 30 with corners rounded by 6, one pixel from each edge.
bool DansLeFond(Point P) {
  const double r = 6;
  const double x = std::clamp(P.X, 1 + r, kCote - 1 - r), y = std::clamp(P.Y, 1 + r, kCote - 1 - r);
  return P.X >= 1 && P.X <= kCote - 1 && P.Y >= 1 && P.Y <= kCote - 1 && Distance(P, {x, y}) <= r;
}

bool DansLeReseau(Point P) {
  for (std::size_t i = 1; i < kNoeuds.size(); ++i)
    if (DistanceSegment(P, kNoeuds[0], kNoeuds[i]) <= 1.2) return true;
  if (Distance(P, kNoeuds[0]) <= 4.2) return true;
  for (std::size_t i = 1; i < kNoeuds.size(); ++i)
    if (Distance(P, kNoeuds[i]) <= 3.3) return true;
  return false;
}

void Ajouter16(std::string& AOctets, std::uint16_t AValeur) {
  AOctets += static_cast<char>(AValeur & 0xFF);
  AOctets += static_cast<char>(AValeur >> 8);
}
void Ajouter32(std::string& AOctets, std::uint32_t AValeur) {
  Ajouter16(AOctets, static_cast<std::uint16_t>(AValeur & 0xFFFF));
  Ajouter16(AOctets, static_cast<std::uint16_t>(AValeur >> 16));
}

std::string Dessiner() {
  // Blue from the top (46, 74, 107) to the bottom (28, 42, 58); the network in (232, 240, 248).
  constexpr std::uint32_t kTailleImage = kCote * kCote * 4, kTailleMasque = kCote * (kCote / 8);
  std::string ico;
  // ICONDIR, then its one entry.
  Ajouter16(ico, 0);
  Ajouter16(ico, 1);
  Ajouter16(ico, 1);
  ico += static_cast<char>(kCote);
  ico += static_cast<char>(kCote);
  ico += '\0';  // no palette
  ico += '\0';
  Ajouter16(ico, 1);   // planes
  Ajouter16(ico, 32);  // bits per pixel
  Ajouter32(ico, 40 + kTailleImage + kTailleMasque);
  Ajouter32(ico, 6 + 16);
  // BITMAPINFOHEADER: the height counts the picture and its mask.
  Ajouter32(ico, 40);
  Ajouter32(ico, kCote);
  Ajouter32(ico, 2 * kCote);
  Ajouter16(ico, 1);
  Ajouter16(ico, 32);
  for (int i = 0; i < 6; ++i) Ajouter32(ico, 0);
  // The pixels, bottom row first, in blue, green, red, alpha.
  for (int y = kCote - 1; y >= 0; --y) {
    for (int x = 0; x < kCote; ++x) {
      int fond = 0, reseau = 0;
      for (int sy = 0; sy < kEchantillons; ++sy)
        for (int sx = 0; sx < kEchantillons; ++sx) {
          const Point p{x + (sx + 0.5) / kEchantillons, y + (sy + 0.5) / kEchantillons};
          if (!DansLeFond(p)) continue;
          ++fond;
          if (DansLeReseau(p)) ++reseau;
        }
      const double t = static_cast<double>(y) / (kCote - 1);
      const double part = fond == 0 ? 0 : static_cast<double>(reseau) / fond;
      const auto canal = [&](double AHaut, double ABas, double AReseau) {
        return static_cast<char>(std::lround((AHaut + (ABas - AHaut) * t) * (1 - part) + AReseau * part));
      };
      ico += canal(107, 58, 248);
      ico += canal(74, 42, 240);
      ico += canal(46, 28, 232);
      ico += static_cast<char>(std::lround(255.0 * fond / (kEchantillons * kEchantillons)));
    }
  }
  // The mask: the alpha says it all.
  ico.append(kTailleMasque, '\0');
  return ico;
}

}  // namespace

const std::string& IconeProgrammeIco() {
  static const std::string kIco = Dessiner();
  return kIco;
}
