/*
 * Draws pages in twips (1440 to the inch) in two ways: QtPrinter paints them on a real printer or
 * into a PDF, and Recorder keeps each drawing call as an Op in a list. Both take fonts and text
 * measures from the shared Printer base, so text advances by the same amount in either. QtPrinter
 * opens its document at the first drawing call, and resolution changes after that are ignored;
 * EndDoc completes the document and KillDoc discards it. The current position, fill and draw style
 * are shared state: shapes read the styles, most calls move the position, and Print starts from
 * it.
 */
#include "platform/printer/Printer.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace platform::printer {

namespace {

// Holds the replacement for the system's printer list; while it is empty, InstalledPrinters asks
// Qt.
std::function<QStringList()>& PrinterSource() {
  static std::function<QStringList()> source;
  return source;
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the third
// byte are ignored.
QColor Colour(int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// Fonts are sized in twips (points x 20) so that the painter's twips
// transform does not shrink them, and texts are measured in the same units.
QFont TwipsFont(const QString& name, float points, bool bold, bool italic) {
  QFont font(name);
  // 8 points become 160 units. The floor of 1 is there because Qt rejects a pixel size of zero or
  // less.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0f))));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

// Every pen is cosmetic with width 0: one device dot, whatever the transform.
QPen PenFor(int32_t colour, int16_t drawStyle) {
  QPen pen(Colour(colour));
  pen.setWidth(0);
  pen.setCosmetic(true);
  pen.setStyle(drawStyle == kDrawDotted ? Qt::DotLine : Qt::SolidLine);
  return pen;
}

// An empty area means no clipping at all, not that everything is clipped away.
void ApplyClip(QPainter& p, const QRectF& area) {
  if (area.isEmpty()) {
    p.setClipping(false);
  } else {
    p.setClipRect(area);
  }
}

// The hatch lines of `style` across `bounds`, `spacing` apart.
void HatchLines(QPainter& p, const QRectF& bounds, int16_t style, float spacing) {
  if (spacing <= 0) spacing = 120;
  if (style == kFillVertical) {
    // Starting at a multiple of the spacing, not at the shape's edge, lets the hatches of
    // neighbouring shapes line up. With left 250 and spacing 120 the first line is at 240, outside
    // the bounds, so the caller has to clip.
    for (double x = std::floor(bounds.left() / spacing) * spacing; x <= bounds.right(); x += spacing)
      p.drawLine(QPointF(x, bounds.top()), QPointF(x, bounds.bottom()));
  } else {
    // Downward diagonal: from upper left to lower right, x - y constant.
    const double from = bounds.left() - bounds.bottom(), to = bounds.right() - bounds.top();
    // Each c is one line x = y + c. For bounds 0 to 100 across and 0 to 200 down, c runs from -200
    // (through the lower left corner) to 100 (through the upper right), which covers the whole
    // rectangle.
    for (double c = std::floor(from / spacing) * spacing; c <= to; c += spacing)
      p.drawLine(QPointF(c + bounds.top(), bounds.top()), QPointF(c + bounds.bottom(), bounds.bottom()));
  }
}

// The radius always ends up as the longer half-axis: r 100 with aspect 0.5 gives 100 across and 50
// down, with aspect 2 it gives 50 across and 100 down.
QRectF EllipseRect(float x, float y, float r, double aspect) {
  // Above 1 the radius is the vertical one, as the Windows printer object has it.
  double rx = r, ry = r * aspect;
  if (aspect > 1) {
    ry = r;
    rx = r / aspect;
  }
  return QRectF(x - rx, y - ry, 2 * rx, 2 * ry);
}

}  // namespace

QStringList InstalledPrinters() {
  if (PrinterSource()) return PrinterSource()();
  return QPrinterInfo::availablePrinterNames();
}

void SetInstalledPrintersSource(std::function<QStringList()> source) { PrinterSource() = std::move(source); }

// Gives -1 both for a code outside the range and for one that Qt maps only to a custom size, so
// callers have a single value to test.
int PageSizeIdOf(int16_t code) {
  if (code < 1 || code > kPaperCodeCount) return -1;
  const QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(code));
  return id == QPageSize::Custom ? -1 : static_cast<int>(id);
}

// Only notes the wishes; the font is built when it is next needed, so several changes in a row
// cost nothing. A size of zero or less becomes 8 points.
void Printer::SetFont(const QString& name, float points, bool bold, bool italic) {
  fontName_ = name;
  fontSize_ = points > 0 ? points : 8.0f;
  fontBold_ = bold;
  fontItalic_ = italic;
  fontStale_ = true;
}

// Rebuilds the font and its metrics together, so that measured widths always belong to the font
// that is drawn.
const QFont& Printer::Font() const {
  if (fontStale_) {
    font_ = TwipsFont(fontName_, fontSize_, fontBold_, fontItalic_);
    metrics_ = std::make_unique<QFontMetricsF>(font_);
    fontStale_ = false;
  }
  return font_;
}

const QFontMetricsF& Printer::Metrics() const {
  // Called for its side effect: it refreshes metrics_ when the font has changed.
  Font();
  return *metrics_;
}

float Printer::TextWidth(const QString& text) const { return static_cast<float>(Metrics().horizontalAdvance(text)); }

// The height of one line in the current font, whatever the text holds.
float Printer::TextHeight(const QString& /*text*/) const { return static_cast<float>(Metrics().height()); }

// ---- QtPrinter ---------------------------------------------------------------

QtPrinter::QtPrinter(const QString& printerName, const QString& pdfPath)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), pdfPath_(pdfPath) {
  // A PDF path takes precedence over a printer name. With both empty, QPrinter's own default stays
  // in force.
  if (!pdfPath.isEmpty()) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfPath);
  } else if (!printerName.isEmpty()) {
    printer_->setPrinterName(printerName);
  }
  // The origin is the sheet's corner and the page is the whole sheet.
  printer_->setFullPage(true);
  printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QtPrinter::~QtPrinter() {
  // A document that was begun but neither ended nor killed is discarded, for example when an
  // exception unwinds past the printer.
  if (painter_ && painter_->isActive() && !ended_) KillDoc();
}

