// The library's shared buffered readers: one text reader that cuts a file
// into lines and the current line into tokens, and one block reader for large
// binary files read in sequence. Module state, one file at a time; the caller
// opens and closes the file (a POSIX descriptor) and closes the reader on
// every path out.
#pragma once

#include <cstdint>

namespace helvo {

constexpr int kTextBlockSize = 16384;
constexpr int kBlockReaderSize = 32768;
constexpr int kLineCapacity = 2048;   // a line of at most 2047 characters
constexpr int kTokenCapacity = 512;   // a token of at most 511 characters

// Results of ReadTextLine.
constexpr int kLineEnd = 0;       // end of the data: no line delivered
constexpr int kLineRead = 1;      // a line in CurrentLine()
constexpr int kLineTooLong = 2;   // the line reached 2048 characters: a format error of the caller

// ---- text reader ----
// Returns 1 when ready, 0 when the block cannot be had, the seek fails, or an
// expected first byte (not 0) differs from the first byte read.
int OpenTextReader(int fd, int64_t endOffset, int64_t startOffset, unsigned char expectedFirst);
void CloseTextReader();
// Loads the next block; 1 when no byte is left, else 0.
int FillTextBuffer();
// The next line, ended by LF, CR LF or a lone CR, into CurrentLine(); a last
// line without a line end is delivered; every byte value is data. Returns
// kLineRead; kLineEnd when no byte is left; kLineTooLong for a line of 2048
// characters or more, which is counted in LineCounter() (so the caller can
// report its number), holds its first 2047 characters in CurrentLine(), and
// has been skipped up to its line end.
int ReadTextLine();
// The next record of `count` (0..2047) bytes into CurrentLine(); every byte
// value is data. 1, or 0 when the data ends before the record is complete.
int ReadTextRecord(int count);

char* CurrentLine();         // 2048 bytes, zero-terminated
// Bytes of the current line or record: a NUL byte inside it is data, so a
// reader that must not cut a line at one compares this with strlen.
int CurrentLineLength();
// Whether the current line was ended by its line end: false for a last line
// the data ends in without one (a file cut short there, or written so).
bool CurrentLineEnded();
int& LineCursor();           // index into CurrentLine() of the next token
int32_t LineCounter();       // lines or records delivered since open
const char* TokenBuffer();   // 512 bytes, the last token, zero-terminated

// ---- tokens, taken from CurrentLine() at LineCursor() into TokenBuffer() ----
int NextBlankToken();
int NextCharToken(char separator);
int NextTokenBefore(char c);
int NextTokenBeforeEither(char c1, char c2);
int NextListField();
int NextListFieldBefore(char c);
int NextQuotedField();

// ---- block reader ----
int OpenBlockReader(int fd, int64_t endOffset, int64_t startOffset);
void CloseBlockReader();
int FillBlockBuffer();
// Copies the next `count` bytes across block boundaries; what lies past the
// end of the data is written as zeros.
void ReadBlockBytes(void* destination, int count);

// ---- text helpers (destination and source may be the same buffer) ----
void ToLowerAscii(char* destination, const char* source);
void ToUpperAscii(char* destination, const char* source);
void FoldAccents(char* destination, const char* source);
void CopyWithoutBlanks(char* destination, const char* source);
void CopyTrimLeft(char* destination, const char* source);
void CopyTrimRight(char* destination, const char* source);
void CopyTrim(char* destination, const char* source);
bool IsNumberField(const char* text);
bool IsIntegerField(const char* text);
bool IsRealField(const char* text);

}  // namespace helvo
