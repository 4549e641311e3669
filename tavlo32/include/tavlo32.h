/*
 * tavlo32: the image file library.
 *
 * Reads and writes the program's 16-bit PIC images, reads the two compressed
 * PIC kinds, renders 16-bit images into 8-bit palette BMP files, counts
 * histograms, estimates the sky background, and converts FITS (through
 * CFITSIO) and JPEG (through libjpeg) files.
 *
 * Binding conventions shared by every export:
 * - Plain C functions with undecorated names; every result is a 16-bit
 *   integer (an ImageStatus code unless the export says otherwise).
 * - Records and pixel arrays pass by pointer and belong to the caller, which
 *   sizes them; the library allocates only work memory and frees it before
 *   it returns, on every path. Nothing stays open between calls.
 * - A 16-bit image is width x height signed 16-bit values, row after row
 *   without padding, row 0 first; column x of row y is element y * width + x.
 *   Renderings show row 0 at the bottom of the picture.
 * - Paths are zero-terminated and passed to the file system as they are (its
 *   own bytes). A path in a 128-byte record field must end within the field:
 *   a path that does not fit is refused, never cut. Every export that reads
 *   or writes a file named in a record has a twin ending in "WithPath"
 *   ("WithPaths") that takes the path beside the record, of any length the
 *   system opens; a null pointer there takes the record's field instead.
 * - All integers inside the files are little-endian.
 * - The library shows nothing, is single-threaded and not re-entrant: its
 *   static buffers allow one call at a time.
 */
#ifndef TAVLO32_H
#define TAVLO32_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define TAVLO_API __attribute__((visibility("default")))
#else
#define TAVLO_API
#endif

#ifdef __cplusplus
#define TAVLO_EXPORT extern "C" TAVLO_API
#define TAVLO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define TAVLO_EXPORT TAVLO_API
#define TAVLO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Capacity of every path field of the records, terminator included. */
enum { TavloPathCapacity = 128 };
/* Capacity of the JPEG error text, terminator included. */
enum { TavloErrorTextCapacity = 128 };
/* Number of classes counted by histogram(). */
enum { TavloHistogramClasses = 330 };

/* The 16-bit status codes shared by the exports. */
typedef enum ImageStatus {
  ImageStatusOk = 0,           /* done; from GetPicImageInfo also PicKind 0 */
  ImageStatusUnknownKind = 250, /* the first byte of a PIC header is no known kind */
  ImageStatusEmptySize = 251,   /* width or height 0 in a PIC header; the JPEG file cannot be opened */
  ImageStatusEqualThresholds = 252, /* the two display thresholds are equal */
  ImageStatusCannotWrite = 253, /* the output file cannot be created, or a row cannot be written */
  ImageStatusNoMemory = 254,    /* work memory cannot be obtained */
  ImageStatusCannotRead = 255   /* the input cannot be opened or read; a Huffman table ends early;
                                   the JPEG library reported an error */
} ImageStatus;

/* The kind of a PIC file, as GetPicImageInfo returns it. */
typedef enum PicKind {
  PicKindPlain = 0,      /* header byte 0 = 252, byte 1 not 1: pixels from offset 290, readpic */
  PicKindDeltaRows = 1,  /* byte 0 = 251: rows of byte deltas from offset 290, readcps1 */
  PicKindHuffman = 2,    /* byte 0 = 245: the same rows under a Huffman code, readcps2 */
  PicKind7852 = 3        /* byte 0 = 253, or 252 with byte 1 = 1: pixels from offset 299, readpic7852 */
} PicKind;

/* Palettes of savebmp(); any value other than 1 and 2 selects the rainbow. */
typedef enum TavloPalette {
  TavloPaletteGrey = 1,
  TavloPaletteOrange = 2,
  TavloPaletteRainbow = 3
} TavloPalette;

#pragma pack(push, 1)
/* The image record exchanged with the library (138 bytes). */
typedef struct ImageFileInfo {
  char path[128];        /* zero-terminated path of the image file to read or write */
  int16_t width;         /* pixels per row */
  int16_t height;        /* number of rows */
  int16_t highThreshold; /* pixel value shown at the top of the display scale */
  int16_t lowThreshold;  /* pixel value shown at the bottom of the display scale */
  int16_t palette;       /* 1 grey, 2 orange, any other value rainbow */
} ImageFileInfo;