void QtPrinter::SetColorMode(int16_t mode) {
  colorMode_ = mode;
  printer_->setColorMode(mode == kColorMonochrome ? QPrinter::GrayScale : QPrinter::Color);
}

void QtPrinter::SetPaperSize(int16_t code) {
  const int id = PageSizeIdOf(code);
  if (id < 0) throw PrinterError("paper size not supported");
  // A size Qt knows can still be refused for this printer, and the caller gets the same error in
  // both cases.
  if (!printer_->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id))))
    throw PrinterError("paper size not supported");
}

void QtPrinter::SetOrientation(int16_t orientation) {
  printer_->setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Reports dots per inch, not the quality constant that was last set.
int16_t QtPrinter::PrintQuality() const { return static_cast<int16_t>(printer_->resolution()); }

void QtPrinter::SetPrintQuality(int16_t quality) {
  if (painter_) return;  // the resolution is fixed once the document is open
  // High quality raises the resolution to at least 1200 and never lowers a finer one. Other
  // positive values are taken as dots per inch; the remaining ones change nothing.
  if (quality == kQualityHigh) {
    printer_->setResolution(std::max(printer_->resolution(), 1200));
  } else if (quality > 0) {
    printer_->setResolution(quality);
  }
}

float QtPrinter::Width() const {
  // The full rectangle includes the margins and follows the orientation. A sheet 595 points wide
  // gives 11900 twips.
  return static_cast<float>(std::floor(printer_->pageLayout().fullRect(QPageLayout::Point).width() * 20.0));
}

float QtPrinter::Height() const {
  return static_cast<float>(std::floor(printer_->pageLayout().fullRect(QPageLayout::Point).height() * 20.0));
}

// Every drawing call goes through here, so the document begins with the first of them, using the
// paper, orientation and resolution set by then.
QPainter& QtPrinter::Open() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
      // Dropping the painter keeps "painter_ is set" equal to "the document is open", and lets a
      // later call try again.
      painter_.reset();
      throw PrinterError("the printer cannot open the document");
    }
    // Maps twips to device dots: at 1200 dots per inch the factor is 0.833, so 1440 twips cover
    // 1200 dots. The clip is applied after the scaling because it is given in twips too.
    const double s = printer_->resolution() / 1440.0;
    painter_->scale(s, s);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    ApplyClip(*painter_, clip_);
  }
  return *painter_;
}

