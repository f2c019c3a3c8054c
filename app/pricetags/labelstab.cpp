/*
 * Builds the clothes screen's Labels tab and wires it into that screen. Three pick lists feed a
 * ClothPicker, whose choice fills the cloth's boxes; three radio buttons pick the way (one cloth,
 * a day's additions, or a range handed in by the screen). Preview, Print and Save As PDF each go
 * through checkedRun, which turns the boxes into a labelprint::LabelRequest, calls
 * labelprint::chooseLabels and turns each Refusal into a message. clothesTab ties the tab to the
 * screen: loading reads the layouts, coming forward reads the clothes, and labelsRequested brings
 * the tab forward before choosing the clothes.
 */
#include "pricetags/labelstab.h"

#include "dialogs/messageboxes.h"
#include "environment/settings.h"
#include "labels/labelpreview.h"
#include "shell/colours.h"
#include "shell/daypicker.h"
#include "shell/entrycheck.h"
#include "shell/hoverhighlight.h"
#include "shell/longpastes.h"
#include "shell/numerickeys.h"
#include "shell/screen.h"
#include "shell/screenbase.h"
#include "shell/tabextension.h"
#include "stock/clothesstore.h"
#include "stock/clothpicker.h"
#include "stock/purchase.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>

#include <algorithm>

