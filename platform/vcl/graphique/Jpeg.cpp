// JPEG decoding and encoding over libjpeg-turbo. Its errors leave through longjmp: the frames it
// crosses hold plain values only, and the failure becomes an EInvalidGraphic naming the picture.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

// At four bytes a pixel this caps a decoded image at 256 MiB; 8192 × 8192 just fits.
constexpr long KPixelsMax = 64L * 1024 * 1024;

// Gestionnaire must stay the first member: SortieErreur casts libjpeg's err pointer back to the
// whole structure.
struct TErreurJpeg {
  jpeg_error_mgr Gestionnaire;
  jmp_buf Saut;
  char Message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return. The message is formatted first, then control goes
// back to the setjmp of Decoder or Encoder, which returns false.
void SortieErreur(j_common_ptr AInfo) {
  auto* erreur = reinterpret_cast<TErreurJpeg*>(AInfo->err);
  (*AInfo->err->format_message)(AInfo, erreur->Message);
  longjmp(erreur->Saut, 1);
}

// Warnings are dropped, so data that libjpeg can recover from, such as a truncated scan, still
// decodes with success.
void SansAvertissement(j_common_ptr, int) {}

// False with AErreur's message when the data is not a readable JPEG.
bool Decoder(const uint8_t* AOctets, unsigned long ATaille, QImage* AImage, TErreurJpeg* AErreur) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&AErreur->Gestionnaire);
  AErreur->Gestionnaire.error_exit = SortieErreur;
  AErreur->Gestionnaire.emit_message = SansAvertissement;
  AErreur->Message[0] = 0;
  // Set before the first libjpeg call that can fail, since SortieErreur jumps here.
  if (setjmp(AErreur->Saut)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, AOctets, ATaille);
  jpeg_read_header(&info, TRUE);
  // Checked on the header alone, before the pixels are allocated.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > 32767 || info.image_height > 32767 ||
      long(info.image_width) * long(info.image_height) > KPixelsMax) {
    std::snprintf(AErreur->Message, sizeof AErreur->Message, "taille refusée");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Matches the bytes of Format_RGB32 in little-endian memory, with the fourth set to 255, so rows
  // decode straight into the image.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  *AImage = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  // jpeg_read_scanlines advances output_scanline itself.
  while (info.output_scanline < info.output_height) {
    JSAMPROW ligne = AImage->scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &ligne, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool Encoder(const QImage* AImage, int AQualite, unsigned char** ASortie, unsigned long* ATaille, TErreurJpeg* AErreur) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&AErreur->Gestionnaire);
  AErreur->Gestionnaire.error_exit = SortieErreur;
  AErreur->Message[0] = 0;
  if (setjmp(AErreur->Saut)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // With a null *ASortie, libjpeg allocates the buffer by malloc and enlarges it as needed; the
  // final address and size are known only after jpeg_finish_compress.
  jpeg_mem_dest(&info, ASortie, ATaille);
  info.image_width = JDIMENSION(AImage->width());
  info.image_height = JDIMENSION(AImage->height());
  info.input_components = 4;
  // The fourth byte is ignored. The colour space must be set before jpeg_set_defaults, which reads
  // it.
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  // Comes after jpeg_set_defaults, which would reset the quality.
  jpeg_set_quality(&info, AQualite, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW ligne = const_cast<JSAMPROW>(AImage->constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &ligne, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

// Decodes into a local image, so a failure throws with ABitmap unchanged.
void DecoderJpeg(const TOctets& AOctets, TBitmap& ABitmap, const std::string& ANom) {
  TErreurJpeg erreur;
  QImage image;
  if (AOctets.empty() || !Decoder(AOctets.data(), static_cast<unsigned long>(AOctets.size()), &image, &erreur))
    throw EInvalidGraphic("Image JPEG invalide : " + ANom + (erreur.Message[0] ? std::string(" (") + erreur.Message + ")" : ""));
  // The canvas is released before the image under it is replaced.
  ABitmap.LibererCanvas();
  ABitmap.SetAlphaFormat(false);
  ImageDe(ABitmap) = std::move(image);
}

TOctets EncoderJpeg(const TBitmap& ABitmap, int AQualite) {
  if (ABitmap.Empty()) throw EInvalidGraphic("Image vide non enregistrable en JPEG");
  // Gives the four-byte rows that Encoder declares to libjpeg, whatever the bitmap's own format.
  const QImage image = ImageDe(ABitmap).convertToFormat(QImage::Format_RGB32);
  TErreurJpeg erreur;
  unsigned char* sortie = nullptr;
  unsigned long taille = 0;
  // A quality of 0 becomes 1, and 150 becomes 100.
  const bool reussi = Encoder(&image, std::clamp(AQualite, 1, 100), &sortie, &taille, &erreur);
  TOctets octets;
  // The bytes are copied out because the buffer belongs to malloc and is freed next.
  if (reussi) octets.assign(sortie, sortie + taille);
  std::free(sortie);
  if (!reussi) throw EInvalidGraphic(std::string("Encodage JPEG impossible : ") + erreur.Message);
  return octets;
}
