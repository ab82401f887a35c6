#include "about_dialog.h"
#include "app_fixture.h"
#include "platform/settings.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QLabel* label(QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return l;
}

} // namespace

TEST(AboutDialog, ShowsNameVersionMakerAddressAndDataFolder)
{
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
    EXPECT_EQ(url->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(url->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(url->text().startsWith(QStringLiteral("https://")));
    auto* close = about.findChild<QPushButton*>(QStringLiteral("btnOk"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(close->isDefault());
    close->click();
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutDialog, LongDataFolderIsShortenedInTheMiddle)
{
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

    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

// The application fixture with settings of this test alone: test programs
// run side by side.
class AboutMenuTest : public AppFixture {
protected:
    void SetUp() override
    {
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
    QTimer::singleShot(0, [&data] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        data = about->findChild<QLabel*>(QStringLiteral("lblData"))->toolTip();
        QTest::keyClick(about, Qt::Key_Escape);
    });
    w->miAboutExecute();
    EXPECT_EQ(data, QStringLiteral("Data: ") + store::DataDir().toLower());
}