QPainter* QtPrinter::Painter() { return &Open(); }

// Before the document is open the area is only stored, and Open applies it. An empty area lifts
// the clip.
void QtPrinter::SetClip(const QRectF& area) {
  clip_ = area.normalized();
  if (painter_) ApplyClip(*painter_, clip_);
}

void QtPrinter::EndDoc() {
  // Opening here lets a document without any drawing still come out, as an empty page.
  if (!painter_) Open();
  // Set before the steps that can throw, so that the destructor does not kill a document whose
  // ending failed.
  ended_ = true;
  if (!painter_->end()) throw PrinterError("the document could not be completed");
  if (printer_->printerState() == QPrinter::Error) throw PrinterError("the document could not be completed");
}

void QtPrinter::KillDoc() {
  ended_ = true;
  if (painter_ && painter_->isActive()) {
    // The abort must come while the painter is active; ending it first would complete the
    // document.
    printer_->abort();
    painter_->end();
  }
  // The file goes even when nothing was drawn yet, so a PDF already at that path is removed as
  // well.
  if (!pdfPath_.isEmpty()) QFile::remove(pdfPath_);
}

// Fills in the current style, without an outline. A style other than solid or the two hatches
// leaves the inside untouched.
void QtPrinter::FillShape(const QPainterPath& shape) {
  QPainter& p = Open();
  if (FillStyle == kFillSolid) {
    p.fillPath(shape, Colour(FillColor));
  } else if (FillStyle == kFillVertical || FillStyle == kFillDownwardDiagonal) {
    // Save and restore keep the shape's clip and the hatch pen from leaking into later drawing.
    // Intersecting leaves the page clip in force inside the shape.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(PenFor(FillColor, kDrawSolid));
    HatchLines(p, shape.boundingRect(), FillStyle, HatchSpacing);
    p.restore();
  }
}

void QtPrinter::Line(float x1, float y1, float x2, float y2, int32_t colour) {
  QPainter& p = Open();
  // Lines come in long runs of one colour: the pen is set only when it changes.
  const QPen pen = PenFor(colour, DrawStyle);
  if (p.pen() != pen) p.setPen(pen);
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  CurrentX = x2;
  CurrentY = y2;
}

void QtPrinter::Box(float x1, float y1, float x2, float y2, int32_t colour) {
  QPainter& p = Open();
  const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  QPainterPath path;
  path.addRect(r);
  // The fill goes first so that the outline stays visible on top of it.
  FillShape(path);
  p.setPen(PenFor(colour, DrawStyle));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  // The position is the second corner as the caller gave it, not the lower right one of the
  // normalized rectangle.
  CurrentX = x2;
  CurrentY = y2;
}

// Uses `colour` for both inside and outline, and ignores FillStyle, FillColor and DrawStyle.
void QtPrinter::BoxFilled(float x1, float y1, float x2, float y2, int32_t colour) {
  QPainter& p = Open();
  const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  p.fillRect(r, Colour(colour));
  p.setPen(PenFor(colour, kDrawSolid));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  CurrentX = x2;
  CurrentY = y2;
}

