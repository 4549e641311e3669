// The page setup and Add text dialogs, driven while they are shown modally.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "printing/fmPageSteupText.h"
#include "printing/tests/PrintTestSupport.h"
#include "settings/SystemServices.h"

namespace printtest {
namespace {

// Answers the font question without a dialog: it notes the font offered, then either refuses and
// leaves current as it was, or overwrites it with answer.
class AnsweringFonts : public Print::FontChooser {
 public:
  bool Choose(Print::FontChoice& current) override {
    // Copied before current is overwritten, and before the refusal, so a test can check the
    // offered font whichever answer it gives.
    seen = current;
    if (!confirm) return false;
    current = answer;
    return true;
  }
  bool confirm = true;
  Print::FontChoice seen, answer{QStringLiteral("Liberation Mono"), 11, true, false};
};

class PageSetupTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // The lambda reads the member when it is called, so a test may change or clear printers after
    // SetUp and the next dialog shows the new list.
    platform::printer::SetInstalledPrintersSource([this] { return printers; });
    // The chooser is held as a plain pointer to a member of this fixture, so TearDown has to put
    // the earlier one back before the fixture is destroyed.
    previousFonts_ = Print::SetFontChooser(&fonts);
    // Each test starts with a freshly loaded dialog.
    fmPageSetup::Unload();
  }
  void TearDown() override {
    Print::SetFontChooser(previousFonts_);
    PrintTest::TearDown();
  }
  // Shows the dialog in `mode`, runs `steps` on it while it is shown.
  void Show(int16_t mode, std::function<void(fmPageSetup&)> steps) {
    // The steps are handed over first because ShowPageSetup returns only after the modal dialog
    // has closed. They must therefore end by closing it, or the test hangs.
    AnswerPageSetup(std::move(steps));
    Print::ShowPageSetup(mode);
  }
  // The order matters: the tests pick printers by index, 1 being "Inkjet".
  QStringList printers{QStringLiteral("Laser"), QStringLiteral("Inkjet")};
  AnsweringFonts fonts;

 private:
  Print::FontChooser* previousFonts_ = nullptr;
};

TEST_F(PageSetupTest, CaptionsOfThePageSetupCommandAndOfAPrint) {
  QString caption, ok;
  Show(0, [&](fmPageSetup& d) {
    caption = d.windowTitle();
    ok = d.cmdPaperSizeOk->text();
    d.cmdPaperSizeOkClick();
  });
  EXPECT_EQ(caption, QStringLiteral("Page Setup"));
  EXPECT_EQ(ok, QStringLiteral("OK"));
  // What is read back is the answer, not the mode asked for: OK leaves -1 though the dialog was
  // opened with 0, and Cancel below leaves 0 though it was opened with -1.
  EXPECT_EQ(Print::PageSetupMode(), -1);
  Show(-1, [&](fmPageSetup& d) {
    caption = d.windowTitle();
    ok = d.cmdPaperSizeOk->text();
    d.cmdPaperSizeCancelClick();
  });
  EXPECT_EQ(caption, QStringLiteral("Printing"));
  EXPECT_EQ(ok, QStringLiteral("Print"));
  EXPECT_EQ(Print::PageSetupMode(), 0);
}

TEST_F(PageSetupTest, ShowsTheDefaults) {
  Show(0, [](fmPageSetup& d) {
    EXPECT_EQ(d.cmbPaperSize->currentText(), QStringLiteral("A4, 210 x 297 mm"));
    EXPECT_EQ(d.cmbPaperSize->count(), 41);
    EXPECT_FALSE(d.chkPageSetupColorPrinting->isChecked());
    EXPECT_TRUE(d.chkPageSetupAutoColor->isChecked());
    // Automatic colour keeps its tick while disabled. It can be changed only with colour printing
    // on, maximum contrast only with it off, so the click below swaps the two.
    EXPECT_FALSE(d.chkPageSetupAutoColor->isEnabled());
    EXPECT_FALSE(d.chkPageSetupMaxContrast->isChecked());
    EXPECT_TRUE(d.chkPageSetupMaxContrast->isEnabled());
    EXPECT_TRUE(d.chkPageSetupDateAndTime->isChecked());
    EXPECT_TRUE(d.optOrientationMap[1]->isChecked());
    EXPECT_TRUE(d.optOrientationEphemeris[0]->isChecked());
    // click() rather than setChecked(), since only a click emits clicked().
    d.chkPageSetupColorPrinting->click();
    EXPECT_TRUE(d.chkPageSetupAutoColor->isEnabled());
    EXPECT_FALSE(d.chkPageSetupMaxContrast->isEnabled());
    d.cmdPaperSizeCancelClick();
  });
}

