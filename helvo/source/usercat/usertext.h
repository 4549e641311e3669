// The text of user catalogues (titles, names, descriptions) and of their
// list: a user saves a catalogue in UTF-8, as every Linux editor does, or in
// Windows-1252, as earlier versions and Windows editors did. The library
// reads it by the program's rule for text files: well-formed UTF-8 beyond
// ASCII is UTF-8, every other byte sequence Windows-1252 (a Windows-1252
// text is practically never well-formed UTF-8: its accented letters are
// followed by letters, blanks or digits, not by the bytes 0x80-0xBF that
// continue a UTF-8 sequence). Inside the library the text is UTF-8.
//
// A text leaves the library in a fixed field by the same rule as the
// program writes its files: Windows-1252 when that holds the text whole (a
// French name keeps its 15 letters in a 16-byte field, as before), else
// UTF-8; a text the field cannot hold whole is cut between two letters,
// never inside one. The program reads every such field by the rule above.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace helvo {

// The UTF-8 text of bytes read from a user catalogue or its list.
std::string UserTextToUtf8(std::string_view bytes);

// The bytes of the UTF-8 text `utf8` for a field of `capacity` bytes that
// ends with a zero byte: at most capacity - 1 bytes, cut between letters.
// capacity 0 means no limit.
std::string UserTextForField(std::string_view utf8, size_t capacity);

// Writes UserTextForField(utf8, capacity) into `field`, zero-padded to its
// capacity.
void PutUserText(std::string_view utf8, char* field, size_t capacity);

// The UTF-8 text with every Greek final sigma (U+03C2) made the small sigma
// (U+03C3). Greek has one capital for both, which the toolkit lowers to the
// small one: "ΑΝΔΡΟΜΈΔΑΣ" typed lowers to "ανδρομέδασ". A search compares
// names and the searched text in this form, so either letter finds either.
std::string FoldFinalSigma(std::string_view utf8);

// The UTF-8 text of UTF-16 bytes (without their mark), little-endian or
// big-endian: a catalogue saved as "Unicode" by Windows' Notepad. A lone
// surrogate or a last odd byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// The UTF-8 text lower-cased letter by letter by Unicode's lower-case
// mappings (lowercase_table.h), every alphabet alike, as the program's
// toolkit lower-cases what the user types, so that a name is found
// whichever case it is typed in. Bytes that are not UTF-8 are kept.
std::string LowerUserText(std::string_view utf8);

}  // namespace helvo