/* The JPEG conversion record (388 bytes). */
typedef struct JpegFileInfo {
  char jpegPath[128];    /* in: zero-terminated path of the JPEG file */
  char bmpPath[128];     /* in: zero-terminated path of the BMP file to write (ReadJpegImage only) */
  int16_t width;         /* out: image width in pixels (low 16 bits) */
  int16_t height;        /* out: image height in pixels (low 16 bits) */
  char errorText[128];   /* out: the JPEG library's message when a call returns 255,
                            at most 127 bytes and a terminating zero */
} JpegFileInfo;
#pragma pack(pop)

TAVLO_STATIC_ASSERT(sizeof(ImageFileInfo) == 138, "ImageFileInfo is 138 bytes");
TAVLO_STATIC_ASSERT(offsetof(ImageFileInfo, width) == 128, "ImageFileInfo.width");
TAVLO_STATIC_ASSERT(offsetof(ImageFileInfo, height) == 130, "ImageFileInfo.height");
TAVLO_STATIC_ASSERT(offsetof(ImageFileInfo, highThreshold) == 132, "ImageFileInfo.highThreshold");
TAVLO_STATIC_ASSERT(offsetof(ImageFileInfo, lowThreshold) == 134, "ImageFileInfo.lowThreshold");
TAVLO_STATIC_ASSERT(offsetof(ImageFileInfo, palette) == 136, "ImageFileInfo.palette");
TAVLO_STATIC_ASSERT(sizeof(JpegFileInfo) == 388, "JpegFileInfo is 388 bytes");
TAVLO_STATIC_ASSERT(offsetof(JpegFileInfo, bmpPath) == 128, "JpegFileInfo.bmpPath");
TAVLO_STATIC_ASSERT(offsetof(JpegFileInfo, width) == 256, "JpegFileInfo.width");
TAVLO_STATIC_ASSERT(offsetof(JpegFileInfo, height) == 258, "JpegFileInfo.height");
TAVLO_STATIC_ASSERT(offsetof(JpegFileInfo, errorText) == 260, "JpegFileInfo.errorText");

/* ---- PIC files ---------------------------------------------------------- */

/* Reads the 290-byte header of a PIC file.
 * info: in path; out width and height (offsets 68, 70, stored whatever they
 *   are once the header is read), highThreshold and lowThreshold (offsets 118
 *   and 120; for kind 3 always 0 and 100, a negative rendering).
 * Returns the PicKind 0..3; 251 when width or height is 0 (thresholds not
 * touched); 250 when byte 0 is no known kind (thresholds not touched); 255
 * when the path does not fit, the file cannot be opened or is shorter than
 * the header (the record is then not touched). */
TAVLO_EXPORT int16_t GetPicImageInfo(ImageFileInfo* info);

/* Reads the pixels of a PIC file of kind 0 (from offset 290).
 * info: in path, width, height (as GetPicImageInfo gave them).
 * pixels: out, room for width x height values.
 * Returns 0; 255 when the path does not fit, the file cannot be opened, or it
 * ends before width x height values (the pixels not in the file are then 0). */
TAVLO_EXPORT int16_t readpic(const ImageFileInfo* info, int16_t* pixels);

/* As readpic, for kind 3 files (pixels from offset 299). */
TAVLO_EXPORT int16_t readpic7852(const ImageFileInfo* info, int16_t* pixels);

/* GetPicImageInfo, readpic and readpic7852 with the file's path handed beside
 * the record. path: in, zero-terminated, any length the system opens; an
 * empty path is refused (255); NULL takes info->path. The record's path
 * field is not read otherwise; the rest as the exports above. */
TAVLO_EXPORT int16_t GetPicImageInfoWithPath(ImageFileInfo* info, const char* path);
TAVLO_EXPORT int16_t readpicWithPath(const ImageFileInfo* info, const char* path, int16_t* pixels);
TAVLO_EXPORT int16_t readpic7852WithPath(const ImageFileInfo* info, const char* path, int16_t* pixels);

/* Writes a kind 0 PIC file: the 290-byte header with the record's width,
 * height and thresholds, then the pixels. The file is replaced only when all
 * of it is written.
 * info: in path, width, height, highThreshold, lowThreshold.
 * pixels: in, width x height values.
 * Returns 0; 253 when the path does not fit or the file cannot be created or
 * written (any older file at the path stays as it was). */
TAVLO_EXPORT int16_t writepic(const ImageFileInfo* info, const int16_t* pixels);

/* writepic with the file's path beside the record (NULL: info->path; empty:
 * 253). A 253 leaves the system's reason in TavloLastWriteError(). */
