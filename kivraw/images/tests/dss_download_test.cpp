// The sky survey transfer against a local server: the request on the wire,
// the answer copied in pieces, the legends, the checks of the answer, the
// failures, Stop, the proxy, and where the image is laid.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <QTest>

#include "DssServerSupport.h"
#include "ImagesTestSupport.h"
#include "RefusedPort.h"
#include "chart/ViewState.h"
#include "images/DssDownload.h"
#include "platform/registry/Registry.h"
#include "settings/BackImageList.h"

namespace {

using imagestest::SurveyServer;

// Runs survey requests against a server on this machine and follows each one from Start to the
// file written, the picture opened or the box shown. The fixture points both survey addresses at
// that server and records what the download reports through its hooks: legends, the state of the
// Send button and the end of a request. Run starts a request and turns the event loop until the
// finished count grows, so a test can read the results straight after it. Tests that must act in
// the middle of a transfer call Start themselves and wait on their own condition. The survey
// store, the view state, the image list and the last opened picture are shared by the whole
// program.
class DssDownloadTest : public imagestest::ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    store = std::make_unique<platform::registry::Store>(std::filesystem::path(folder.toStdString()) / "registry");
    // The store has to be in place before the addresses are set, because SetBaseAddresses writes
    // them into it.
    Dss::SetSurveyStore(store.get());
    Dss::SetBaseAddresses(server.Base(), server.Base());
    download.hooks.legend = [this](const QString& text) { legends.push_back(text); };
    download.hooks.sendEnabled = [this](bool on) { sendEnabled = on; };
    download.hooks.finished = [this] { ++finished; };
  }

  void TearDown() override {
    // The program holds a plain pointer to the store, so it is cleared while the fixture still
    // owns the object.
    Dss::SetSurveyStore(nullptr);
    ImagesTest::TearDown();
  }

  // Sends `r` and runs events until the request has ended (bounded).
  void Run(const Dss::RequestValues& r, int16_t asBackground = 0, const Dss::ChartState& chart = {}) {
    // Waiting for the count to pass its earlier value, rather than for a flag, lets one test call
    // Run several times.
    const int before = finished;
    // A failed ASSERT here leaves only Run, not the test that called it; the caller goes on with
    // its own checks.
    ASSERT_TRUE(download.Start(r, asBackground, chart));
    // No events have run since Start, so this holds only if Start itself switches sending off.
    EXPECT_FALSE(sendEnabled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > before; }, 10000));
  }
  int Count(const QString& text) const { return static_cast<int>(std::count(legends.begin(), legends.end(), text)); }
  // Gives an empty text when there is no such box, so a failure message can name the box without
  // reading past the end of the list.
  QString Box(size_t i) const { return i < sink.boxes.size() ? sink.boxes[i].text : QString(); }

  std::unique_ptr<platform::registry::Store> store;
  SurveyServer server;
  Dss::Download download;
  std::vector<QString> legends;
  bool sendEnabled = true;
  int finished = 0;
};

// A GIF request to the given server, 0 for ESO and 1 for STScI. Right ascension and field keep
// their defaults, which go out as 00 00 00 and 5.00; the negative declination makes the sign show
// in the text.
Dss::RequestValues Gif(int16_t server) {
  Dss::RequestValues r;
  r.server = server;
  r.format = 0;
  r.deD = -5;
  r.deM = 10;
  r.deS = 20;
  return r;
}

// The same values take two forms: ESO gets a POST with the pairs in the body and plain spaces
// between the numbers, STScI a GET with everything in the address and "+" for the spaces. Requests
// are recorded in the order of the runs, so index 0 is ESO's.
TEST_F(DssDownloadTest, RequestsOnTheWireByteForByte) {
  server.answer.body = imagestest::TinyGif(100);
  Run(Gif(0));
  Run(Gif(1));
  ASSERT_EQ(server.requests.size(), 2u);
  EXPECT_EQ(server.requests[0].requestLine.toStdString(), "POST /dss/dss/image HTTP/1.1");
  EXPECT_EQ(server.requests[0].body.toStdString(),
            "ra=00 00 00&dec=-05 10 20&equinox=J2000&x=5.00&y=5.00&mime-type=download-gif&Sky-Survey=DSS1");
  EXPECT_TRUE(server.requests[0].headers.contains("Content-Type: application/x-www-form-urlencoded"));
  EXPECT_EQ(server.requests[1].requestLine.toStdString(),
            "GET /cgi-bin/dss_search?v=poss2ukstu&r=00+00+00&d=-05+10+20&e=J2000&h=5.00&w=5.00&f=gif HTTP/1.1");
  EXPECT_TRUE(server.requests[1].body.isEmpty());
}

