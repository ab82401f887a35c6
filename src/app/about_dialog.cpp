// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_dialog.h"

#include "platform/page_keys.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindow>

namespace app {

namespace {

// Side of the shown picture in device-independent pixels.
constexpr int kPictureSize = 64;
// Fixed width of the data label, also the eliding width before the label has been laid out.
constexpr int kDataWidth = 320;

QLabel* centredLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The program's picture drawn from its SVG for the pixel density it is shown at, so that it stays
// sharp on a screen at 2x; the icon theme and the style stand in only when the SVG is missing.
QPixmap programPicture(const QWidget* w, qreal ratio)
{
    // Side in device pixels: at ratio 2 the pixmap is 128 by 128, and setDevicePixelRatio makes it
    // show at 64 by 64.
    const int side = qRound(kPictureSize * ratio);
    QSvgRenderer svg(QStringLiteral(":/icons/quillmere.svg"));
    if (svg.isValid()) {
        QPixmap pixmap(side, side);
        // Transparent fill so that whatever the SVG leaves undrawn stays clear.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    // Fallbacks in turn: the theme's icon, then the application's window icon, then the style's
    // desktop icon.
    QIcon icon = QIcon::fromTheme(QStringLiteral("quillmere"));
    if (icon.isNull())
        icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = w->style()->standardIcon(QStyle::SP_DesktopIcon);
    return icon.pixmap(QSize(kPictureSize, kPictureSize), ratio);
}

} // namespace

QString TfrmAbout::webAddress()
{
    return QStringLiteral("https://quillmere.example.com/");
}

QString TfrmAbout::purchaseAddress()
{
    return QStringLiteral("https://quillmere.example.com/purchase");
}

// CustomizeWindowHint with WindowTitleHint asks for a title bar without the default window
// buttons.
TfrmAbout::TfrmAbout(const QString& dataDir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    // openUrl_ is replaceable; lblURLClick calls it only when it is set.
    openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Bevel1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);

    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("imgPicture"));
    // Kept so that showPicture can draw the picture again later.
    picture_ = picture;
    picture->setFixedSize(kPictureSize, kPictureSize);
    // A theme may only have smaller sizes; the picture is shown 64 pixels square all the same.
    picture->setScaledContents(true);
    showPicture();

    QLabel* lblTitle = centredLabel(QStringLiteral("lblTitle"), QStringLiteral("Quillmere"), frame);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    QLabel* lblVersion = centredLabel(QStringLiteral("lblVersion"),
                                      QStringLiteral("Version " QUILLMERE_VERSION " 64-bit"), frame);
    QLabel* lblMaker = centredLabel(QStringLiteral("lblMaker"), QStringLiteral("Quillmere check printing"), frame);

    lblURL_ = centredLabel(QStringLiteral("lblURL"), webAddress(), frame);
    // The label shows webAddress, but lblURLClick opens the address held in this tooltip.
    lblURL_->setToolTip(purchaseAddress());
    lblURL_->setCursor(Qt::PointingHandCursor);
    QFont underlined = lblURL_->font();
    underlined.setUnderline(true);
    lblURL_->setFont(underlined);
    QPalette blue = lblURL_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblURL_->setPalette(blue);
    // The event filter turns a left-button release on this label into lblURLClick.
    lblURL_->installEventFilter(this);

    // The full text is kept apart from the label, whose text gets elided; the tooltip keeps it
    // whole.
    dataText_ = QStringLiteral("Data: ") + QDir::toNativeSeparators(dataDir).toLower();
    lblData_ = centredLabel(QStringLiteral("lblData"), dataText_, frame);
    lblData_->setToolTip(dataText_);
    lblData_->setFixedWidth(kDataWidth);

    auto* inner = new QVBoxLayout(frame);
    for (QWidget* w : {static_cast<QWidget*>(picture), static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(lblVersion),
                       static_cast<QWidget*>(lblMaker), static_cast<QWidget*>(lblURL_), static_cast<QWidget*>(lblData_)})
        inner->addWidget(w, 0, Qt::AlignHCenter);

    auto* btnOk = new QPushButton(QStringLiteral("&Close"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Before the dialog is shown the label has no width yet, so this uses kDataWidth.
    elideData();
}

// Elides the stored full text each time rather than the label's current text, so repeated calls
// never shorten an already shortened text; eliding in the middle keeps both ends of the folder
// path.
void TfrmAbout::elideData()
{
    const int room = lblData_->contentsRect().width() > 0 ? lblData_->contentsRect().width() : kDataWidth;
    lblData_->setText(lblData_->fontMetrics().elidedText(dataText_, Qt::ElideMiddle, room));
}

void TfrmAbout::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    elideData();
}

// The window handle can be null before a native window exists; UniqueConnection stops repeated
// show events from adding the same connection again.
void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Moved to a screen of another density, the picture is drawn again for it.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &TfrmAbout::showPicture, Qt::UniqueConnection);
    showPicture();
    elideData();
}

void TfrmAbout::showPicture()
{
    picture_->setPixmap(programPicture(this, devicePixelRatioF()));
}

// Only a valid http or https address is opened; anything else is ignored without a message.
void TfrmAbout::lblURLClick()
{
    const QUrl url(lblURL_->toolTip());
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && openUrl_)
        openUrl_(url);
}

// Returning true consumes the release so the label handles it no further; all other events go to
// the base filter.
bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblURL_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblURLClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace app