TAVLO_EXPORT int16_t writepicWithPath(const ImageFileInfo* info, const char* path,
                                      const int16_t* pixels);

/* ---- compressed PIC files ------------------------------------------------ */

/* Reads a kind 1 file: rows of a first value and byte-sized differences.
 * info: in path, width, height. pixels: out, width x height values.
 * Returns 0; 255 when the path does not fit, the file cannot be opened, or it
 * ends before all rows are read (the pixels not decoded are then 0). */
TAVLO_EXPORT int16_t readcps1(const ImageFileInfo* info, int16_t* pixels);

/* Reads a kind 2 file: the rows of kind 1 under a Huffman code.
 * info: in path, width, height. pixels: out, width x height values.
 * Returns 0; 254 when work memory cannot be obtained; 255 when the path does
 * not fit, the file cannot be opened, its count table ends early, or the
 * decoded stream ends before all rows (the pixels not decoded are then 0). */
TAVLO_EXPORT int16_t readcps2(const ImageFileInfo* info, int16_t* pixels);

/* readcps1 and readcps2 with the file's path beside the record (NULL:
 * info->path; empty: 255). */
TAVLO_EXPORT int16_t readcps1WithPath(const ImageFileInfo* info, const char* path, int16_t* pixels);
TAVLO_EXPORT int16_t readcps2WithPath(const ImageFileInfo* info, const char* path, int16_t* pixels);

/* ---- BMP rendering ------------------------------------------------------- */

/* Renders a 16-bit image into an 8-bit palette BMP file (row 0 at the
 * bottom). Index of value v: (v - low) * 256 / (high - low), truncated, then
 * limited to 0..255; high below low gives a negative rendering.
 * info: in path (the BMP file), width, height, highThreshold, lowThreshold,
 *   palette (1 grey, 2 orange, other rainbow).
 * pixels: in, width x height values.
 * Returns 0; 252 when the thresholds are equal (no file touched); 253 when the
 * path does not fit or the file cannot be created or written; 254 when work
 * memory cannot be obtained. On failure any older file stays as it was. */
TAVLO_EXPORT int16_t savebmp(const ImageFileInfo* info, const int16_t* pixels);

/* savebmp with the BMP file's path beside the record (NULL: info->path;
 * empty: 253). A 253 leaves the system's reason in TavloLastWriteError(). */
TAVLO_EXPORT int16_t savebmpWithPath(const ImageFileInfo* info, const char* path,
                                     const int16_t* pixels);

/* ---- histogram, background and reduction -------------------------------- */

/* Counts the pixel values between low and high in 330 classes: class =
 * (v - low) / (high - low) * 329 with the fraction dropped; v = high is class
 * 329, values outside low..high are not counted.
 * counts: out, 330 values, all set when the result is 1.
 * Returns 1; 0 when low is not below high (counts not touched). */
TAVLO_EXPORT int16_t histogram(int16_t width, int16_t height, const int16_t* pixels, int16_t low,
                               int16_t high, int32_t counts[330]);

/* Estimates the sky background: the median of 225 samples from nine 5 x 5
 * windows, or for an image at most 7 pixels wide or high the mean of all
 * pixels (fraction dropped toward zero).
 * background: out, pixel value.
 * Returns 0; 1 when width or height is below 5 (background not touched). */
TAVLO_EXPORT int16_t GetImageBackground(const int16_t* pixels, int16_t width, int16_t height,
                                        int16_t* background);

/* Resamples by nearest sample: target (i, j) := source (i / yFactor + 0.5,
 * j / xFactor + 0.5), fractions dropped.
 * info: in width (the source row length). source: in. target: out,
 * targetWidth x targetHeight values. The caller keeps every source index
 * inside the source image.
 * Returns 0; 254 when work memory cannot be obtained. */
TAVLO_EXPORT int16_t reduc1(const ImageFileInfo* info, const int16_t* source, int16_t* target,
                            float xFactor, float yFactor, int16_t targetWidth,
                            int16_t targetHeight);

/* Resamples by spreading every source pixel over the four target pixels
 * around (j * xFactor, i * yFactor) with bilinear weights; each target is its
 * weighted mean (fraction dropped toward zero), 0 when it received nothing.
 * info: in width and height of the source. source: in. target: out,
 * targetWidth x targetHeight values.
 * Returns 0; 254 when work memory cannot be obtained. */
TAVLO_EXPORT int16_t reduc2(const ImageFileInfo* info, const int16_t* source, int16_t* target,
                            float xFactor, float yFactor, int16_t targetWidth,
                            int16_t targetHeight);