namespace kvt::pricetags {

using stock::ClothDetails;
using stock::ClothEntry;
using stock::ClothPicker;
namespace clothesstore = stock::clothesstore;

namespace {

using labelprint::Refusal;

// Lengths handed to shell::makeBox for the tag price, the label count and the first position
// boxes.
constexpr int kLongestPrice = 10;
constexpr int kLongestCount = 5;
constexpr int kLongestPosition = 3;

// Twips inside the tab's page, on the Edit tab's lines: the lists on top, the cloth on the
// left, what to print on the right, the two ways under them and the buttons at the foot.
const shell::FieldGrid kClothGrid{.labelLeft = 240,
                                  .labelWidth = 1500,
                                  .controlLeft = 1860,
                                  .controlWidth = 2400,
                                  .firstTop = 720,
                                  .rowHeight = 480};
// Starts at 4380, just right of the cloth grid's controls, which end at 1860 + 2400 = 4260. It
// keeps the same firstTop and rowHeight, so the two columns' rows line up.
const shell::FieldGrid kLabelsGrid{.labelLeft = 4380,
                                   .labelWidth = 1860,
                                   .controlLeft = 6300,
                                   .controlWidth = 2040,
                                   .firstTop = 720,
                                   .rowHeight = 480};
// The four field rows run from 720 in steps of 480, ending at 720 + 4 * 480 = 2640, so the two
// ways sit just under them at 2700.
constexpr int kWayTop = 2700;
constexpr int kButtonTop = 3240;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 420;
// The step is the 1500 width plus a 150 gap between neighbouring buttons.
constexpr int kButtonStep = 1650;

// Shown when the store finds no such cloth or no stock for it.
const QString kNoCloth = QStringLiteral("NO Cloth Selected");

// `place` counts buttons from 0 at the left. Print, at place 2, gets a left of 180 + 2 * 1650 =
// 3480. The button has `page` as its Qt parent, which deletes it.
QPushButton* makeButton(QWidget& page, const QString& name, const QString& caption, int place)
{
    auto* button = new QPushButton(caption, &page);
    button->setObjectName(name);
    shell::place(*button, 180 + place * kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// Every pick list sits on the top line at 240, 345 high; only its left and width differ.
QComboBox* makeList(QWidget& page, const QString& name, int left, int width)
{
    auto* list = new QComboBox(&page);
    list->setObjectName(name);
    shell::place(*list, left, 240, width, 345);
    return list;
}

// Only a count of exactly 1 takes the singular, so counted(0, "Label", "Labels") gives "0 Labels"
// and counted(3, "Cloth", "Clothes") gives "3 Clothes".
QString counted(qsizetype count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

// The default askPdfPath: a save dialog filtered to PDF files, which returns an empty string when
// cancelled.
PdfPathQuestion pdfFileDialog()
{
    return [](QWidget& parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(&parent,
                                            QStringLiteral("Save The Labels As PDF"),
                                            suggested,
                                            QStringLiteral("PDF files (*.pdf)"));
    };
}

// The default printDialog: the dialog runs modally and writes the chosen printer into `printer`,
// so true means that printer is ready to use.
PrintDialog printerDialog()
{
    return [](QWidget& parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, &parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

// Widgets are built and placed in twips, with grids on the Edit tab's lines. The picker's `chosen`
// signal drives clothChosen.
LabelsTab::LabelsTab(dialogs::MessageBoxes& messages, LabelsEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_environment(std::move(environment))
{
    QLabel* select = shell::makeLabel(this,
                                      QStringLiteral("Label20"),
                                      QStringLiteral("Select Cloth:"));
    select->setFrameStyle(QFrame::Box | QFrame::Plain);
    shell::HoverHighlight::setTextColour(*select, shell::colours::kLinkDesigned);
    shell::place(*select, 240, 255, 1500, 315);
    // The three lists side by side: serial at 1860 to 3420, name at 3480 to 5880, description at
    // 5940 to 8340.
    m_cmbserial = makeList(*this, QStringLiteral("cmblabelserial"), 1860, 1560);
    m_cmbname = makeList(*this, QStringLiteral("cmblabelname"), 3480, 2400);
    m_cmbdescription = makeList(*this, QStringLiteral("cmblabeldescription"), 5940, 2400);
    // The picker keeps the three lists on the same cloth and keeps the choice and its fetched
    // details that the buttons check.
    m_clothes = new ClothPicker(*m_cmbserial, *m_cmbname, *m_cmbdescription, m_messages, this);
    connect(m_clothes, &ClothPicker::chosen, this, &LabelsTab::clothChosen);

    m_txtlabelname = shell::makeShownBox(QStringLiteral("txtlabelname"));
    m_txtlabeldescription = shell::makeShownBox(QStringLiteral("txtlabeldescription"));
    m_txtlabelstock = shell::makeShownBox(QStringLiteral("txtlabelstock"));
    m_txttagprice = shell::makeBox(QStringLiteral("txttagprice"), kLongestPrice);
    m_txttagprice->setToolTip(QStringLiteral("The Price Printed On The Cloth's Tags. Empty The "
                                             "Box And Save To Print Tags Without A Price."));
    // The price box's amount-key handling is given the save as its action, alongside the Save Tag
    // Price button.
    shell::installAmountKeys(*m_txttagprice, [this] { cmdsavetagprice_Click(); });
    shell::layOutFields(*this,
                        {{QStringLiteral("Cloth Name"), m_txtlabelname},
                         {QStringLiteral("Description"), m_txtlabeldescription},
                         {QStringLiteral("In Stock"), m_txtlabelstock},
                         {QStringLiteral("Tag Price"), m_txttagprice}},
                        kClothGrid,
                        shell::colours::kLinkDesigned,
                        21);

    m_txtlabelcount = shell::makeBox(QStringLiteral("txtlabelcount"), kLongestCount);
    m_txtlabelcount->setToolTip(QStringLiteral("How Many Labels Of The Cloth: One Per Piece In "
                                               "Stock Unless Changed"));
    m_cmblayout = new QComboBox;
    m_cmblayout->setObjectName(QStringLiteral("cmblayout"));
    m_txtfirstposition = shell::makeBox(QStringLiteral("txtfirstposition"), kLongestPosition);
    m_txtfirstposition->setToolTip(QStringLiteral("The First Free Place On A Sheet Already Partly "
                                                  "Used, Counted From 1 Along The Rows"));
    // The till's clock is dereferenced here, so the environment must carry one before the tab is
    // built.
    m_dtadded = shell::makeDayPicker(QStringLiteral("dtadded"), *m_environment.till.clock);
    // Each numeric box passes the focus on: from the count to the layout list, and from the first
    // position to Print.
    shell::installNumericKeys(*m_txtlabelcount, [this] { m_cmblayout->setFocus(); });
    shell::installNumericKeys(*m_txtfirstposition, [this] { m_cmdprint->setFocus(); });
    shell::layOutFields(*this,
                        {{QStringLiteral("Number Of Labels"), m_txtlabelcount},
                         {QStringLiteral("Label Layout"), m_cmblayout},
                         {QStringLiteral("First Position"), m_txtfirstposition},
                         {QStringLiteral("Day Added"), m_dtadded}},
                        kLabelsGrid,
                        shell::colours::kLinkDesigned,
                        25);

    m_optcloth = new QRadioButton(QStringLiteral("Labels Of The Chosen Cloth"), this);
    m_optcloth->setObjectName(QStringLiteral("optcloth"));
    shell::place(*m_optcloth, 240, kWayTop, 4020, 345);
    m_optday = new QRadioButton(QStringLiteral("A Label Per Piece Added On The Day"), this);
    m_optday->setObjectName(QStringLiteral("optday"));
    shell::place(*m_optday, 4380, kWayTop, 3960, 345);
    // The cloth way is chosen at the start. The range way stays hidden until chooseClothes shows
    // it.
    m_optcloth->setChecked(true);
    m_optrange = new QRadioButton(this);
    m_optrange->setObjectName(QStringLiteral("optrange"));
    // The range way gets the full width, under the row of buttons.
    shell::place(*m_optrange, 240, kButtonTop + kButtonHeight + 120, 8100, 345);
    m_optrange->hide();

    m_cmdsavetagprice = makeButton(*this,
                                   QStringLiteral("cmdsavetagprice"),
                                   QStringLiteral("Save &Tag Price"),
                                   0);
    m_cmdpreview = makeButton(*this, QStringLiteral("cmdpreview"), QStringLiteral("Pre&view"), 1);
    m_cmdprint = makeButton(*this, QStringLiteral("cmdprint"), QStringLiteral("&Print"), 2);
    m_cmdsavepdf = makeButton(*this,
                              QStringLiteral("cmdsavepdf"),
                              QStringLiteral("Save As P&DF"),
                              3);
    m_cmdexitlabels = makeButton(*this, QStringLiteral("cmdexitlabels"), QStringLiteral("E&xit"), 4);

    // A new layout re-decides whether the first position applies.
    connect(m_cmblayout, &QComboBox::currentIndexChanged, this, &LabelsTab::layoutChosen);
    // Choosing the day means its clothes; choosing a cloth means its labels.
    connect(m_dtadded, &QDateEdit::dateChanged, m_optday, [this] { m_optday->setChecked(true); });
    connect(m_cmdsavetagprice, &QPushButton::clicked, this, &LabelsTab::cmdsavetagprice_Click);
    connect(m_cmdpreview, &QPushButton::clicked, this, &LabelsTab::cmdpreview_Click);
    connect(m_cmdprint, &QPushButton::clicked, this, &LabelsTab::cmdprint_Click);
    connect(m_cmdsavepdf, &QPushButton::clicked, this, &LabelsTab::cmdsavepdf_Click);
    // Exit only emits; clothesTab connects the signal to closing the screen.
    connect(m_cmdexitlabels, &QPushButton::clicked, this, &LabelsTab::exitRequested);

    setTabOrder(m_cmbserial, m_cmbname);
    setTabOrder(m_cmbname, m_cmbdescription);
    setTabOrder(m_cmbdescription, m_txttagprice);
    setTabOrder(m_txttagprice, m_txtlabelcount);
    setTabOrder(m_txtlabelcount, m_cmblayout);
    setTabOrder(m_cmblayout, m_txtfirstposition);
    setTabOrder(m_txtfirstposition, m_optcloth);
    setTabOrder(m_optcloth, m_optday);
    setTabOrder(m_optday, m_dtadded);
    setTabOrder(m_dtadded, m_optrange);
    setTabOrder(m_dtadded, m_cmdsavetagprice);
    // Applies to every box on the tab at once.
    shell::refuseLongPastes(*this, m_messages);
}

// The preview has no parent, so the tab deletes it itself. Once the window has closed, the
// QPointer is null and this delete does nothing.
LabelsTab::~LabelsTab()
{
    delete m_preview;
}

// The settings' layout is chosen if it is installed, else kDefaultLayout, else the first. With
// layouts "A" and "B", a setting "C" and no default installed, indexOf gives -1 and std::max makes
// it 0, choosing "A". The explicit layoutChosen runs even when setCurrentIndex left the index
// unchanged and so emitted nothing.
void LabelsTab::load()
{
    const QStringList layouts = labelprint::layoutNames(m_environment.installationFolder);
    m_cmblayout->clear();
    m_cmblayout->addItems(layouts);
    const QString chosen = m_environment.settings
                               ? labelprint::defaultLayout(*m_environment.settings)
                               : labelprint::kDefaultLayout;
    const int index = layouts.indexOf(chosen);
    m_cmblayout->setCurrentIndex(
        index >= 0 ? index : std::max(0, int(layouts.indexOf(labelprint::kDefaultLayout))));
    m_txtfirstposition->setText(QStringLiteral("1"));
    layoutChosen();
}

// Clearing after the fill leaves no stale cloth or details from before the refill.
void LabelsTab::refillClothes()
{
    m_clothes->fill();
    clearCloth();
}

void LabelsTab::takeFocus()
{
    m_cmbserial->setFocus();
}

// The count lines are summed for the caption: clothes with 3 and 1 pieces give "2 Clothes, 4
// Labels". The list is kept until the next call, and the range way stays shown from then on.
void LabelsTab::chooseClothes(const QList<labelprint::ClothCount>& clothes)
{
    m_chosenClothes = clothes;
    qsizetype pieces = 0;
    for (const labelprint::ClothCount& cloth : clothes)
        pieces += cloth.count;
    m_optrange->setText(
        QStringLiteral("The Labels Of The Range Just Saved: %1, %2")
            .arg(counted(clothes.size(), QStringLiteral("Cloth"), QStringLiteral("Clothes")),
                 counted(pieces, QStringLiteral("Label"), QStringLiteral("Labels"))));
    m_optrange->show();
    m_optrange->setChecked(true);
    m_cmdprint->setFocus();
}

// An empty string when the tab has no settings.
QString LabelsTab::setting(const QString& key) const
{
    return m_environment.settings ? m_environment.settings->value(key).toString() : QString();
}

// Forgetting the details makes the Save Tag Price button and the cloth way refuse until a cloth is
// fetched again.
void LabelsTab::clearCloth()
{
    m_clothes->forgetDetails();
    m_txtlabelname->clear();
    m_txtlabeldescription->clear();
    m_txtlabelstock->clear();
    m_txttagprice->clear();
    m_txtlabelcount->clear();
}

// Every choice clears the boxes and switches to the cloth way first, so a failed fetch leaves them
// empty.
void LabelsTab::clothChosen()
{
    clearCloth();
    m_optcloth->setChecked(true);
    const std::optional<ClothDetails>& details = m_clothes->fetchDetails();
    if (!details)
        return;
    // Get Details read the stock and the tag price with the rest.
    const ClothEntry chosen = m_clothes->choice();
    m_txtlabelname->setText(chosen.name);
    m_txtlabeldescription->setText(chosen.description);
    m_txtlabelstock->setText(QString::number(details->qty));
    if (details->listprice)
        m_txttagprice->setText(details->listprice->toBoxText());
    // One label per piece in stock, until the keeper types another number.
    m_txtlabelcount->setText(QString::number(std::max(0, details->qty)));
}

// A layout that cannot be found counts as a sheet, so the box stays enabled and checkedRun reports
// the missing layout.
void LabelsTab::layoutChosen()
{
    // A roll prints one label to a page: there is no place to start from.
    const labelprint::FoundLayout found = labelprint::findLayout(m_environment.installationFolder,
                                                                 m_cmblayout->currentText());
    const bool roll = found.refusal == Refusal::None && found.layout.roll;
    m_txtfirstposition->setEnabled(!roll);
    if (roll)
        m_txtfirstposition->setText(QStringLiteral("1"));
}

// A cloth must be chosen and its details fetched. An empty box clears the price, and any other
// text must pass the amount check.
void LabelsTab::cmdsavetagprice_Click()
{
    if (!m_clothes->hasChoice() || !m_clothes->details())
        return shell::refuse(m_messages, QStringLiteral("Please Select A Cloth!"), *m_cmbserial);
    std::optional<data::Currency> price;
    // An empty box takes the price off the tags.
    if (!m_txttagprice->text().isEmpty()) {
        // The empty-box message is blank because the box was just found non-empty.
        price = shell::checkAmountEntry(m_messages,
                                        *m_txttagprice,
                                        {QString(),
                                         QStringLiteral("Tag Price should be Numeric!"),
                                         QStringLiteral("Cannot Enter Negative Values In Tag "
                                                        "Price!")});
        if (!price)
            return;
    }
    // A failure is refused on the price box. A false result means the store found no such cloth.
    // Success rewrites the box in the Currency's own box text.
    const Result<bool> saved = clothesstore::setListPrice(m_environment.till,
                                                          m_clothes->choice().serialno,
                                                          price);
    if (!saved)
        return shell::refuse(m_messages, saved.failure(), *m_txttagprice);
    if (!*saved)
        return m_messages.critical(kNoCloth);
    m_txttagprice->setText(price ? price->toBoxText() : QString());
    m_messages.show(price ? QStringLiteral("Tag Price Saved Successfully!")
                          : QStringLiteral("Tag Price Cleared Successfully! The Tags Of This "
                                           "Cloth Show No Price."),
                    dialogs::Icon::Information,
                    dialogs::Buttons::Ok);
}

// The range way wins while it is checked, then the cloth way, and otherwise the day. The first
// position is read only while its box is enabled, so for a roll `request.start` keeps its default.
std::optional<labels::LabelRun> LabelsTab::checkedRun()
{
    if (m_cmblayout->count() == 0) {
        shell::refuse(m_messages, QStringLiteral("No Label Layout Is Installed!"), *m_cmblayout);
        return std::nullopt;
    }
    labelprint::LabelRequest request{.layout = m_cmblayout->currentText()};
    if (m_optrange->isChecked()) {
        request.clothes = m_chosenClothes;
    } else if (m_optcloth->isChecked()) {
        if (!m_clothes->hasChoice() || !m_clothes->details()) {
            shell::refuse(m_messages, QStringLiteral("Please Select A Cloth!"), *m_cmbserial);
            return std::nullopt;
        }
        const std::optional<qint32> count
            = shell::checkQuantityEntry(m_messages,
                                        *m_txtlabelcount,
                                        {QStringLiteral("Please Enter The Number Of Labels!"),
                                         QStringLiteral("Number Of Labels should be Numeric!"),
                                         QStringLiteral(
                                             "Cannot Enter Negative Values In Number Of Labels!")});
        if (!count)
            return std::nullopt;
        // Zero passes the quantity check but is refused here. The allowed range is 1 to
        // kMaximumLabels.
        if (*count == 0 || *count > labelprint::kMaximumLabels) {
            shell::refuse(m_messages,
                          QStringLiteral("Number Of Labels Has To Be From 1 To %1!")
                              .arg(labelprint::kMaximumLabels),
                          *m_txtlabelcount);
            return std::nullopt;
        }
        request.serialno = m_clothes->choice().serialno;
        request.count = *count;
    } else {
        request.day = m_dtadded->date();
    }
    if (m_txtfirstposition->isEnabled()) {
        const std::optional<qint32> start
            = shell::checkQuantityEntry(m_messages,
                                        *m_txtfirstposition,
                                        {QStringLiteral("Please Enter The First Free Position!"),
                                         QStringLiteral("First Position should be Numeric!"),
                                         QStringLiteral(
                                             "Cannot Enter Negative Values In First Position!")});
        if (!start)
            return std::nullopt;
        request.start = *start;
    }

    // With no settings, the shop's name falls back to the fixed text.
    const QString shop = m_environment.settings ? labelprint::shopName(*m_environment.settings)
                                                : QStringLiteral("KVT Clothing");
    labelprint::ChosenLabels chosen = labelprint::chooseLabels(m_environment.installationFolder,
                                                               request,
                                                               shop);
    // The day as the date box shows it, for the day messages below.
    const QString day = m_dtadded->text();
    switch (chosen.refusal) {
    case Refusal::None:
        return std::move(chosen.run);
    case Refusal::NoSuchLayout:
        shell::refuse(m_messages,
                      QStringLiteral("There Is No Label Layout \"%1\"!").arg(request.layout),
                      *m_cmblayout);
        break;
    case Refusal::WrongLayout:
        shell::refuse(m_messages,
                      QStringLiteral("The Label Layout \"%1\" Cannot Be Used: %2!")
                          .arg(request.layout, chosen.reason),
                      *m_cmblayout);
        break;
    case Refusal::BadStart:
        shell::refuse(m_messages,
                      QStringLiteral("The First Position Has To Be From 1 To %1 On This Layout!")
                          .arg(chosen.number),
                      *m_txtfirstposition);
        break;
    case Refusal::Unreadable:
        shell::refuse(m_messages, chosen.failure, *m_cmbserial);
        break;
    // For a range, the reason carries the missing serial number. Any other request falls through:
    // the details are forgotten, so the cloth must be chosen again.
    case Refusal::NoSuchCloth:
        if (!request.clothes.isEmpty()) {
            m_messages.critical(
                QStringLiteral("There Is No Cloth With Serial Number %1!").arg(chosen.reason));
            break;
        }
        [[fallthrough]];
    case Refusal::NoStock:
        m_clothes->forgetDetails();
        m_messages.critical(kNoCloth);
        break;
    // A range reports its piece count. Any other request gets the day's message, focused on the
    // day picker.
    case Refusal::TooMany:
        if (!request.clothes.isEmpty()) {
            m_messages.critical(QStringLiteral("The Range Has %1 Pieces, More Than The %2 Labels "
                                               "Printed At Once!")
                                    .arg(chosen.number)
                                    .arg(labelprint::kMaximumLabels));
            break;
        }
        shell::refuse(m_messages,
                      QStringLiteral("The Clothes Added On %1 Have %2 Pieces In Stock, More Than "
                                     "The %3 Labels Printed At Once!")
                          .arg(day)
                          .arg(chosen.number)
                          .arg(labelprint::kMaximumLabels),
                      *m_dtadded);
        break;
    case Refusal::NothingAddedThatDay:
        shell::refuse(m_messages, QStringLiteral("No Cloth Was Added On %1!").arg(day), *m_dtadded);
        break;
    case Refusal::NoStockAddedThatDay:
        shell::refuse(m_messages,
                      QStringLiteral("The Clothes Added On %1 Have No Pieces In Stock!").arg(day),
                      *m_dtadded);
        break;
    }
    // Reached only after a refusal has been shown.
    return std::nullopt;
}

// Only one preview exists at a time: the earlier window is deleted first. The window prints a copy
// of the run taken now, so later edits on the tab do not change what it prints.
void LabelsTab::cmdpreview_Click()
{
    const std::optional<labels::LabelRun> run = checkedRun();
    if (!run)
        return;
    delete m_preview;
    // The window's Print prints what it shows, as Print here would; the window goes with the tab.
    m_preview = new labels::LabelPreview(*run, [this, shown = *run] { print(shown); });
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    m_preview->show();
}

void LabelsTab::cmdprint_Click()
{
    if (const std::optional<labels::LabelRun> run = checkedRun())
        print(*run);
}

// preparePrinter runs before any dialog, so the dialog opens on the run's settings. A cancelled
// dialog returns without a message; only a failed print shows one.
void LabelsTab::print(const labels::LabelRun& run)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Labels"));
    labels::preparePrinter(printer, run);
    // The settings' label printer takes the labels straight away; without one, or when it is
    // not there now, the print dialog asks.
    const QString named = setting(environment::keys::kLabelsPrinter);
    if (!named.isEmpty() && !QPrinterInfo::printerInfo(named).isNull())
        printer.setPrinterName(named);
    else if (!m_environment.printDialog(*this, printer))
        return;
    if (const Done printed = labels::printLabelRun(printer, run); !printed)
        m_messages.critical(
            QStringLiteral("The Labels Were Not Printed: %1!").arg(printed.reason()));
}

// The folder is the documents folder, or the home folder when that is missing. The file is named
// after the first serial of the range, the chosen cloth's serial, or the day in ISO yyyy-MM-dd
// form.
void LabelsTab::cmdsavepdf_Click()
{
    const std::optional<labels::LabelRun> run = checkedRun();
    if (!run)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString name
        = m_optrange->isChecked()
              ? QStringLiteral("Labels %1.pdf").arg(m_chosenClothes.value(0).serialno)
          : m_optcloth->isChecked()
              ? QStringLiteral("Labels %1.pdf").arg(m_clothes->choice().serialno)
              : QStringLiteral("Labels %1.pdf").arg(m_dtadded->date().toString(Qt::ISODate));
    QString path = m_environment.askPdfPath(*this, QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    // Names typed without the extension get it. The test ignores case, so "x.PDF" is kept as it
    // is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    if (const Done written = labels::writeLabelPdf(*run, path); !written)
        return m_messages.critical(
            QStringLiteral("The Labels Cannot Be Saved As \"%1\": %2!").arg(path, written.reason()));
    // For example, 25 labels on 2 pages show "25 Labels On 2 Pages Saved!".
    m_messages
        .show(QStringLiteral("%1 On %2 Saved!")
                  .arg(counted(run->labels.size(), QStringLiteral("Label"), QStringLiteral("Labels")),
                       counted(run->pageCount(), QStringLiteral("Page"), QStringLiteral("Pages"))),
              dialogs::Icon::Information,
              dialogs::Buttons::Ok);
}

// Each screen gets its own copy of the environment, with that screen's till put in.
shell::TabExtension<stock::purchase> clothesTab(LabelsEnvironment environment)
{
    return {QStringLiteral("Labels"), [environment](stock::purchase& screen) -> QWidget* {
                LabelsEnvironment onScreen = environment;
                onScreen.till = screen.till();
                auto* tab = new LabelsTab(screen.messages(), onScreen);
                tab->setObjectName(QStringLiteral("labelspage"));
                QTabWidget& strip = screen.tabs();
                QObject::connect(tab, &LabelsTab::exitRequested, &screen, &QWidget::close);
                QObject::connect(&screen, &stock::purchase::loading, tab, &LabelsTab::load);
                // Its lists are read each time it comes forward, the first time included, and
                // not at the opening: clothes added or changed on the other tabs meanwhile are
                // in them.
                QObject::connect(&strip, &QTabWidget::currentChanged, tab, [&strip, tab](int index) {
                    // Only the tab's own page coming forward refills it.
                    if (strip.widget(index) == tab)
                        tab->refillClothes();
                });
                shell::onPageBroughtForward(strip, *tab, [tab] { tab->takeFocus(); });
                // Bringing the tab forward reads its lists anew; the clothes are chosen after
                // that.
                QObject::connect(&screen,
                                 &stock::purchase::labelsRequested,
                                 tab,
                                 [&strip, tab](const QList<labelprint::ClothCount>& clothes) {
                                     // Bringing the tab forward first refills and clears it, if it
                                     // was not current already. The clothes are chosen after that,
                                     // so the range survives and the focus ends on Print.
                                     strip.setCurrentWidget(tab);
                                     tab->chooseClothes(clothes);
                                 });
                return tab;
            }};
}

} // namespace kvt::pricetags