TEST_F(DssDownloadTest, AnswerCopiedInPiecesWithItsLegends) {
  const QString progress50 = Messages::Text(5038) + QStringLiteral("50 ") + Messages::Text(5039);
  // The expected pieces follow size / 1024 + 1 in whole numbers: 1000 gives 0 + 1 = 1, 52000 gives
  // 50 + 1 = 51. An exact multiple takes one piece more than its data fills, so 2048 gives 3 and
  // 51200 gives 51. The progress legend for 50 must appear once when the copy gets that far and
  // not at all in the short answers.
  struct Case {
    int size;
    int pieces;
    int fifties;
  } cases[] = {{2048, 3, 0}, {51200, 51, 1}, {1000, 1, 0}, {52000, 51, 1}};
  for (const Case& c : cases) {
    // Legends pile up over the runs; without clearing them, the first legend and the count would
    // belong to an earlier case.
    legends.clear();
    server.answer.body = imagestest::TinyGif(c.size);
    Run(Gif(0));
    EXPECT_EQ(download.pieces, c.pieces) << c.size;
    EXPECT_EQ(imagestest::ReadAll(Dss::Download::AnswerPath(0)), server.answer.body) << c.size;
    EXPECT_EQ(Count(progress50), c.fifties) << c.size;
    ASSERT_FALSE(legends.empty());
    EXPECT_EQ(legends.front(), Messages::Text(5034));
    EXPECT_EQ(legends.back(), Messages::Text(5037));
    EXPECT_TRUE(sendEnabled);
    // A GIF is opened as kind 2 directly from the answer file, unlike a FITS plate, which is
    // opened as kind 1 from its converted PIC.
    EXPECT_EQ(Picture::LastImageOpen().kind, 2);
    EXPECT_EQ(Picture::LastImageOpen().path, Dss::Download::AnswerPath(0));
    EXPECT_EQ(Picture::LastImageOpen().asBackground, 0);
  }
}

// The server answers with success but sends a page of text, so only a look at the content can tell
// that it is no image. The message depends on both server and format, hence the four pairs.
TEST_F(DssDownloadTest, ServerNoticeInsteadOfAnImage) {
  server.answer.body = "<html><body>Field not available</body></html>";
  struct Case {
    int16_t server, format, message;
  } cases[] = {{0, 0, 5072}, {1, 0, 5261}, {0, 1, 5073}, {1, 1, 5262}};
  for (const Case& c : cases) {
    sink.boxes.clear();
    Dss::RequestValues r = Gif(c.server);
    r.format = c.format;
    Run(r);
    ASSERT_EQ(sink.boxes.size(), 1u) << c.message;
    EXPECT_EQ(sink.boxes[0].text, System::ComposeMessage(c.message, 0).text);
    EXPECT_EQ(legends.back(), Messages::Text(5037));  // the file was written; the check failed after
    EXPECT_EQ(imagestest::ReadAll(Dss::Download::AnswerPath(c.format)), server.answer.body);
  }
  // Checked after the whole loop: none of the four answers may get as far as opening a picture.
  EXPECT_TRUE(Picture::LastImageOpen().path.isEmpty());
}

TEST_F(DssDownloadTest, FailuresEndInStateElevenWithCodeAndText) {
  server.answer.status = 404;
  server.answer.reason = "Not Found";
  server.answer.body = "missing";
  Run(Gif(0));
  ASSERT_EQ(sink.boxes.size(), 1u);
  // The text added to message 5031 is the HTTP status, a colon and the server's reason.
  EXPECT_EQ(sink.boxes[0].text, System::ComposeMessageWithText(5031, QStringLiteral("404: Not Found"), -1).text);
  EXPECT_EQ(legends.back(), Messages::Text(5035));
  // A failed request leaves the stop flag at -1; a later request that succeeds has it at 0, as the
  // Stop test shows.
  EXPECT_EQ(download.StopFlag(), -1);
  EXPECT_TRUE(sendEnabled);

  // A refused connection.
  const kivratest::RefusedPort nothingListens;
  // Only the ESO address is moved to the refused port, which is enough because Gif(0) asks ESO.
  Dss::SetBaseAddresses(QStringLiteral("http://127.0.0.1:%1").arg(nothingListens.Port()), server.Base());
  sink.boxes.clear();
  Run(Gif(0));
  ASSERT_EQ(sink.boxes.size(), 1u);
  // Only the code and the colon are fixed here; the wording after them is left open and printed if
  // the check fails.
  EXPECT_TRUE(sink.boxes[0].text.startsWith(System::ComposeMessageWithText(5031, QStringLiteral("7: "), -1).text))
      << sink.boxes[0].text.toStdString();
  EXPECT_EQ(legends.back(), Messages::Text(5035));

  // A dropped connection.
  Dss::SetBaseAddresses(server.Base(), server.Base());
  // Assigning an empty answer clears the 404 status, reason and body set above before the drop is
  // switched on.
  server.answer = {};
  server.answer.drop = true;
  sink.boxes.clear();
  Run(Gif(0));
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(5031))) << sink.boxes[0].text.toStdString();
  EXPECT_EQ(legends.back(), Messages::Text(5035));
}