/* ---- FITS ------------------------------------------------------------- */

/* Converts the 2-D image of a FITS file into a kind 0 PIC file: pixels read
 * as singles, fraction dropped toward zero, kept modulo 65536 (40000.7 gives
 * -25536); undefined pixels 0. Optionally rotates (about the image centre,
 * bilinear) and then mirrors. Thresholds: low := background b
 * (GetImageBackground, or the mean for images under 5 pixels wide or high),
 * high := 4 b limited to -32768..32767.
 * fitsPath, picPath: in, zero-terminated paths (taken as file names only:
 *   no extended file-name syntax).
 * angle: in, radians. flipHorizontal, flipVertical: in, not 0 = mirror.
 * Returns 0; the CFITSIO status when a CFITSIO call fails; -1 when the PIC
 * file cannot be created or written (TavloLastWriteError() then tells the
 * system's reason, else it is 0), memory cannot be obtained, an axis is
 * missing or above 32767 pixels. The PIC file is replaced only on success. */
TAVLO_EXPORT int16_t Fits2pic(const char* fitsPath, const char* picPath, double angle,
                              int16_t flipHorizontal, int16_t flipVertical);

/* Writes the keyword records of a FITS file's first header into a text file,
 * one record (at most 80 characters) and a line end per line.
 * fitsPath, textPath: in, zero-terminated paths.
 * Returns 0; the CFITSIO status when the file cannot be opened or closed; -1
 * when the text file cannot be created or written (the system's reason in
 * TavloLastWriteError()). */
TAVLO_EXPORT int16_t FitsInfo(const char* fitsPath, const char* textPath);

/* ---- JPEG -------------------------------------------------------------- */

/* Reads the size of a JPEG image.
 * info: in jpegPath; out width, height; out errorText on 255.
 * Returns 0; 251 when the file cannot be opened (record not touched); 255
 * when the JPEG library fails (errorText holds its message, e.g. "Not a JPEG
 * file: starts with 0x.. 0x..") or jpegPath does not fit. */
TAVLO_EXPORT int16_t GetJpegImageInfo(JpegFileInfo* info);

/* Decodes a JPEG image into a 24-bit BMP file (bottom row first, pixels blue,
 * green, red; a grey image's value three times; rows padded to 4 bytes).
 * info: in jpegPath, bmpPath; out width, height; out errorText on 255.
 * Returns 0; 251 when the JPEG file cannot be opened; 255 when the JPEG
 * library fails (errorText holds its message), when a path does not fit or
 * the image has other than 1 or 3 colour components or its BMP file would
 * pass 2^31 - 1 bytes (errorText says so), or
 * when the BMP file cannot be created or written or its memory cannot be
 * obtained (errorText empty). The BMP file is replaced only on success. */
TAVLO_EXPORT int16_t ReadJpegImage(JpegFileInfo* info);

/* GetJpegImageInfo with the JPEG file's path beside the record (NULL:
 * info->jpegPath; empty: 255). */
TAVLO_EXPORT int16_t GetJpegImageInfoWithPath(JpegFileInfo* info, const char* jpegPath);

/* ReadJpegImage with both paths beside the record (each NULL: its field;
 * empty: 255), and a failure of the BMP file told apart from a JPEG
 * failure: 253 when the BMP file cannot be created or written (the system's
 * reason in TavloLastWriteError(), errorText empty), 254 when its memory
 * cannot be obtained; 0, 251 and 255 otherwise as ReadJpegImage. */
TAVLO_EXPORT int16_t ReadJpegImageWithPaths(JpegFileInfo* info, const char* jpegPath,
                                            const char* bmpPath);

/* ---- failures ---------------------------------------------------------- */

/* The system's error number (errno) of the output file that the last export
 * writing a file could not create or write (writepic, savebmp, Fits2pic,
 * FitsInfo, ReadJpegImage and their twins); 0 when that export met no such
 * failure. Each of those exports clears it when it starts. */
TAVLO_EXPORT int16_t TavloLastWriteError(void);

/* 1 when the failure TavloLastWriteError() tells was the output file's
 * folder refusing the new file (the file written beside the target before
 * it replaces it: EACCES, EPERM, EROFS), so that the folder, not the file,
 * is the one to name; 0 otherwise, and 0 when that export met no failure. */
TAVLO_EXPORT int16_t TavloLastWriteFolderRefused(void);

#ifdef __cplusplus
}
#endif

#endif
