/*
 * Builds the dialog that describes one image and, for a 16-bit image, draws a histogram the user
 * can zoom and shift. Fill reads the picture window's shared state and hands it to FillFields,
 * which keeps the address of the pixel buffer, resets the value range and has Count sort the
 * pixels into classes. A click on the chart changes the range and counts again, while a mouse move
 * only changes the readout and the cursor. Chart and window exchange positions in twips, so the
 * chart converts Qt's pixel positions before it calls its two handlers.
 */
#include "images/fmIminfo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "chart/ChartTables.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "tavlo32.h"

namespace {

}  // namespace

HistogramChart::HistogramChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MSCHisto"));
  // Without tracking, Qt reports moves only while a button is held, and the readout under the
  // plain cursor would stand still.
  setMouseTracking(true);
  series2.fill(100);
}

void HistogramChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  using namespace Picture;
  // The plot limits are twips of the control; at 15 twips per pixel, x 270..4020 becomes 18..268
  // pixels.
  const double left = kPlotLeft / Twips::PerPixel.x, right = kPlotRight / Twips::PerPixel.x;
  const double top = kPlotTop / Twips::PerPixel.y, bottom = kPlotBottom / Twips::PerPixel.y;
  p.setPen(Qt::black);
  p.drawRect(QRectF(left, top, right - left, bottom - top));
  // Both series on one scale: the larger of their highest values fills the plot.
  const int32_t high = std::max(*std::max_element(series1.begin(), series1.end()),
                                *std::max_element(series2.begin(), series2.end()));
  // yOf divides by this maximum, so with nothing above zero only the empty frame is drawn.
  if (high <= 0) return;
  const double classWidth = (right - left) / 330.0;
  // Widget y grows downwards: a count of 0 lands on the bottom edge, the highest count on the top
  // edge.
  const auto yOf = [&](int32_t v) { return bottom - (bottom - top) * v / high; };
  for (int i = 0; i < 330; ++i) {
    const double x = left + i * classWidth;
    // 330 classes over 250 pixels are about 0.76 pixel each; bars are drawn at least one pixel
    // wide, so neighbours overlap and leave no gaps.
    p.fillRect(QRectF(x, yOf(series1[i]), std::max(classWidth, 1.0), bottom - yOf(series1[i])), QColor(0, 0, 160));
  }
  p.setPen(QColor(192, 0, 0));
  // One line from the first to the last value is enough only because series 2 is constant.
  p.drawLine(QPointF(left, yOf(series2[0])), QPointF(right, yOf(series2[329])));
}

void HistogramChart::mousePressEvent(QMouseEvent* e) {
  if (mouseDown) {
    // Every button other than the left one is reported as 2.
    mouseDown(e->button() == Qt::LeftButton ? 1 : 2, static_cast<float>(e->position().x()) * Twips::PerPixel.x,
              static_cast<float>(e->position().y()) * Twips::PerPixel.y);
  }
}

void HistogramChart::mouseMoveEvent(QMouseEvent* e) {
  if (mouseMove)
    mouseMove(static_cast<float>(e->position().x()) * Twips::PerPixel.x,
              static_cast<float>(e->position().y()) * Twips::PerPixel.y);
}

