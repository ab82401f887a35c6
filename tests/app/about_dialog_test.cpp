// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_dialog.h"
#include "app_fixture.h"
#include "platform/settings.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace app::test {

namespace {

// Finds a label by object name. A missing one fails the test but still returns null, and the name
// is printed with the failure.
QLabel* label(QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return l;
}

} // namespace

TEST(AboutDialog, ShowsNameVersionMakerAddressAndDataFolder)
{
    // The path has capitals and backslashes. The dialog is expected to show it in lower case, with
    // the separators kept.
    TfrmAbout about(QStringLiteral("C:\\Checks\\Data\\"));
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    QLabel* title = label(about, "lblTitle");
    EXPECT_EQ(title->text(), QStringLiteral("Quillmere"));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(label(about, "lblVersion")->text(), QStringLiteral("Version 1.0.0.0 64-bit"));
    EXPECT_EQ(label(about, "lblData")->text(), QStringLiteral("Data: c:\\checks\\data\\"));
    QLabel* url = label(about, "lblURL");
    EXPECT_TRUE(url->font().underline());
    // The address is made to look like a link: underlined, blue, with a pointing-hand cursor.
    EXPECT_EQ(url->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(url->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(url->text().startsWith(QStringLiteral("https://")));
    auto* close = about.findChild<QPushButton*>(QStringLiteral("btnOk"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(close->isDefault());
    // The Close button is the default button, and clicking it hides the dialog.
    close->click();
    EXPECT_FALSE(about.isVisible());
}

// The picture is the program's own drawing made for the screen's density, so that it is sharp at
// 2x too (this program also runs with QT_SCALE_FACTOR=2, see CMakeLists.txt).
TEST(AboutDialog, PictureIsDrawnForTheScreensDensity)
{
    TfrmAbout about(QStringLiteral("/data/"));
    about.show();
    const QPixmap picture = label(about, "imgPicture")->pixmap();
    // The ratio comes from the screen: 1 normally, 2 under QT_SCALE_FACTOR=2.
    const qreal ratio = about.devicePixelRatioF();
    EXPECT_EQ(picture.devicePixelRatio(), ratio);
    // 64 by 64 logical pixels, so the picture is 128 by 128 device pixels at ratio 2.
    EXPECT_EQ(picture.size(), QSize(64, 64) * ratio);
    // The check's dark green edge, at the left middle of the drawing.
    const QColor edge = picture.toImage().pixelColor(int(12.0 / 256 * picture.width()), picture.height() / 2);
    EXPECT_EQ(edge.name(), QStringLiteral("#1f5e46")) << "the program's picture, not a stand-in";
}

TEST(AboutDialog, LongDataFolderIsShortenedInTheMiddle)
{
    // Three 40-character segments make the path far longer than the label, so the middle is
    // replaced by the ellipsis U+2026. The start and the end stay readable.
    const QString deep = QStringLiteral("/Home/") + QString(40, u'a') + QStringLiteral("/") + QString(40, u'b')
                         + QStringLiteral("/") + QString(40, u'c') + QStringLiteral("/Data/");
    TfrmAbout about(deep);
    about.show();
    const QString shown = label(about, "lblData")->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Data: /home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/data/"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
}

TEST(AboutDialog, AddressClickOpensThePurchasePageAndEscapeCloses)
{
    TfrmAbout about(QStringLiteral("/d/"));
    QList<QUrl> opened;
    // The opener records each URL and reports success, so the click opens no browser.
    about.setUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    about.show();
    QLabel* url = label(about, "lblURL");
    QTest::mouseClick(url, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(TfrmAbout::purchaseAddress()));
    EXPECT_EQ(url->toolTip(), TfrmAbout::purchaseAddress());

    // Escape closes the dialog as well as the Close button does.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

// The application fixture with settings of this test alone: test programs
// run side by side.
class AboutMenuTest : public AppFixture {
protected:
    void SetUp() override
    {
        // Points user settings into this test's temporary root before AppFixture::SetUp clears
        // QSettings, so the clearing touches only this test's file.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("settings")));
        AppFixture::SetUp();
    }
};

TEST_F(AboutMenuTest, AboutMenuShowsTheDataFolder)
{
    store::DataFolder::create(dataPath(), platform::Settings::tablePassword());
    useFolder(dataPath());
    auto w = makeWindow();
    ASSERT_TRUE(w->startUp());
    QString data;
    // miAboutExecute() blocks in the modal dialog's event loop. The zero-delay timer runs inside
    // that loop, reads the label and presses Escape, which lets the call return.
    QTimer::singleShot(0, [&data] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        // The tooltip holds the full text, which the label itself may shorten.
        data = about->findChild<QLabel*>(QStringLiteral("lblData"))->toolTip();
        QTest::keyClick(about, Qt::Key_Escape);
    });
    w->miAboutExecute();
    // The folder is compared in lower case, as the dialog shows it.
    EXPECT_EQ(data, QStringLiteral("Data: ") + store::DataDir().toLower());
}

} // namespace app::test
