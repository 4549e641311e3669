// Reading the message table's file (kivraw/resources/messages.json).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace Messages {

// The messages of a table file by number; a row other than [number, text]
// is left out, and a file that is not JSON gives an empty table.
QHash<int, QString> ReadTable(const QByteArray& json);
// The same through Qt's JSON parser alone (what ReadTable falls back on).
QHash<int, QString> ReadTableWithJsonParser(const QByteArray& json);

}  // namespace Messages