fmIminfo::fmIminfo(QWidget* parent) : KivraDialog(parent, 10) {
  setObjectName(QStringLiteral("fmIminfo"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(Twips::ToPixelsX(4785), Twips::ToPixelsY(4065));
  setWindowTitle(Messages::Text(134));
  auto label = [this](const char* name, int message, float l, float t, float w, float h) {
    auto* lbl = new QLabel(Messages::Text(message), this);
    lbl->setObjectName(QLatin1String(name));
    lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Twips::Place(lbl, l, t, w, h);
    return lbl;
  };
  auto box = [this](const char* name, float l, float t, float w, float h, QColor colour, bool border) {
    auto* b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    b->setFrame(border);
    QPalette pal = b->palette();
    // The read-only boxes take the button colour as background, so they don't look like input
    // fields.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    pal.setColor(QPalette::Text, colour);
    b->setPalette(pal);
    Twips::Place(b, l, t, w, h);
    return b;
  };
  lblIminfoName_ = label("lblIminfoName", 5860, 120, 60, 435, 255);
  txtIminfoName_ = box("txtIminfoName", 600, 30, 1335, 285, QColor(192, 0, 0), true);
  lblIminfoWidth_ = label("lblIminfoWidth", 132, 2070, 90, 555, 255);
  txtIminfoWidth_ = box("txtIminfoWidth", 2700, 30, 615, 285, QColor(0, 128, 0), true);
  lblIminfoHeight_ = label("lblIminfoHeight", 133, 3420, 90, 615, 255);
  txtIminfoHeight_ = box("txtIminfoHeight", 4080, 30, 615, 285, QColor(0, 128, 0), true);
  lblIminfoPath_ = label("lblIminfoPath", 131, 120, 360, 435, 255);
  txtIminfoPath_ = box("txtIminfoPath", 600, 360, 4095, 285, Qt::black, true);
  txtIminfo_ = new QPlainTextEdit(this);
  txtIminfo_->setObjectName(QStringLiteral("txtIminfo"));
  txtIminfo_->setReadOnly(true);
  txtIminfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Twips::Place(txtIminfo_, 120, 690, 4575, 915);
  MSCHisto_ = new HistogramChart(this);
  Twips::Place(MSCHisto_, 120, 1680, 4575, 1815);
  MSCHisto_->mouseDown = [this](int button, float x, float y) { ChartMouseDown(button, x, y); };
  MSCHisto_->mouseMove = [this](float x, float y) { ChartMouseMove(x, y); };
  // Created after the chart, so Qt stacks these boxes above it; their places lie inside the
  // chart's 120..4695 by 1680..3495 twips.
  txtHistoMaxValue_ = box("txtHistoMaxValue", 480, 1770, 1095, 195, Qt::black, false);
  txtHistoCursor_ = box("txtHistoCursor", 3600, 1770, 735, 195, QColor(192, 0, 0), false);
  txtHistoCursor_->setAlignment(Qt::AlignCenter);
  txtHistoMin_ = box("txtHistoMin", 360, 3240, 615, 195, Qt::black, false);
  txtHistoMin_->setAlignment(Qt::AlignCenter);
  txtHistoMax_ = box("txtHistoMax", 3720, 3240, 615, 195, Qt::black, false);
  txtHistoMax_->setAlignment(Qt::AlignRight);
  cmdIminfoOk_ = new QPushButton(QStringLiteral("OK"), this);
  cmdIminfoOk_->setObjectName(QStringLiteral("cmdIminfoOk"));
  Twips::Place(cmdIminfoOk_, 2040, 3600, 855, 375);
  connect(cmdIminfoOk_, &QPushButton::clicked, this, &QWidget::hide);
  NoAutoDefault();
}

// An empty string removes a tip set earlier, so switching the help setting off takes effect at the
// next call.
void fmIminfo::Activate() {
  const bool on = Param::Int(Param::Display_tooltips_help) != 0;
  const std::pair<QWidget*, int> kTips[] = {{txtIminfoPath_, 1072}, {txtIminfoName_, 1875}, {txtIminfoWidth_, 1073},
                                            {txtIminfoHeight_, 1074}, {txtIminfo_, 1075},    {cmdIminfoOk_, 1076}};
  for (const auto& [w, m] : kTips) w->setToolTip(on ? Messages::Text(m) : QString());
}

void fmIminfo::Fill(const Picture::ImageBuffer& image) {
  const auto& s = Picture::State();
  FillFields(image, Picture::LastImageOpen().title, Picture::LastImageOpen().path, s.sizeWidth, s.sizeHeight,
             s.informationText, Picture::Is16Bit(s.currentKind));
}

void fmIminfo::FillFields(const Picture::ImageBuffer& image, const QString& name, const QString& path, int width,
                          int height, const QString& text, bool is16) {
  // Only the address is kept. The buffer must live as long as the chart can be clicked, because
  // each new range is counted from it again.
  image_ = &image;
  txtIminfo_->setPlainText(text);
  txtIminfoPath_->setText(path);
  txtIminfoName_->setText(name);
  txtIminfoWidth_->setText(QString::number(width));
  txtIminfoHeight_->setText(QString::number(height));
  MSCHisto_->setVisible(is16);
  MSCHisto_->setEnabled(is16);
  for (QWidget* w : {txtHistoMaxValue_, txtHistoCursor_, txtHistoMin_, txtHistoMax_}) w->setVisible(is16);
  // Without a chart the description takes over its room and ends at 690 + 2775 = 3465 twips, close
  // to the chart's lower edge at 3495.
  Twips::Place(txtIminfo_, 120, 690, 4575, is16 ? 915 : 2775);
  if (!is16) return;
  // A new image starts from the default range, not from the zoom left by the previous one.
  range_ = {};
  txtHistoMin_->setText(QStringLiteral("0"));
  txtHistoMax_->setText(QStringLiteral("32767"));
  if (Count()) {
    txtHistoCursor_->setText(QStringLiteral("X:"));
    MSCHisto_->series2.fill(100);
  }
}

bool fmIminfo::Count() {
  System::ShowStatus(11);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The order of the tests matters: a missing or empty buffer ends the expression before histogram
  // gets a pixel pointer. A result of zero or less counts as failure and leaves the old bars in
  // place.
  const bool ok = image_ && !image_->pixels.empty() &&
                  histogram(image_->width, image_->height, image_->pixels.data(), static_cast<int16_t>(range_.low),
                            static_cast<int16_t>(range_.high), classes_.data()) > 0;
  if (ok) {
    int32_t largest = 100;
    for (int i = 0; i < 330; ++i) {
      // The bars are clipped but the label is not: a class of 40000 pixels is drawn as 32767 while
      // the text says "Max: 40000". The label starts from 100, so it doesn't fall below the
      // constant line.
      MSCHisto_->series1[i] = std::min(classes_[i], 32767);
      largest = std::max(largest, classes_[i]);
    }
    txtHistoMaxValue_->setText(QStringLiteral("Max: ") + QString::number(largest));
    MSCHisto_->update();
  } else {
    System::ShowMessage(153, -1);
  }
  // Qt stacks override cursors, so success and failure both have to pass this one restore.
  QApplication::restoreOverrideCursor();
  System::ShowStatus(1);
  return ok;
}

void fmIminfo::ChartMouseDown(int button, float x, float y) {
  Picture::HistogramRange next;
  // HistogramClick works out the new range from the old one; when it refuses, range, texts and
  // bars all stay as they were.
  if (!Picture::HistogramClick(range_, x, y, button == 1, next)) return;
  range_ = next;
  txtHistoMin_->setText(QString::number(range_.low));
  txtHistoMax_->setText(QString::number(range_.high));
  Count();
}

void fmIminfo::ChartMouseMove(float x, float y) {
  using namespace Picture;
  const bool inY = y >= kPlotTop && y <= kPlotBottom;
  if (inY && x >= kPlotLeft && x <= kPlotRight) {
    MSCHisto_->setCursor(Qt::CrossCursor);
    txtHistoCursor_->setText(QStringLiteral("X: ") + QString::number(HistogramValueAt(range_, x)));
    return;
  }
  // Beside the plot, at its height, the sideways cursor marks the zone where clicks shift the
  // range; above and below it the plain arrow returns.
  MSCHisto_->setCursor(inY ? Qt::SizeHorCursor : Qt::ArrowCursor);
  // The text is compared first, so moves outside the plot don't set the same text again and again.
  if (txtHistoCursor_->text() != QLatin1String("X:")) txtHistoCursor_->setText(QStringLiteral("X:"));
}

QString fmIminfo::Text(const QString& control) const {
  // The description is no QLineEdit, so the lookup below would miss it. An unknown name gives an
  // empty string.
  if (control == QLatin1String("txtIminfo")) return txtIminfo_->toPlainText();
  const auto* box = findChild<QLineEdit*>(control);
  return box ? box->text() : QString();
}

// Relative to this window, so the answer is right even while the window itself is hidden.
bool fmIminfo::ChartShown() const { return MSCHisto_->isVisibleTo(this); }

int fmIminfo::DescriptionHeightTwips() const {
  return static_cast<int>(std::lround(txtIminfo_->height() * Twips::PerPixel.y));
}