TEST_F(DssDownloadTest, StopWithAndWithoutATransfer) {
  // With no transfer under way Stop still reports, but with legend 5041; stopping a real transfer
  // gives 5040.
  download.Stop();
  EXPECT_EQ(legends.back(), Messages::Text(5041));
  EXPECT_EQ(download.StopFlag(), -1);

  server.answer.body = imagestest::TinyGif(100);
  // The long delay keeps the answer outstanding, so that Stop meets a transfer that has been sent
  // but not answered.
  server.answer.delayMs = 3000;
  ASSERT_TRUE(download.Start(Gif(0), 0, {}));
  // Waits until the server has the request; stopping earlier could end the transfer before
  // anything was sent.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 5000));
  download.Stop();
  EXPECT_EQ(legends.back(), Messages::Text(5040));
  // No events run between Stop and these checks, so Stop must end the transfer and give the Send
  // button back before it returns.
  EXPECT_FALSE(download.Running());
  EXPECT_TRUE(sendEnabled);

  server.answer.delayMs = 0;
  Run(Gif(0));  // the next request works
  EXPECT_EQ(legends.back(), Messages::Text(5037));
  EXPECT_EQ(download.StopFlag(), 0);
  // Stopping is the user's own choice and shows no error box, unlike the failures above.
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(DssDownloadTest, ProxySeesTheRequest) {
  // A second local server plays the proxy. It answers the request itself, so nothing has to be
  // passed on.
  SurveyServer proxy;
  proxy.answer.body = imagestest::TinyGif(100);
  Param::Int(Param::Proxy_ok) = 1;
  Param::Txt(Param::Proxy_address) = QStringLiteral("127.0.0.1");
  Param::Txt(Param::Proxy_port) = QString::number(proxy.Port());
  // Names under .invalid are reserved and never resolve, so the request can succeed only by way of
  // the proxy.
  Dss::SetBaseAddresses(QStringLiteral("http://survey.invalid"), QStringLiteral("http://survey.invalid"));
  Run(Gif(0));
  ASSERT_EQ(proxy.requests.size(), 1u);
  // A proxy gets the whole address in the request line, where a server asked directly gets only
  // the path.
  EXPECT_EQ(proxy.requests[0].requestLine.toStdString(), "POST http://survey.invalid/dss/dss/image HTTP/1.1");
  EXPECT_TRUE(server.requests.empty());
  EXPECT_EQ(legends.back(), Messages::Text(5037));
}

// The chart panned during a slow answer: the image still goes where the
// request was made.
TEST_F(DssDownloadTest, ImageLaidWhereTheRequestWasMade) {
  server.answer.body = imagestest::TinyGif(100);
  server.answer.delayMs = 300;
  // The chart as it was when the request was sent. Start takes this copy, and the entry in the
  // image list must be made from it rather than from the view at the time the answer arrives.
  Dss::ChartState atSend;
  atSend.centreRa = 1.25;
  atSend.centreDe = 0.5;
  atSend.fieldWidth = 0.01;
  atSend.fieldHeight = 0.02;
  Global::ViewState().CentreRA = 1.25f;
  // 0 is the status Dss::BackgroundStatus gives when the request and the chart agree. The test
  // sets it by hand because it calls Start directly.
  Picture::ImageBackgroundStatus() = 0;
  // The -1 asks for the image as a chart background, so the result is looked for in the image list
  // and not in the last opened picture.
  ASSERT_TRUE(download.Start(Gif(0), -1, atSend));
  // The view changes after Start but before any event has run, so the answer, held back 300 ms,
  // surely finds the panned chart.
  Global::ViewState().CentreRA = 2.5f;  // the user pans
  Global::ViewState().CentreDec = -0.3f;
  Global::ViewState().FieldWidth = 0.5f;
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 10000));
  // If no entry was made, the text of the first box is printed as the likely reason.
  ASSERT_EQ(Backimages::BackImageList().count, 1) << Box(0).toStdString();
  const auto& entry = Backimages::BackImageList().entries[0];
  EXPECT_FLOAT_EQ(entry.ra, 1.25f);
  EXPECT_FLOAT_EQ(entry.dec, 0.5f);
  EXPECT_FLOAT_EQ(entry.fieldX, 0.01f);
  EXPECT_FLOAT_EQ(entry.fieldY, 0.02f);
  // Nine characters are just the opening of the title that Dss::ImageTitle builds for ESO; the
  // rest depends on the request's values.
  EXPECT_EQ(entry.name.left(9), QStringLiteral("ESO DSS ["));
}

}  // namespace

