// The printer: the installed printers, and one page drawn in twips from the
// sheet's top-left corner with the drawing state of a Windows printer object
// (fill and draw style, fill and fore colour, font, current point).
//
// Two back ends: QtPrinter prints through QPrinter (a print queue, or a PDF
// file when no printer is installed) and Recorder keeps every primitive with
// the state it was drawn in, for tests. Colours are Windows RGB values, red
// in the lowest byte.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPrinter;
class QPicture;
class QPainterPath;

namespace platform::printer {

// A printer operation the device refuses (an unknown paper size, a document
// that cannot be opened or written).
class PrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The installed printers' device names in the system's order. Tests install
// their own list; an empty function restores the system's.
QStringList InstalledPrinters();
void SetInstalledPrintersSource(std::function<QStringList()> source);

constexpr int16_t kFillSolid = 0, kFillTransparent = 1, kFillVertical = 3, kFillDownwardDiagonal = 5;
constexpr int16_t kDrawSolid = 0, kDrawDotted = 2;
constexpr int16_t kColorMonochrome = 1, kColorColour = 2;
constexpr int16_t kPortrait = 1, kLandscape = 2;
constexpr int16_t kQualityHigh = -4;
constexpr int kPaperCodeCount = 41;  // Windows paper codes 1 (letter) .. 41 (German legal fanfold)

class Printer {
 public:
  virtual ~Printer() = default;

  // ---- the page --------------------------------------------------------
  // Colour mode 1 monochrome, 2 colour.
  virtual void SetColorMode(int16_t mode) = 0;
  int16_t ColorMode() const { return colorMode_; }
  // A Windows paper code 1..41; PrinterError when it names no page size the
  // device knows.
  virtual void SetPaperSize(int16_t code) = 0;
  // 1 portrait, 2 landscape.
  virtual void SetOrientation(int16_t orientation) = 0;
  // Dots per inch when read; -4 asks for the device's best quality.
  virtual int16_t PrintQuality() const = 0;
  virtual void SetPrintQuality(int16_t quality) = 0;
  // The sheet's size in whole twips for the paper and orientation set.
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  // Ends the document; PrinterError when it cannot be completed.
  virtual void EndDoc() = 0;
  // Abandons the document (a partial file is removed).
  virtual void KillDoc() = 0;
  // A painter in page twips for code that draws with QPainter itself, or
  // nullptr. It opens the document like any drawing.
  virtual QPainter* Painter() = 0;
  // Cuts everything drawn afterwards, through the primitives and through
  // Painter() alike, at `area` (twips); an empty rectangle cuts nothing.
  virtual void SetClip(const QRectF& area) = 0;

  // ---- drawing state ---------------------------------------------------
  int16_t FillStyle = kFillTransparent;
  int32_t FillColor = 0;
  int16_t DrawStyle = kDrawSolid;
  int32_t ForeColor = 0;
  float CurrentX = 0, CurrentY = 0;
  // Distance of hatch lines (twips); the printing module sets it from the
  // screen's pixel size.
  float HatchSpacing = 120;
  void SetFont(const QString& name, float points, bool bold, bool italic);
  QString FontName() const { return fontName_; }
  float FontSize() const { return fontSize_; }
  bool FontBold() const { return fontBold_; }
  bool FontItalic() const { return fontItalic_; }

  // ---- primitives (twips) ----------------------------------------------
  // A line in `colour` and the draw style; the current point moves to the end.
  virtual void Line(float x1, float y1, float x2, float y2, int32_t colour) = 0;
  // A box outlined in `colour`, filled by the fill style and colour.
  virtual void Box(float x1, float y1, float x2, float y2, int32_t colour) = 0;
  // A box filled with `colour`, outline included.
  virtual void BoxFilled(float x1, float y1, float x2, float y2, int32_t colour) = 0;
  // A circle of radius r outlined in `colour` and filled by the fill style.
  // aspect = vertical / horizontal radius; above 1, r is the vertical radius.
  virtual void Circle(float x, float y, float r, int32_t colour, double aspect = 1.0) = 0;
  // A closed pie (arc and both radii) from `start` to `end` radians counted
  // anticlockwise from the right, filled by the fill style.
  virtual void Pie(float x, float y, float r, int32_t colour, double start, double end, double aspect = 1.0) = 0;
  // The polygon filled by the fill style and colour; outlined in `colour`
  // unless it is negative.
  virtual void Polygon(const QPolygonF& points, int32_t colour) = 0;
  virtual void Point(float x, float y, int32_t colour) = 0;
  // Text in the fore colour, its top-left corner at the current point; the
  // current point moves to the start of the next line.
  virtual void Print(const QString& text) = 0;
  float TextWidth(const QString& text) const;
  float TextHeight(const QString& text) const;