// Paper and colour wait for OK, so after Cancel they still hold 9 and 0 although entry 0 and the
// colour box were chosen. The map orientation and the text font survive the Cancel.
TEST_F(PageSetupTest, CancelKeepsOnlyTheOrientationAndFont) {
  Show(-1, [](fmPageSetup& d) {
    d.cmbPaperSize->setCurrentIndex(0);
    d.chkPageSetupColorPrinting->click();
    d.optOrientationMap[0]->click();
    d.cmdFontTextClick();
    d.cmdPaperSizeCancelClick();
  });
  EXPECT_EQ(Param::Int(Param::Paper_size), 9);
  EXPECT_EQ(Param::Int(Param::Color_printing), 0);
  EXPECT_EQ(Param::Int(Param::Orientation_map_portrait), 1);
  EXPECT_EQ(Param::Txt(Param::Ephem_fontname), QStringLiteral("Liberation Mono"));
  EXPECT_FLOAT_EQ(Param::Sng(Param::Ephem_fontsize), 11);
  EXPECT_EQ(Param::Int(Param::Ephem_fontbold), 1);
  // The chooser was offered the stored font, before its answer replaced it.
  EXPECT_EQ(fonts.seen.name, QStringLiteral("Courier New"));
}

// The program's font dialog offers what a printout shows: family, style and
// size, no strikeout or underline.
TEST_F(PageSetupTest, TheTextFontDialogOffersNoEffects) {
  // With no chooser set, the font button opens the real QFontDialog. The pointer returned is the
  // fixture's own chooser, put back at the end.
  Print::FontChooser* answering = Print::SetFontChooser(nullptr);
  // Starts as true so that the test fails if the timer below never reaches the dialog.
  bool effectsOffered = true, seen = false;
  Show(0, [&](fmPageSetup& d) {
    // Queued before the button is pressed: cmdFontTextClick blocks in the font dialog's own event
    // loop, and that loop is what runs this timer.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      // A failed ASSERT leaves only this lambda, not the test, which is why seen is checked again
      // outside.
      ASSERT_NE(dialog, nullptr);
      seen = true;
      effectsOffered = false;
      // Hidden check boxes are still children of the dialog, so visibility is tested and not mere
      // presence.
      for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) effectsOffered |= box->isVisible();
      EXPECT_FALSE(dialog->findChildren<QComboBox*>().isEmpty());  // the size and writing system stay
      dialog->reject();
    });
    d.cmdFontTextClick();
    d.cmdPaperSizeCancelClick();
  });
  Print::SetFontChooser(answering);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(effectsOffered);
  EXPECT_EQ(Param::Txt(Param::Ephem_fontname), QStringLiteral("Courier New"));
}

TEST_F(PageSetupTest, OkStoresTheChoicesAndSelectsThePrinter) {
  Show(0, [](fmPageSetup& d) {
    // The paper code is the list index plus one: entry 7 is stored as code 8, and the default A4,
    // code 9, is entry 8.
    d.cmbPaperSize->setCurrentIndex(7);
    d.cmbPrinters->setCurrentIndex(1);
    // The box is ticked by default, so one click stores 0.
    d.chkPageSetupDateAndTime->click();
    d.cmdPaperSizeOkClick();
  });
  EXPECT_EQ(Param::Int(Param::Paper_size), 8);
  EXPECT_EQ(Param::Txt(Param::Printer_default), QStringLiteral("Inkjet"));
  EXPECT_EQ(Param::Int(Param::Print_datetime), 0);
  EXPECT_EQ(System::CurrentPrinterName(), QStringLiteral("Inkjet"));
}