namespace {

// Needs no fixture or server, since nothing is sent. A new store has no addresses and so yields
// the public ones; after SetBaseAddresses the request addresses must start with the new values,
// and the ESO one is read back from the store itself.
TEST(DssServers, BaseAddressesFromTheRegistryKeyWithPublicDefaults) {
  QTemporaryDir dir;
  platform::registry::Store store(std::filesystem::path(dir.path().toStdString()));
  Dss::SetSurveyStore(&store);
  EXPECT_EQ(Dss::EsoBaseAddress(), QStringLiteral("https://archive.eso.org"));
  EXPECT_EQ(Dss::StsciBaseAddress(), QStringLiteral("https://archive.stsci.edu"));
  Dss::SetBaseAddresses(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:2"));
  Dss::RequestValues r;
  EXPECT_EQ(Dss::RequestAddress(r), QStringLiteral("http://127.0.0.1:1/dss/dss/image"));
  r.server = 1;
  EXPECT_TRUE(Dss::RequestAddress(r).startsWith(QStringLiteral("http://127.0.0.1:2/cgi-bin/dss_search?v=poss2ukstu&r=")));
  const auto value = store.QueryValue(platform::registry::Hive::LocalMachine, Dss::kSurveyKey, "esoaddress");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->data, "http://127.0.0.1:1");
  // The store is a local object, so the shared pointer to it must be cleared before the test ends.
  Dss::SetSurveyStore(nullptr);
}

}  // namespace

namespace {

// The survey's own plate, served uncompressed, converted to PIC and opened.
TEST_F(DssDownloadTest, FitsPlateConvertedAndOpened) {
  QProcess gunzip;
  // The plate is kept compressed in the test data; gzip -dc writes the plain bytes to its output
  // and leaves the file as it is.
  gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), QStringLiteral(TAVLO_TESTDATA_DIR "/fits/dss.14.29.56-62.41.05.fits.gz")});
  ASSERT_TRUE(gunzip.waitForFinished(20000));
  server.answer.body = gunzip.readAllStandardOutput();
  // Every standard FITS file begins with the keyword SIMPLE. Stopping here tells a failed
  // unpacking from a failure in the download.
  ASSERT_TRUE(server.answer.body.startsWith("SIMPLE"));
  Dss::RequestValues r = Gif(0);
  r.format = 1;
  Dss::ChartState turned;
  // A turned and mirrored chart is no obstacle for FITS, since the plate can be aligned to it; the
  // same chart makes a GIF unfit as background.
  turned.rotation = 30;
  turned.symmetryH = 1;
  Run(r, 0, turned);
  EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
  // What is opened is the converted PIC, kind 1, and not the answer itself. The header file must
  // also exist, and the raw answer must remain unchanged beside them.
  EXPECT_EQ(Picture::LastImageOpen().kind, 1);
  EXPECT_EQ(Picture::LastImageOpen().path, Dss::Download::PicPath());
  EXPECT_EQ(Picture::LastImageOpen().title, Dss::ImageTitle(r));
  EXPECT_TRUE(QFile::exists(Dss::Download::HeaderPath()));
  EXPECT_EQ(imagestest::ReadAll(Dss::Download::AnswerPath(1)), server.answer.body);
}

}  // namespace