void QtPrinter::Circle(float x, float y, float r, int32_t colour, double aspect) {
  QPainter& p = Open();
  if (FillStyle == kFillSolid || FillStyle == kFillTransparent) {
    // One ellipse carries both its fill and its outline.
    p.setPen(PenFor(colour, DrawStyle));
    p.setBrush(FillStyle == kFillSolid ? QBrush(Colour(FillColor)) : QBrush(Qt::NoBrush));
    p.drawEllipse(EllipseRect(x, y, r, aspect));
    p.setBrush(Qt::NoBrush);
    CurrentX = x;
    CurrentY = y;
    return;
  }
  // Hatched circles need a path, because FillShape clips the hatch lines to it.
  QPainterPath path;
  path.addEllipse(EllipseRect(x, y, r, aspect));
  FillShape(path);
  p.setPen(PenFor(colour, DrawStyle));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  CurrentX = x;
  CurrentY = y;
}

void QtPrinter::Pie(float x, float y, float r, int32_t colour, double start, double end, double aspect) {
  QPainter& p = Open();
  const QRectF rect = EllipseRect(x, y, r, aspect);
  // Angles are in radians, counter-clockwise from three o'clock. An end at or before the start is
  // carried round by full turns: from 3π/2 to 0 gives -3π/2, then π/2. Equal angles give a whole
  // ellipse.
  double sweep = end - start;
  while (sweep <= 0) sweep += 2 * M_PI;
  // The path starts at the centre, so arcTo adds the first straight edge and closing the path adds
  // the second. The current position is not moved.
  QPainterPath path(QPointF(x, y));
  path.arcTo(rect, start * 180.0 / M_PI, sweep * 180.0 / M_PI);
  path.closeSubpath();
  FillShape(path);
  p.setPen(PenFor(colour, DrawStyle));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void QtPrinter::Polygon(const QPolygonF& points, int32_t colour) {
  QPainter& p = Open();
  QPainterPath path;
  path.addPolygon(points);
  path.closeSubpath();
  FillShape(path);
  // A negative colour means fill only, without an outline.
  if (colour >= 0) {
    p.setPen(PenFor(colour, DrawStyle));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
}

void QtPrinter::Point(float x, float y, int32_t colour) {
  QPainter& p = Open();
  p.setPen(PenFor(colour, kDrawSolid));
  p.drawPoint(QPointF(x, y));
  CurrentX = x;
  CurrentY = y;
}

void QtPrinter::Print(const QString& text) {
  QPainter& p = Open();
  if (p.font() != Font()) p.setFont(Font());
  p.setPen(PenFor(ForeColor, kDrawSolid));
  // CurrentY is the top of the line, while drawText wants the baseline; the ascent makes up the
  // difference.
  p.drawText(QPointF(CurrentX, CurrentY + Metrics().ascent()), text);
  // Moves down one line and leaves CurrentX alone, so successive calls stack their texts at the
  // same left edge.
  CurrentY += static_cast<float>(Metrics().height());
}

// ---- Recorder ----------------------------------------------------------------

Recorder::Recorder() = default;

Recorder::~Recorder() {
  // The painter has to finish before the picture it draws on is destroyed.
  if (painter_) painter_->end();
}

void Recorder::SetPaperSize(int16_t code) {
  // `refusedPaper` lets a test play a printer that lacks a size. When either check throws, `paper`
  // keeps its earlier value.
  for (int16_t refused : refusedPaper)
    if (refused == code) throw PrinterError("paper size not supported");
  if (PageSizeIdOf(code) < 0) throw PrinterError("paper size not supported");
  paper = code;
}

float Recorder::Width() const {
  // QPageSize describes the upright sheet, so landscape swaps the sides here and in Height.
  // `paper` must hold a code that PageSizeIdOf can map.
  const QSizeF s = QPageSize(static_cast<QPageSize::PageSizeId>(PageSizeIdOf(paper))).size(QPageSize::Point);
  return static_cast<float>(std::floor((orientation == kLandscape ? s.height() : s.width()) * 20.0));
}

float Recorder::Height() const {
  const QSizeF s = QPageSize(static_cast<QPageSize::PageSizeId>(PageSizeIdOf(paper))).size(QPageSize::Point);
  return static_cast<float>(std::floor((orientation == kLandscape ? s.width() : s.height()) * 20.0));
}

// Drawing done directly through this painter lands in a QPicture and adds nothing to `ops`.
QPainter* Recorder::Painter() {
  if (!painter_) {
    picture_ = std::make_unique<QPicture>();
    painter_ = std::make_unique<QPainter>(picture_.get());
    ApplyClip(*painter_, clip_);
  }
  return painter_.get();
}

void Recorder::SetClip(const QRectF& area) {
  clip_ = area.normalized();
  if (painter_) ApplyClip(*painter_, clip_);
}

// Copies the styles, font and clip as they are now, so later changes do not alter recorded
// operations. The caller adds the geometry.
Recorder::Op Recorder::Make(Kind kind, int32_t colour) {
  Op op;
  op.kind = kind;
  op.colour = colour;
  op.fillStyle = FillStyle;
  op.fillColor = FillColor;
  op.drawStyle = DrawStyle;
  op.fontName = fontName_;
  op.fontSize = fontSize_;
  op.bold = fontBold_;
  op.italic = fontItalic_;
  op.clip = clip_;
  return op;
}

void Recorder::Add(Op op) {
  // The hook runs before the operation is stored. If it throws, the operation is not recorded and
  // the current position stays, because callers move it only after Add.
  if (beforeOp) beforeOp(op);
  ops.push_back(std::move(op));
}

void Recorder::Line(float x1, float y1, float x2, float y2, int32_t colour) {
  Op op = Make(Kind::Line, colour);
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  Add(op);
  CurrentX = x2;
  CurrentY = y2;
}

void Recorder::Box(float x1, float y1, float x2, float y2, int32_t colour) {
  Op op = Make(Kind::Box, colour);
  // Corners are recorded as given, without normalizing, so a test sees the caller's own order.
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  Add(op);
  CurrentX = x2;
  CurrentY = y2;
}

void Recorder::BoxFilled(float x1, float y1, float x2, float y2, int32_t colour) {
  Op op = Make(Kind::BoxFilled, colour);
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  Add(op);
  CurrentX = x2;
  CurrentY = y2;
}

void Recorder::Circle(float x, float y, float r, int32_t colour, double aspect) {
  Op op = Make(Kind::Circle, colour);
  op.x1 = x, op.y1 = y, op.r = r, op.aspect = aspect;
  Add(op);
  CurrentX = x;
  CurrentY = y;
}

void Recorder::Pie(float x, float y, float r, int32_t colour, double start, double end, double aspect) {
  Op op = Make(Kind::Pie, colour);
  // The angles stay as passed; the wrap-around that QtPrinter applies is not done here.
  op.x1 = x, op.y1 = y, op.r = r, op.aspect = aspect, op.start = start, op.end = end;
  Add(op);
}

void Recorder::Polygon(const QPolygonF& points, int32_t colour) {
  Op op = Make(Kind::Polygon, colour);
  op.polygon = points;
  Add(op);
}

void Recorder::Point(float x, float y, int32_t colour) {
  Op op = Make(Kind::Point, colour);
  op.x1 = x, op.y1 = y;
  Add(op);
  CurrentX = x;
  CurrentY = y;
}

void Recorder::Print(const QString& text) {
  Op op = Make(Kind::Text, ForeColor);
  // Records the top of the text line, not its baseline.
  op.x1 = CurrentX, op.y1 = CurrentY, op.text = text;
  Add(op);
  CurrentY += TextHeight(text);
}

}  // namespace platform::printer
