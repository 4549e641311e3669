#include "settings/StringTable.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The resource lives in a static library: pull it in by hand.
static void InitStringResource() { Q_INIT_RESOURCE(strings); }

namespace Messages {
namespace {

const QHash<int, QString>& Table() {
  static const QHash<int, QString> table = [] {
    InitStringResource();
    QHash<int, QString> t;
    QFile file(QStringLiteral(":/strings/messages.json"));
    if (!file.open(QIODevice::ReadOnly)) return t;
    const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).object().value("messages").toArray();
    for (const auto& row : rows) {
      const QJsonArray pair = row.toArray();
      if (pair.size() == 2) t.insert(pair.at(0).toInt(), pair.at(1).toString());
    }
    return t;
  }();
  return table;
}

}  // namespace

bool Has(int n) { return Table().contains(n); }

QString Text(int n) {
  auto it = Table().constFind(n);
  if (it != Table().constEnd()) return *it;
  return QStringLiteral("Message ID not found: ") + QString::number(n);
}

int Count() { return static_cast<int>(Table().size()); }

}  // namespace Messages