TEST_F(PageSetupTest, ATypedTextThatIsNoEntryStoresNone) {
  Show(0, [](fmPageSetup& d) {
    d.cmbPaperSize->setEditText(QStringLiteral("Poster"));
    d.cmbPrinters->setEditText(QStringLiteral("Plotter"));
    d.cmdPaperSizeOkClick();
  });
  // No matching entry means index -1, and -1 + 1 gives code 0. Read back, 0 - 1 selects index -1
  // again, as the second dialog shows.
  EXPECT_EQ(Param::Int(Param::Paper_size), 0);
  EXPECT_EQ(Param::Txt(Param::Printer_default), QString());
  // Any value but -1 will do, so that a dialog that never ran can't pass for one without a
  // selection.
  int selected = 5;
  Show(0, [&](fmPageSetup& d) {
    selected = d.cmbPaperSize->currentIndex();
    d.cmdPaperSizeCancelClick();
  });
  EXPECT_EQ(selected, -1);
}

// The printer is stored by name, which can't tell two of the same name apart; the first one, index
// 0, is shown.
TEST_F(PageSetupTest, TwoPrintersOfOneName) {
  printers = {QStringLiteral("Office"), QStringLiteral("Office"), QStringLiteral("Lab")};
  Param::Txt(Param::Printer_default) = QStringLiteral("Office");
  int shown = -1;
  Show(0, [&](fmPageSetup& d) {
    shown = d.cmbPrinters->currentIndex();
    d.cmdPaperSizeCancelClick();
  });
  EXPECT_EQ(shown, 0);
  System::SelectDefaultPrinter();
  EXPECT_EQ(System::CurrentPrinterName(), QStringLiteral("Office"));
}

// Closing Add text loads page setup again from the parameters, so the paper picked but not yet
// confirmed gives way to the stored A4. The stored text position 3 comes up as button 0, and OK
// then writes 0.
TEST_F(PageSetupTest, ReturningFromAddTextReloadsTheUnconfirmedPaper) {
  Param::Int(Param::Page_setup_text_pos) = 3;
  Param::Txt(Param::Page_setup_text0) = QStringLiteral("kept");
  QString paperAfter, shownPos;
  Show(-1, [&](fmPageSetup& d) {
    d.cmbPaperSize->setCurrentIndex(0);
    // Add text is modal too, so its answer is queued before cmdAddTextClick, which returns only
    // when that dialog has closed.
    QTimer::singleShot(0, [] {
      auto* text = qobject_cast<fmPageSteupText*>(QApplication::activeModalWidget());
      ASSERT_NE(text, nullptr);
      EXPECT_TRUE(text->optTextPos[0]->isChecked());
      EXPECT_EQ(text->optTextPos[0]->text(), QStringLiteral("Bottom Left"));
      EXPECT_EQ(text->txtText[0]->maxLength(), 60);
      text->cmdOkClick();
    });
    d.cmdAddTextClick();
    paperAfter = d.cmbPaperSize->currentText();
    d.cmdPaperSizeCancelClick();
  });
  EXPECT_EQ(paperAfter, QStringLiteral("A4, 210 x 297 mm"));
  EXPECT_EQ(Param::Int(Param::Page_setup_text_pos), 0);
  EXPECT_EQ(Param::Txt(Param::Page_setup_text0), QStringLiteral("kept"));
}