 protected:
  int16_t colorMode_ = kColorColour;
  QString fontName_ = QStringLiteral("Arial");
  float fontSize_ = 8;
  bool fontBold_ = false, fontItalic_ = false;
  QRectF clip_;
  // The font in twips and its metrics, made again only when the font changes
  // (labels are printed by the thousand).
  const QFont& Font() const;
  const QFontMetricsF& Metrics() const;

 private:
  mutable bool fontStale_ = true;
  mutable QFont font_;
  mutable std::unique_ptr<QFontMetricsF> metrics_;
};

// The Windows paper code's page size id, or -1 for a code that names none.
int PageSizeIdOf(int16_t code);

// Prints on the installed printer `printerName`, or into the PDF file
// `pdfPath` when that is not empty.
class QtPrinter final : public Printer {
 public:
  QtPrinter(const QString& printerName, const QString& pdfPath);
  ~QtPrinter() override;
  void SetColorMode(int16_t mode) override;
  void SetPaperSize(int16_t code) override;
  void SetOrientation(int16_t orientation) override;
  int16_t PrintQuality() const override;
  void SetPrintQuality(int16_t quality) override;
  float Width() const override;
  float Height() const override;
  void EndDoc() override;
  void KillDoc() override;
  QPainter* Painter() override;
  void SetClip(const QRectF& area) override;
  void Line(float x1, float y1, float x2, float y2, int32_t colour) override;
  void Box(float x1, float y1, float x2, float y2, int32_t colour) override;
  void BoxFilled(float x1, float y1, float x2, float y2, int32_t colour) override;
  void Circle(float x, float y, float r, int32_t colour, double aspect) override;
  void Pie(float x, float y, float r, int32_t colour, double start, double end, double aspect) override;
  void Polygon(const QPolygonF& points, int32_t colour) override;
  void Point(float x, float y, int32_t colour) override;
  void Print(const QString& text) override;

 private:
  QPainter& Open();
  void FillShape(const QPainterPath& shape);
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  QString pdfPath_;
  bool ended_ = false;
};

// Keeps every primitive; the page is A4 portrait until the paper and
// orientation change. `refusedPaper` lists the codes it refuses.
class Recorder final : public Printer {
 public:
  enum class Kind { Line, Box, BoxFilled, Circle, Pie, Polygon, Point, Text };
  struct Op {
    Kind kind = Kind::Line;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Line, Box: the ends; Circle, Pie, Point, Text: x1, y1
    float r = 0;
    double aspect = 1, start = 0, end = 0;
    QRectF clip;                            // the printer's clip when drawn; empty: none
    int32_t colour = 0;                     // outline; Text: the fore colour
    int16_t fillStyle = 0, drawStyle = 0;
    int32_t fillColor = 0;
    QString text, fontName;
    float fontSize = 0;
    bool bold = false, italic = false;
    QPolygonF polygon;
  };
  std::vector<Op> ops;
  std::vector<int16_t> refusedPaper;
  int16_t quality = 600;
  int16_t paper = 9, orientation = kPortrait;
  bool ended = false, killed = false;
  // Called before each primitive (tests make a primitive fail through it).
  std::function<void(const Op&)> beforeOp;

  void SetColorMode(int16_t mode) override { colorMode_ = mode; }
  void SetPaperSize(int16_t code) override;
  void SetOrientation(int16_t o) override { orientation = o; }
  int16_t PrintQuality() const override { return quality; }
  void SetPrintQuality(int16_t q) override { qualitySet = q; }
  float Width() const override;
  float Height() const override;
  void EndDoc() override { ended = true; }
  void KillDoc() override { killed = true; }
  QPainter* Painter() override;
  void SetClip(const QRectF& area) override;
  void Line(float x1, float y1, float x2, float y2, int32_t colour) override;
  void Box(float x1, float y1, float x2, float y2, int32_t colour) override;
  void BoxFilled(float x1, float y1, float x2, float y2, int32_t colour) override;
  void Circle(float x, float y, float r, int32_t colour, double aspect) override;
  void Pie(float x, float y, float r, int32_t colour, double start, double end, double aspect) override;
  void Polygon(const QPolygonF& points, int32_t colour) override;
  void Point(float x, float y, int32_t colour) override;
  void Print(const QString& text) override;
  Recorder();
  ~Recorder() override;

  int16_t qualitySet = 0;

 private:
  Op Make(Kind kind, int32_t colour);
  void Add(Op op);
  std::unique_ptr<QPicture> picture_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace platform::printer
