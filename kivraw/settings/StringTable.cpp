#include "settings/StringTable.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <optional>
#include <utility>

#include "settings/StringTableReader.h"

// The resource lives in a static library: pull it in by hand.
static void InitStringResource() { Q_INIT_RESOURCE(strings); }

namespace Messages {
namespace {

// Reads the table's own shape of JSON, {"messages": [[number, "text"], ...]},
// several times faster than the general parser on the program's first
// call (the table is read before the first window shows). Anything else in
// the file (another shape, a number that is not a whole one, a control
// character or a bad escape in a text, UTF-8 that does not decode) gives
// nothing, and the general parser reads the file instead.
class TableReader {
 public:
  explicit TableReader(const QByteArray& json) : p_(json.constData()), end_(p_ + json.size()) {}

  std::optional<QHash<int, QString>> Read() {
    QHash<int, QString> table;
    // About one message for every 40 bytes of the file: one allocation of
    // the table instead of its growth step by step.
    table.reserve(static_cast<qsizetype>((end_ - p_) / 40));
    if (!Take('{') || !Key("messages") || !Take(':') || !Take('[')) return std::nullopt;
    if (!Peek(']')) {
      do {
        int id = 0;
        QString text;
        if (!Take('[') || !Integer(id) || !Take(',') || !String(text) || !Take(']')) return std::nullopt;
        table.insert(id, text);
      } while (Take(','));
    }
    if (!Take(']') || !Take('}')) return std::nullopt;
    SkipSpace();
    if (p_ != end_) return std::nullopt;
    return table;
  }

 private:
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Peek(char c) {
    SkipSpace();
    return p_ != end_ && *p_ == c;
  }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++p_;
    return true;
  }
  bool Key(const char* key) {
    QString text;
    return String(text) && text == QLatin1String(key);
  }
  bool Integer(int& out) {
    SkipSpace();
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    const char* first = p_;
    long long value = 0;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9' && p_ - first < 9) value = value * 10 + (*p_++ - '0');
    if (p_ == first || (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E' || (*p_ >= '0' && *p_ <= '9'))))
      return false;
    if (p_ - first > 1 && *first == '0') return false;
    out = static_cast<int>(negative ? -value : value);
    return true;
  }
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // Runs of plain bytes are decoded as UTF-8 (a run of ASCII bytes, nearly
  // every text of the table, as the Latin-1 it also is, without a
  // decoder); escapes become their units.
  bool String(QString& out) {
    if (!Take('"')) return false;
    out.clear();
    const char* run = p_;
    bool ascii = true;
    const auto flush = [&] {
      if (p_ == run) return true;
      if (ascii) {
        out.append(QLatin1StringView(run, p_ - run));
        return true;
      }
      QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      out += utf8.decode(QByteArrayView(run, p_ - run));
      return !utf8.hasError();
    };
    while (p_ != end_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (!flush()) return false;
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        ascii = ascii && c < 0x80;
        ++p_;
        continue;
      }
      if (!flush() || end_ - p_ < 2) return false;
      const char e = p_[1];
      p_ += 2;
      switch (e) {
        case '"': out += QLatin1Char('"'); break;
        case '\\': out += QLatin1Char('\\'); break;
        case '/': out += QLatin1Char('/'); break;
        case 'b': out += QLatin1Char('\b'); break;
        case 'f': out += QLatin1Char('\f'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u': {
          // Surrogates are left to the general parser.
          if (end_ - p_ < 4) return false;
          int unit = 0;
          for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(p_[i]);
            if (d < 0) return false;
            unit = unit * 16 + d;
          }
          if (unit >= 0xD800 && unit <= 0xDFFF) return false;
          out += QChar(static_cast<char16_t>(unit));
          p_ += 4;
          break;
        }
        default:
          return false;
      }
      run = p_;
      ascii = true;
    }
    return false;
  }

  const char* p_;
  const char* end_;
};


const QHash<int, QString>& Table() {
  static const QHash<int, QString> table = [] {
    InitStringResource();
    QFile file(QStringLiteral(":/strings/messages.json"));
    if (!file.open(QIODevice::ReadOnly)) return QHash<int, QString>();
    return ReadTable(file.readAll());
  }();
  return table;
}

}  // namespace

QHash<int, QString> ReadTableWithJsonParser(const QByteArray& json) {
  QHash<int, QString> t;
  const QJsonArray rows = QJsonDocument::fromJson(json).object().value("messages").toArray();
  for (const auto& row : rows) {
    const QJsonArray pair = row.toArray();
    if (pair.size() == 2) t.insert(pair.at(0).toInt(), pair.at(1).toString());
  }
  return t;
}

QHash<int, QString> ReadTable(const QByteArray& json) {
  if (auto table = TableReader(json).Read()) return *std::move(table);
  return ReadTableWithJsonParser(json);
}

bool Has(int n) { return Table().contains(n); }

QString Text(int n) {
  auto it = Table().constFind(n);
  if (it != Table().constEnd()) return *it;
  return QStringLiteral("Message ID not found: ") + QString::number(n);
}

int Count() { return static_cast<int>(Table().size()); }

}  // namespace Messages