// Clear empties the edit fields and leaves the parameters alone, so a Cancel after it keeps both
// texts. The dialog is shown without a modal loop here, so its handlers can be called directly.
TEST_F(PageSetupTest, ClearThenCancelStoresNothing) {
  Param::Txt(Param::Page_setup_text0) = QStringLiteral("first");
  Param::Txt(Param::Page_setup_text1) = QStringLiteral("second");
  fmPageSteupText text;
  text.show();
  text.cmdClearClick();
  EXPECT_TRUE(text.txtText[0]->text().isEmpty());
  text.cmdCancelClick();
  EXPECT_EQ(Param::Txt(Param::Page_setup_text0), QStringLiteral("first"));
  EXPECT_EQ(Param::Txt(Param::Page_setup_text1), QStringLiteral("second"));
}

TEST_F(PageSetupTest, TheTitleBarCloseStoresNothingAndPrintsNothing) {
  AnswerPageSetup([](fmPageSetup& d) {
    d.chkPageSetupColorPrinting->click();
    // Goes through the window's close event instead of a button handler; the result must equal
    // Cancel, with mode 0 and the colour choice dropped.
    d.close();
  });
  Print::PrintMap(nullptr);
  // A recorder that is still null is how the test sees that nothing was printed.
  EXPECT_EQ(recorder, nullptr);
  EXPECT_EQ(Param::Int(Param::Color_printing), 0);
  EXPECT_EQ(Print::PageSetupMode(), 0);
}

// With no printer installed the chart goes into the PDF file the user
// names, ".pdf" added to a name typed without it, and a box says where.
TEST_F(PageSetupTest, WithoutPrinterTheChartGoesToTheNamedPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  printers.clear();
  // Takes away the test's page source, so that the print has to find its own way to a file.
  Print::SetPageSource(nullptr);
  struct Case {
    const char* name;
    const char* typed;    // empty: the question cancelled
    const char* written;  // empty: no file
  };
  // "chart" gets the extension added, while "sky.PDF" keeps its name: the ending is recognised in
  // capitals too and doesn't become "sky.PDF.pdf".
  const Case kCases[] = {{"a bare name", "chart", "chart.pdf"},
                         {"its own extension", "sky.PDF", "sky.PDF"},
                         {"cancelled", "", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Boxes would add up over the cases, and each written file must account for exactly one.
    sink.boxes.clear();
    // An empty path is the chooser's way of saying that the user cancelled.
    const QString typed = *c.typed ? dir.filePath(QString::fromLatin1(c.typed)) : QString();
    Print::SetPdfPathChooser([typed] { return typed; });
    QString noPrinterText;
    AnswerPageSetup([&noPrinterText](fmPageSetup& d) {
      noPrinterText = d.cmbPrinters->lineEdit()->placeholderText();
      d.cmdPaperSizeOkClick();
    });
    Print::PrintMap(nullptr);
    EXPECT_EQ(noPrinterText, Messages::Text(5923));
    // A cancelled question ends quietly, with no box; the file count after the loop shows that it
    // left no file either.
    if (!*c.written) {
      EXPECT_TRUE(sink.boxes.empty());
      continue;
    }
    const QString written = dir.filePath(QString::fromLatin1(c.written));
    EXPECT_TRUE(QFileInfo(written).size() > 0);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, Messages::Text(5922) + QStringLiteral("\n") + written);
  }
  EXPECT_EQ(QDir(dir.path()).count(), 4u);  // ".", "..", and the two files
  // The chooser is set for the whole program and would otherwise answer for later tests.
  Print::SetPdfPathChooser(nullptr);
}

// Checks no pixels: it draws both dialogs and leaves the pictures in the build folder for a person
// to look at.
TEST_F(PageSetupTest, Screenshot) {
  Show(-1, [](fmPageSetup& d) {
    d.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/fmPageSetup.png"));
    fmPageSteupText text(&d);
    text.show();
    text.grab().save(QStringLiteral(KIVRA_BUILD_DIR "/fmPageSteupText.png"));
    text.cmdCancelClick();
    d.cmdPaperSizeCancelClick();
  });
  SUCCEED();
}

}  // namespace
}  // namespace printtest
