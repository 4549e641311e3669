// The program's string table: every user-visible text by message number.
//
// The table is the resource ":/strings/messages.json" compiled into the
// program: {"messages": [[number, "text"], ...]}, line breaks as "\n".
#pragma once

#include <QString>
#include <cstdint>

namespace Messages {

// Message number of a path longer than the system opens, PATH_MAX - 1 bytes
// (the path follows on the next line).
constexpr int16_t kPathLongerThanSystemOpens = 6013;

// True when the table has a text for the number.
bool Has(int n);
// The text of message n, or "Message ID not found: " and the number.
QString Text(int n);
// Number of messages in the table.
int Count();

}  // namespace Messages