namespace {

// An answer file that cannot be created ends the request with the file
// that could not be written and the system's reason, not as a file that
// cannot be found.
TEST_F(DssDownloadTest, AnswerFileThatCannotBeWritten) {
  // A folder already standing at the answer's path makes creating the file fail.
  ASSERT_TRUE(QDir().mkpath(Dss::Download::AnswerPath(0)));  // a folder where the file should go
  server.answer.body = imagestest::TinyGif(3000);
  Run(Gif(0));
  ASSERT_EQ(sink.boxes.size(), 1u);
  // The box has three parts, each on its own line: the message, the path and the system's reason.
  // The reason varies between systems, so the comparison ends at the line break before it.
  EXPECT_TRUE(sink.boxes[0].text.startsWith(Messages::Text(Dss::kImageNotWrittenMessage) + QStringLiteral("\r\n") +
                                            Dss::Download::AnswerPath(0) + QStringLiteral("\r\n")))
      << sink.boxes[0].text.toStdString();
  EXPECT_FALSE(sink.boxes[0].text.contains(Messages::Text(5071)));
  EXPECT_TRUE(sendEnabled);
  EXPECT_EQ(legends.back(), Messages::Text(5035));
  EXPECT_TRUE(Picture::LastImageOpen().path.isEmpty());
}

// Pictures from any folder: from a user's folder of 200 bytes (Cyrillic
// letters take two each), and with a data folder of 200 bytes holding the
// program's working files, each picture opens, saves and comes from the
// sky survey as from a short folder; the image library's 128-byte fields
// limit none of them, nor CFITSIO's 1,024-byte names folders of 1,206 bytes.
TEST_F(DssDownloadTest, PicturesFromFoldersOfAnyLength) {
  // Folders of 200 bytes each below `base`, as many as make `bytes`.
  const auto cyrillic = [](const QString& base, int bytes) {
    QString path = base;
    // Each round adds a name of 200 bytes and a separator, 201 in all. For 200 bytes one folder is
    // enough; for 1100 the rounds start at 0, 201, 402, 603, 804 and 1005, so six folders make
    // 1206 bytes.
    for (int made = 0; made < bytes; made += 201) {
      QString name;
      const QString letters = QString::fromUtf8("Туманність Оріона, Добсон 200 мм ");
      // Length is measured in encoded bytes, not letters. Cyrillic letters take two bytes but
      // spaces and digits one, so the loop can stop at 199 when a two-byte letter no longer fits;
      // the padding with "x" then brings the name to exactly 200.
      for (int i = 0; QFile::encodeName(name + letters[i % letters.size()]).size() <= 200; ++i)
        name += letters[i % letters.size()];
      while (QFile::encodeName(name).size() < 200) name += QLatin1Char('x');
      path += QLatin1Char('/') + name;
    }
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  };
  QProcess gunzip;
  gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), QStringLiteral(TAVLO_TESTDATA_DIR "/fits/dss.14.29.56-62.41.05.fits.gz")});
  ASSERT_TRUE(gunzip.waitForFinished(20000));
  const QByteArray plate = gunzip.readAllStandardOutput();
  ASSERT_TRUE(plate.startsWith("SIMPLE"));
  // Read by Qt from its short path, this copy gives the size that the picture opened from the long
  // folder must have.
  const QImage m31(QStringLiteral(TAVLO_TESTDATA_DIR "/jpeg/m31.jpg"));
  ASSERT_FALSE(m31.isNull());

  struct Case {
    const char* name;
    std::function<void(const QString& folder)> act;  // folder: where the user's files are
  };
  const Case kCases[] = {
      {"JPEG opened",
       [&](const QString& f) {
         const QString jpeg = f + QStringLiteral("/M31.jpg");
         ASSERT_TRUE(QFile::copy(QStringLiteral(TAVLO_TESTDATA_DIR "/jpeg/m31.jpg"), jpeg));
         Picture::OpenImage(5, jpeg, QStringLiteral("M 31"), 0, -1, 0, QString());
         EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
         EXPECT_EQ(Picture::State().sizeWidth, m31.width());
         EXPECT_EQ(fmPicture::Instance().PictureMem().size(), m31.size());
       }},
      {"PIC opened and saved as PIC",
       [&](const QString& f) {
         const QString pic = f + QStringLiteral("/M31.pic");
         imagestest::WriteBytes(pic, tavlotest::EncodePic(40, 30, 3000, 10, imagestest::Gradient(40, 30)));
         Picture::OpenImage(1, pic, QStringLiteral("M 31"), 0, -1, 0, QString());
         EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
         EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(40, 30));
         const QString saved = f + QStringLiteral("/M31 copy.pic");
         EXPECT_TRUE(Picture::SavePicImage(Picture::PictureBuffer(), 10, 3000, saved));
         // The buffer is emptied before the saved copy is opened; otherwise pixels left from the
         // first opening could pass for a good copy.
         Picture::PictureBuffer() = {};
         Picture::OpenImage(1, saved, QStringLiteral("copy"), 0, -1, 0, QString());
         EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
         EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(40, 30));
       }},
      {"compressed PIC opened",
       [&](const QString& f) {
         const QString pic = f + QStringLiteral("/M31 c2.pic");
         imagestest::WriteBytes(pic, tavlotest::EncodeCps2(20, 12, imagestest::Gradient(20, 12)));
         Picture::OpenImage(1, pic, QStringLiteral("M 31"), 0, -1, 0, QString());
         EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
         EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(20, 12));
       }},
      {"FITS opened and saved as BMP",
       [&](const QString& f) {
         const QString fits = f + QStringLiteral("/M42.fits");
         QFile out(fits);
         ASSERT_TRUE(out.open(QIODevice::WriteOnly));
         out.write(plate);
         // Closing writes out what is still buffered, so that OpenImage finds the whole plate on
         // disk.
         out.close();
         Picture::OpenImage(4, fits, QStringLiteral("M 42"), 0, -1, 0, QString());
         EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
         EXPECT_EQ(Picture::PictureBuffer().width, 100);
         // An opened FITS goes through a temporary PIC in the program's data folder, so this case
         // depends on the length of both folders.
         EXPECT_EQ(Picture::State().picPath, Picture::TemporaryPicPath());
         const QString bmp = f + QStringLiteral("/M42.bmp");
         EXPECT_EQ(Picture::RenderImage(Picture::PictureBuffer(), 0, 3000, 1, bmp), 0);
         EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
         EXPECT_EQ(QImage(bmp).size(), QSize(100, 100));
       }},
      {"sky survey plate (FITS) converted and shown",
       [&](const QString&) {
         // The user's folder is not used here, because the answer and its PIC go to the data
         // folder; only the places with a long data folder lengthen these paths.
         server.answer.body = plate;
         Dss::RequestValues r = Gif(0);
         r.format = 1;
         Run(r);
         EXPECT_TRUE(sink.boxes.empty()) << Box(0).toStdString();
         EXPECT_EQ(Picture::LastImageOpen().path, Dss::Download::PicPath());
         EXPECT_EQ(Picture::PictureBuffer().width, 100);
       }},
  };
  // Beyond 1,024 bytes CFITSIO takes no file name: a plain FITS and the
  // sky survey's plate were told as faulty (5062, 5061) there.
  struct Place {
    const char* name;
    // Decides which folder is made long: the program's data folder if true, the user's if false.
    // The other one stays short, so a failure points to one of them.
    bool longDataFolder;
    int bytes;
  };
  for (const Place place : {Place{"the user's folder of 200 bytes", false, 200}, Place{"a data folder of 200 bytes", true, 200},
                            Place{"the user's folders of 1,206 bytes", false, 1100},
                            Place{"data folders of 1,206 bytes", true, 1100}}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", " + place.name);
      QTemporaryDir root;
      ASSERT_TRUE(root.isValid());
      // With a long data folder, the user's files lie directly in the short temporary root.
      const QString user = place.longDataFolder ? root.path() : cyrillic(root.path(), place.bytes);
      if (place.longDataFolder)
        Backimages::SetProgramFolder(QFile::encodeName(cyrillic(root.path(), place.bytes)).toStdString());
      // Makes sure the path under test really is longer than the case claims, so that a case
      // cannot pass on a short path by mistake.
      ASSERT_GT(QFile::encodeName(place.longDataFolder ? Picture::TemporaryPicPath() : user).size(), place.bytes);
      sink.boxes.clear();
      // An ASSERT that fails inside act leaves only that function, so the restoring steps below
      // still run before the next case.
      c.act(user);
      // The program folder goes back to the fixture's own before the temporary root is removed at
      // the end of this round.
      Backimages::SetProgramFolder(std::filesystem::path(folder.toStdString()));
      // Deleting the picture window makes the next case start with a new one instead of the size
      // and image of this one.
      if (fmPicture::IsLoaded()) delete &fmPicture::Instance();
    }
  }
}

}  // namespace
